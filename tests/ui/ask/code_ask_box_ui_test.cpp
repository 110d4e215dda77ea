// The ask box as a person uses it: typing, the chips, the two modes and the
// "show commands" setting, in a shown window.

#include "platform/defaults.h"
#include "support/ui_snapshot.h"
#include "ui/ask/ask_mode_switch.h"
#include "ui/ask/code_ask_box.h"
#include "ui/ask/code_ask_field.h"
#include "ui/kit/styled_button.h"
#include "ui/ask/show_commands_switch.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/send_pill.h"

#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
namespace code_ask_box_ui_test {

// The stored setting behind the "show commands" switch. It lives in the shared defaults and so
// outlasts a single test.
const QString key = QString::fromLatin1(ShowCommandsSwitch::codeKey);

class CodeAskBoxTest : public ::testing::Test {
protected:
    CodeAskBoxTest()
    {
        // Removed before the switch is made, so that each test starts with the setting never set.
        // The destructor removes it again for the tests that follow.
        Defaults::shared().remove(key);
        // The width matters: the test of long lines expects the controls to move at a certain
        // length in a window of this size.
        window.resize(640, 200);
        auto* column = new QVBoxLayout(&window);
        toggle = new ShowCommandsSwitch(key, &window);
        column->addWidget(toggle, 0, Qt::AlignRight);
        box = new CodeAskBox({.repoName = QStringLiteral("site"),
                                 .language = QStringLiteral("Ruby"),
                                 .suggestions = {QStringLiteral("Run the tests"), QStringLiteral("Explain it")},
                                 .prompt = QStringLiteral("Ask about your changes…"),
                                 .ask = [this](const QString& text) { asked.append(text); },
                                 .run = [this](const QString& text) { ran.append(text); }},
            &window);
        column->addWidget(box);
        column->addStretch(1);
        window.show();
        // Key presses go to the focused widget, and there is none unless the window is active.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    ~CodeAskBoxTest() override { Defaults::shared().remove(key); }

    void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QApplication::processEvents();
    }
    // The click gives the field the focus, so a press() right after it lands there. The text is
    // added to what the field already holds.
    void type(const QString& text)
    {
        click(box->field());
        QTest::keyClicks(box->field(), text);
    }
    // Sends to whatever has the focus, as a keyboard would, so something must have it. The
    // parameter hides the setting's key of the same name.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
    // Searched anew at each call, since the chips change with the mode. Gives null when no chip
    // has this text, which click() can't take.
    StyledButton* chip(const QString& text) const
    {
        for (StyledButton* one : box->chips())
            if (one->text() == text)
                return one;
        return nullptr;
    }
    // Whether the pill sits in the row under the field.
    bool controlsBelow() const { return box->pill()->parentWidget() != box; }

