/*
 * Checks pasting into a text box, by the key and by a direct call, for each state of the clipboard
 * in a table. The fixture prepares a focused box holding a draft, the case fills the clipboard,
 * and the text is compared after each of the two pastes.
 */
#include "ui/kit/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Its own names, apart from the files compiled with it.
namespace text_box_ui_test {

// What the clipboard holds when a person pastes, and the text the box then has.
struct Paste {
    const char* name;
    std::function<void(QClipboard&)> hold;
    QString after;
};

// GoogleTest finds this by its argument's namespace and prints the case's name for a failing
// parameter.
void PrintTo(const Paste& paste, std::ostream* os) { *os << paste.name; }

class TextBoxPaste : public ::testing::TestWithParam<Paste> {
protected:
    TextBoxPaste()
    {
        box.setPlainText(QStringLiteral("draft "));
        // setPlainText leaves the cursor at the start, where a paste would land before the draft.
        box.moveCursor(QTextCursor::End);
        box.show();
        box.setFocus();
        QApplication::processEvents();
    }
    // The clipboard outlives the fixture, so it is emptied for later tests.
    ~TextBoxPaste() override { QGuiApplication::clipboard()->clear(); }

    TextBox box;
};

TEST_P(TextBoxPaste, TakesWhatTheClipboardHoldsAndNothingFromAnEmptyOne)
{
    const Paste& paste = GetParam();
    paste.hold(*QGuiApplication::clipboard());
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), paste.after) << "the paste key";
    box.paste();
    // "draft " has 6 characters, so mid(6) is the pasted part: "draft pasted" becomes "draft
    // pastedpasted", while an empty paste adds nothing again.
    EXPECT_EQ(box.toPlainText(), paste.after + paste.after.mid(6)) << "the menu's paste";
}

INSTANTIATE_TEST_SUITE_P(Kit, TextBoxPaste,
    ::testing::Values(Paste{"nothingAtAll", [](QClipboard& clipboard) { clipboard.setMimeData(new QMimeData); },
                          QStringLiteral("draft ")},
        Paste{"cleared", [](QClipboard& clipboard) { clipboard.clear(); }, QStringLiteral("draft ")},
        Paste{"text", [](QClipboard& clipboard) { clipboard.setText(QStringLiteral("pasted")); },
            QStringLiteral("draft pasted")}),
    [](const ::testing::TestParamInfo<Paste>& info) { return std::string(info.param.name); });

}
}
