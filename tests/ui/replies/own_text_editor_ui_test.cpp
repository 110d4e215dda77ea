/*
 * Drives an OwnTextEditor with typed text, keys and clicks, and holds every save open until the
 * test answers it. The save callback records the text it is given and returns a task that waits on
 * a fresh promise. type() changes the box, a key press or click starts the save, and reply()
 * resolves the promise and waits for the editor to stop saving. reply() therefore needs a save to
 * have started first, because no promise exists before that.
 */
#include "support/overlay_fixture.h"

#include "ui/kit/styled_button.h"
#include "ui/replies/own_text_editor.h"

#include <QFuture>
#include <QPlainTextEdit>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace own_text_editor_ui_test {

// Turns a future into the task the save callback has to return. The future is taken by value, so
// the coroutine keeps its own copy while it is suspended.
QCoro::Task<bool> answer(QFuture<bool> result) { co_return co_await result; }

class EditorTest : public OverlayFixture {
protected:
    EditorTest()
    {
        editor = new OwnTextEditor(
            QStringLiteral("hello there"), [this] { ++cancels; },
            [this](QString text) {
                saved.append(text);
                promise = std::make_unique<QPromise<bool>>();
                promise->start();
                return answer(promise->future());
            },
            &window);
        editor->setGeometry(40, 40, 520, 200);
        showWindow();
        // Focus arrives through the event loop once the window is shown; the tests press keys, so
        // the box must have the keyboard first.
        waitUntil([&] { return editor->textBox()->hasFocus(); });
    }

    void type(const QString& text)
    {
        editor->textBox()->setPlainText(text);
        QApplication::processEvents();
    }

    void reply(bool ok)
    {
        // The result goes in before finish(), since a finished promise takes no more results.
        promise->addResult(ok);
        promise->finish();
        waitUntil([&] { return !editor->saving(); });
    }

    OwnTextEditor* editor = nullptr;
    int cancels = 0;
    QStringList saved;
    std::unique_ptr<QPromise<bool>> promise;
};

TEST_F(EditorTest, OpensWithTheOriginalTextAndTheKeyboard)
{
    EXPECT_EQ(editor->textBox()->toPlainText(), "hello there");
    EXPECT_TRUE(editor->textBox()->hasFocus());
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "nothing changed yet";
}

TEST_F(EditorTest, ATextTypedOnGitHubIsUnchangedUntilItIsEdited)
{
    // GitHub keeps what is typed on its site with CR LF breaks; the box shows them as line feeds.
    auto* typedThere = new OwnTextEditor(
        QStringLiteral("first line\r\nsecond line"), [] {},
        [](QString) { return answer(QtFuture::makeReadyFuture(true)); }, &window);
    typedThere->show();
    QApplication::processEvents();
    EXPECT_FALSE(typedThere->saveButton()->isEnabled()) << "nothing changed yet";
    // Differs from the original in a word, not just in its line break, so this counts as an edit.
    typedThere->textBox()->setPlainText(QStringLiteral("first line\nthird line"));
    QApplication::processEvents();
    EXPECT_TRUE(typedThere->saveButton()->isEnabled());
}

TEST_F(EditorTest, SavesOnlyATrimmedTextThatChanged)
{
    struct Case {
        const char* name;
        QString typed;
        bool enabled;
    };
    const Case cases[] = {
        {"blank", " \n\t\n ", false},
        {"the original with spaces and line breaks around it", "\n  hello there \n", false},
        {"a change", "  hello there, again\n\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.typed);
        EXPECT_EQ(editor->saveButton()->isEnabled(), c.enabled);
        // Pressed for every row, so the first two also show that the shortcut is refused. Only "
        // hello there, again\n\n" gets through, and it arrives trimmed.
        press(Qt::Key_Return, Qt::ControlModifier);
    }
    EXPECT_EQ(saved, QStringList{"hello there, again"}) << "Ctrl+Return saves only while save is enabled";
    EXPECT_EQ(editor->saveButton()->text(), "saving…");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    reply(true);
    EXPECT_EQ(editor->saveButton()->text(), "save");
}

TEST_F(EditorTest, AFailedSaveKeepsTheTextAndGivesTheBoxTheKeyboardAgain)
{
    type(QStringLiteral("new words"));
    click(editor->saveButton());
    ASSERT_EQ(saved.size(), 1);
    // Dropped on purpose: the last check then proves that the editor takes the focus back, not
    // that it never lost it.
    editor->textBox()->clearFocus();
    reply(false);
    EXPECT_EQ(editor->textBox()->toPlainText(), "new words");
    EXPECT_EQ(editor->saveButton()->text(), "save");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return editor->textBox()->hasFocus(); }));
}

TEST_F(EditorTest, EscapeCancelsEvenWhileASaveRuns)
{
    type(QStringLiteral("new words"));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(editor->saving());
    press(Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(editor->saving()) << "cancel does not stop the save";
    // The fixture's cancel callback only counts, so the editor is still there to receive this late
    // answer.
    reply(true);
    EXPECT_EQ(saved.size(), 1);
}

} // namespace own_text_editor_ui_test
} // namespace