    QWidget window;
    ShowCommandsSwitch* toggle = nullptr;
    CodeAskBox* box = nullptr;
    QStringList asked;
    QStringList ran;
};

TEST_F(CodeAskBoxTest, TypedLinesAskOrRunAndBlankOnesStay)
{
    EXPECT_EQ(box->field()->placeholderText(), QStringLiteral("Ask about your changes…"));
    EXPECT_EQ(box->field()->accessibleName(), QStringLiteral("Ask about your changes…"));
    EXPECT_FALSE(box->modeSwitch()->isVisible());
    EXPECT_FALSE(box->pill()->ready());
    EXPECT_EQ(box->sendTip(), QStringLiteral("Ask the agent"));

    // Blanks alone aren't sent and aren't cleared. The check of the asked list further down would
    // show them if they had been.
    type(QStringLiteral("   "));
    press(Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("   "));
    box->field()->clear();

    type(QStringLiteral("why is it slow?"));
    EXPECT_TRUE(box->pill()->ready());
    EXPECT_EQ(box->pill()->text(), QStringLiteral("ask"));
    // Return sends with Ctrl held as well, and sending empties the field.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(asked, QStringList{QStringLiteral("why is it slow?")});
    EXPECT_TRUE(box->text().isEmpty());

    // "$ " runs even with the setting off; the pill sends without focus.
    type(QStringLiteral("$ ls"));
    box->field()->clearFocus();
    click(box->pill());
    EXPECT_EQ(ran, QStringList{QStringLiteral("ls")});
    EXPECT_EQ(asked.size(), 1);

    // Shift+Return breaks the line, which moves the controls under the field.
    type(QStringLiteral("one"));
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(box->text(), QStringLiteral("one\n"));
    EXPECT_TRUE(controlsBelow());
    // The turning point in this window: 36 characters leave the controls beside the field, one
    // more moves them below.
    box->field()->setPlainText(QString(36, u'a'));
    EXPECT_FALSE(controlsBelow());
    box->field()->setPlainText(QString(37, u'a'));
    EXPECT_TRUE(controlsBelow());
}

TEST_F(CodeAskBoxTest, ChipsAskAtOnceOrFillTheFieldInCommandMode)
{
    type(QStringLiteral("half typed"));
    // In ask mode a chip sends its own text and leaves the half typed line alone.
    click(chip(QStringLiteral("Run the tests")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Run the tests")});
    EXPECT_EQ(box->text(), QStringLiteral("half typed"));
    box->field()->clear();

    // Turning the setting on reveals the mode switch but doesn't change the mode; that takes a
    // click on the command segment.
    click(toggle);
    EXPECT_TRUE(toggle->on());
    ASSERT_TRUE(box->modeSwitch()->isVisible());
    EXPECT_FALSE(box->shellMode());
    click(box->modeSwitch()->segment(true));
    EXPECT_TRUE(box->shellMode());
    EXPECT_EQ(QApplication::focusWidget(), box->field());
    // In command mode the chips are commands in place of the suggestions, and the first one fits
    // the repository's language, Ruby.
    EXPECT_EQ(box->chipItems(),
        (QStringList{QStringLiteral("bundle exec rake test"), QStringLiteral("git log --oneline --since=1.week"),
            QStringLiteral("gh pr list")}));
    EXPECT_EQ(box->placeholder(), QStringLiteral("a command to run in site's working copy…"));
    EXPECT_EQ(box->sendTip(), QStringLiteral("Run it in the working copy"));
    // A command chip fills the field and waits for Return, so the person can read or change the
    // line before it runs.
    click(chip(QStringLiteral("gh pr list")));
    EXPECT_EQ(box->text(), QStringLiteral("gh pr list"));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(box->pill()->text(), QStringLiteral("run"));
    saveSnapshot(*box, QStringLiteral("self-review"), QStringLiteral("ask-box"));
    press(Qt::Key_Return);
    EXPECT_EQ(ran, QStringList{QStringLiteral("gh pr list")});

    // "$" and blanks only: the field clears and nothing runs.
    type(QStringLiteral("$   "));
    press(Qt::Key_Return);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(ran.size(), 1);

    // The setting going off returns to ask mode; on again, still asking.
    click(toggle);
    EXPECT_FALSE(box->modeSwitch()->isVisible());
    EXPECT_FALSE(box->shellMode());
    EXPECT_EQ(box->placeholder(), QStringLiteral("Ask about your changes…"));
    EXPECT_EQ(box->pill()->text(), QStringLiteral("ask"));
    click(toggle);
    EXPECT_FALSE(box->shellMode());
}

// What the window shows of the field: its backing store as the screen gets
// it, so a change that was never repainted still shows the old picture.
QImage shownField(QWidget& window, QWidget* field)
{
    // Repaints that were asked for happen here, so an old picture after this means that none was
    // asked for.
    QApplication::processEvents();
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    return shown.copy(QRect(field->mapTo(&window, QPoint()), field->size()));
}

TEST_F(CodeAskBoxTest, ANewPromptIsRedrawnInAnEmptyUnfocusedField)
{
    // Without the focus there is no blinking caret, which could make the two pictures differ by
    // itself.
    box->field()->clearFocus();
    const QImage before = shownField(window, box->field());

    box->setPrompt(QStringLiteral("Ask about this file…"));
    const QImage after = shownField(window, box->field());

    EXPECT_NE(after, before);
}

}
}
