// The one-file editor as a person uses it: typing, the change summary, and
// the cards of Escape and Ctrl+S, up to a commit against the GitHub stand-in.

#include "support/code_page_fixture.h"

#include "model/confirm_request.h"
#include "model/navigation.h"
#include "support/task_wait.h"
#include "support/ui_snapshot.h"
#include "ui/code/edit_commit_form_view.h"
#include "ui/code/file_editor.h"
#include "ui/kit/styled_button.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTextBlock>
#include <QThreadPool>

#include <memory>

namespace {
namespace file_editor_ui_test {

const EditTarget guide{QStringLiteral("docs/guide.md"), QStringLiteral("# Guide\n\nStart here.\nThen go on.\n"),
    QStringLiteral("blob-1"), QByteArray("# Guide\n\nStart here.\nThen go on.\n")};

// Starts each test with an editor already open on the guide, with no request made for it. Tests
// that need another file replace the editor.
class FileEditorTest : public CodePageFixture {
protected:
    FileEditorTest()
    {
        // The page is told of the edit as well as the editor, because editing() and the closing of
        // the editor are read from the page.
        page->setEditing(guide);
        editor = new FileEditor(*page, guide, &window);
        column->addWidget(editor);
        showWindow();
    }

    // Types `text` at the end of line `line` (from 0).
    void typeAtEndOfLine(int line, const QString& text)
    {
        // An empty `text` types nothing and just places the cursor, which some tests use before
        // pressing Return.
        QTextCursor cursor(editor->textArea()->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor->textArea()->setTextCursor(cursor);
        QTest::keyClicks(editor->textArea(), text);
        QApplication::processEvents();
    }

    // Opens `path` of the default branch, holding `bytes`, in a new editor.
    void openForEditing(const QString& path, const QByteArray& bytes)
    {
        const QString contents = QStringLiteral("/repos/octo/editing/contents/") + path;
        // The bytes travel as base64, the way GitHub's contents API sends them, so a byte order
        // mark or a lone CR arrives exactly as given.
        apiStandIn().route("GET", contents,
            StandIn::json(200,
                QJsonObject{
                    {"sha", "blob-7"}, {"content", QString::fromLatin1(bytes.toBase64())}, {"encoding", "base64"}}));
        // The commit goes to the same path, so its reply is set up here and commitDirectly() works
        // right after.
        apiStandIn().route("PUT", contents, StandIn::json(200, QJsonObject{}));
        // Ends the edit begun by the constructor, so the ASSERT below can only pass on the file
        // opened here.
        page->setEditing(std::nullopt);
        finish(page->editFile(path));
        ASSERT_TRUE(page->editing());
        // The widget leaves the layout as it is deleted. Pointers to its text area or buttons
        // taken earlier dangle from here on.
        delete editor;
        editor = new FileEditor(*page, *page->editing(), &window);
        column->addWidget(editor);
        editor->show();
        QApplication::processEvents();
        editor->textArea()->setFocus();
    }

    // Commits straight to the branch with the message given; the bytes sent.
    QByteArray commitDirectly()
    {
        // The count taken before the keys shows whether anything was sent at all. If the editor
        // stays open or no request went out, the result is empty and the caller's comparison
        // fails.
        const qsizetype sent = apiStandIn().requests().size();
        press(Qt::Key_S, Qt::ControlModifier);
        // Return accepts the card as it opens, with its suggested message and the direct commit
        // chosen.
        press(Qt::Key_Return);
        if (!waitUntil([&] { return !editing(); }) || apiStandIn().requests().size() == sent)
            return {};
        // Reads the last request, so the commit has to be the latest one sent.
        const QJsonObject body = QJsonDocument::fromJson(apiStandIn().lastRequest().body).object();
        return QByteArray::fromBase64(body["content"].toString().toLatin1());
    }

    // Null while no card is up. The model owns the request, so fetch it again after a key that may
    // close the card instead of keeping the pointer.
    const ConfirmRequest* card() { return model.overlays().confirm().get(); }
    // Null unless the commit card is showing.
    EditCommitFormView* form() const { return window.findChild<EditCommitFormView*>(); }
    bool editing() const { return page->editing().has_value(); }
    StyledButton* confirmButton() const { return window.findChild<StyledButton*>(QStringLiteral("confirmAccept")); }

    // Owned by the window through Qt's parent link; this pointer just follows the current editor.
    FileEditor* editor = nullptr;
};

// Keeps every thread of the shared pool busy until it goes, so work handed to
// the pool can't finish early and a test sees what happens before it does.
// The held threads share the semaphores with it: one still waking from its
// wait when the holder is gone must not find them gone too.
class HeldPool {
public:
    // Starts one task for each thread the pool may run, then waits until all of them have reported
    // in. On return no thread is free, and work started later has to queue. Threads busy with
    // earlier work delay the constructor until they finish.
    HeldPool()
        : m_held(QThreadPool::globalInstance()->maxThreadCount())
        , m_gates(std::make_shared<Gates>())
    {
        // Each task copies the shared pointer, which keeps the semaphores alive until the last
        // task has ended.
        for (int thread = 0; thread < m_held; ++thread)
            QThreadPool::globalInstance()->start([gates = m_gates] {
                gates->started.release();
                gates->release.acquire();
            });
        // Without this wait a task might still be queued, and its thread could take other work
        // first.
        m_gates->started.acquire(m_held);
    }
    // Hands out one permit for each held task and doesn't wait for the threads to wake. Queued
    // work can run from here on.
    ~HeldPool() { m_gates->release.release(m_held); }
    // A copy would release the same permits a second time when it is destroyed.
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

private:
    // `started` counts tasks that have taken a thread; `release` is what they then block on.
    struct Gates {
        QSemaphore started;
        QSemaphore release;
    };
    // Fixed at construction, so the tasks started, the wait for them and the permits given back
    // agree even if the pool's limit changes meanwhile.
    int m_held;
    std::shared_ptr<Gates> m_gates;
};

TEST_F(FileEditorTest, TypingCountsTheChangedLinesAndUndoingAllOfItCountsNone)
{
    EXPECT_EQ(editor->textArea(), QApplication::focusWidget());
    EXPECT_EQ(editor->summary(), "no changes yet");
    EXPECT_FALSE(editor->commitButton()->isEnabled());
    EXPECT_LT(editor->commitButton()->look().opacity, 1);

    typeAtEndOfLine(2, QStringLiteral(" Now."));
    EXPECT_EQ(editor->summary(), "1 line changed");
    EXPECT_TRUE(editor->commitButton()->isEnabled());
    EXPECT_EQ(editor->commitButton()->look().fill, Palette::text);
    typeAtEndOfLine(3, QString());
    press(Qt::Key_Return);
    QTest::keyClicks(editor->textArea(), QStringLiteral("And more."));
    EXPECT_EQ(editor->summary(), "2 lines changed");

    // How many undo steps the typing makes depends on how Qt merges the keys, so this runs until
    // none are left.
    while (editor->textArea()->document()->isUndoAvailable())
        press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->summary(), "no changes yet");
    EXPECT_FALSE(editor->commitButton()->isEnabled());
    // With nothing to commit, Ctrl+S brings up no card.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(card(), nullptr);
}

// Counting a long rewrite takes a while: the key press returns before the
// count, and the header shows the count of the latest text once it is in.
TEST_F(FileEditorTest, TheHeadersCountFollowsTypingWithoutHoldingItUp)
{
    QString text;
    for (int line = 0; line < 10000; ++line)
        text += QStringLiteral("line %1 of the long file\n").arg(line);
    // Only the editor gets this file; the page still has the guide as its edit, which is enough as
    // nothing is committed here.
    const EditTarget long_{QStringLiteral("docs/long.md"), text, QStringLiteral("blob-2"), text.toUtf8()};
    delete editor;
    editor = new FileEditor(*page, long_, &window);
    column->addWidget(editor);
    editor->show();
    editor->textArea()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(editor->shownSummary(), "no changes yet");

    QTextCursor cursor(editor->textArea()->document()->findBlockByNumber(5000));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->textArea()->setTextCursor(cursor);
    {
        // Held for this block only. A count handed to the pool can't finish before the closing
        // brace, so a summary that changed inside the block would have been counted during the key
        // press.
        const HeldPool held;
        QTest::keyClick(editor->textArea(), Qt::Key_X);
        // The button doesn't wait for the count: it is enabled as soon as the text differs.
        EXPECT_TRUE(editor->commitButton()->isEnabled());
        EXPECT_EQ(editor->shownSummary(), "no changes yet") << "counted while the key was pressed";
        QTest::keyClicks(editor->textArea(), QStringLiteral("yz"));
        press(Qt::Key_Return);
        QTest::keyClicks(editor->textArea(), QStringLiteral("new"));
    }
    EXPECT_TRUE(waitUntil([&] { return editor->shownSummary() == QStringLiteral("2 lines changed"); }))
        << editor->shownSummary().toStdString();
}

TEST_F(FileEditorTest, AScreenReaderHearsTheTextAreaAsTheFilesText)
{
    // Qt keeps the interface it returns here, so the test doesn't delete it.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(editor->textArea())->text(QAccessible::Name), "text of docs/guide.md");
}

TEST_F(FileEditorTest, EscapeClosesAnUnchangedFileAtOnce)
{
    press(Qt::Key_Escape);
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(editing());
}

TEST_F(FileEditorTest, EscapeAfterAChangeAsksBeforeDiscarding)
{
    typeAtEndOfLine(0, QStringLiteral("!"));
    press(Qt::Key_Escape);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->title, "Discard your changes?");
    EXPECT_EQ(card()->subject, "docs/guide.md");
    EXPECT_EQ(card()->message, "Your edits to guide.md aren't committed, and go away.");
    // The card is tied to the cancel button even when Escape opened it, the same as after the
    // click below.
    EXPECT_EQ(card()->anchor, "edit:cancel");
    EXPECT_TRUE(card()->destructive);

    // Escape again dismisses the card and keeps the edit.
    press(Qt::Key_Escape);
    EXPECT_EQ(card(), nullptr);
    EXPECT_TRUE(editing());
    EXPECT_EQ(editor->summary(), "1 line changed");

    click(editor->cancelButton());
    ASSERT_NE(card(), nullptr);
    // This destructive card is confirmed with Ctrl+Return, while the commit cards in the other
    // tests take a plain Return.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(editing());
}

TEST_F(FileEditorTest, CtrlSAsksForTheMessageAndTheWayToCommit)
{
    typeAtEndOfLine(2, QStringLiteral(" Now."));
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->title, "Update guide.md?");
    EXPECT_EQ(card()->subject, "octo/editing · 1 line changed");
    EXPECT_EQ(card()->anchor, "edit:commit");
    EXPECT_FALSE(card()->destructive);
    ASSERT_NE(form(), nullptr);
    // The suggested message is built from the file's name without its folder, and the field has
    // the focus so typing can replace it.
    EXPECT_EQ(form()->messageField()->toPlainText(), "Update guide.md");
    EXPECT_EQ(form()->messageField(), QApplication::focusWidget());
    EXPECT_EQ(form()->directChoice()->text(), "commit to main");
    EXPECT_EQ(confirmButton()->text(), "commit");

    // The accept button names what will happen, so it has to follow the choice both ways.
    click(form()->pullRequestChoice());
    EXPECT_EQ(confirmButton()->text(), "open pull request");
    saveSnapshot(window, QStringLiteral("code"), QStringLiteral("editor"));
    click(form()->directChoice());
    EXPECT_EQ(confirmButton()->text(), "commit");

    form()->messageField()->selectAll();
    // A message of blanks counts as none. The card's own state changes at once, but the button
    // follows only after events are processed.
    QTest::keyClicks(form()->messageField(), QStringLiteral("   "));
    EXPECT_FALSE(card()->enabled());
    QApplication::processEvents();
    EXPECT_FALSE(confirmButton()->isEnabled());
}

TEST_F(FileEditorTest, ADirectCommitClosesTheEditorAndSaysWhere)
{
    // Has to be in place before Return sends the commit.
    apiStandIn().route(
        "PUT", QStringLiteral("/repos/octo/editing/contents/docs/guide.md"), StandIn::json(200, QJsonObject{}));
    typeAtEndOfLine(2, QStringLiteral(" Now."));
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_Return);
    // The commit runs in the background, and the toast marks its end, so the page and the request
    // are checked after it.
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), "Committed guide.md to main");
    EXPECT_FALSE(editing());
    const QJsonObject body = QJsonDocument::fromJson(apiStandIn().lastRequest().body).object();
    EXPECT_EQ(body["message"], "Update guide.md");
    // The request carries the whole new file, not just the changed line.
    EXPECT_EQ(
        QByteArray::fromBase64(body["content"].toString().toLatin1()), "# Guide\n\nStart here. Now.\nThen go on.\n");
}

TEST_F(FileEditorTest, ACommitOfAWindowsFileChangesTheTypedLineOnly)
{
    // A mark, CR LF breaks with one odd LF, and a no-break space.
    const QByteArray original = "\xEF\xBB\xBFTitle\r\nodd line\nno\xC2\xA0"
                                "break\r\nLast line\r\n";
    // The first three bytes are the UTF-8 byte order mark. The lines, from 0, are "Title", "odd
    // line", "no break" and "Last line". The literal is split before "break" because b is a hex
    // digit and would be read as part of the \xA0 escape.
    openForEditing(QStringLiteral("docs/windows.txt"), original);
    EXPECT_EQ(editor->summary(), "no changes yet");
    EXPECT_FALSE(editor->commitButton()->isEnabled());

    // The header counts CR LF lines as the person sees them: a line added
    // is one line changed, and so is a line edited.
    typeAtEndOfLine(1, QString());
    press(Qt::Key_Return);
    QTest::keyClicks(editor->textArea(), QStringLiteral("added"));
    EXPECT_TRUE(waitUntil([&] { return editor->shownSummary() == QStringLiteral("1 line changed"); }))
        << editor->shownSummary().toStdString();
    // Undoing everything has to bring back "no changes yet", so the differing line breaks must not
    // count as changes.
    while (editor->textArea()->document()->isUndoAvailable())
        press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->shownSummary(), "no changes yet");

    typeAtEndOfLine(3, QStringLiteral(" changed"));
    EXPECT_TRUE(waitUntil([&] { return editor->shownSummary() == QStringLiteral("1 line changed"); }))
        << editor->shownSummary().toStdString();
    // Only " changed" is new: the mark, the lone LF after "odd line" and the no-break space come
    // back byte for byte. Qt's toPlainText() alone would turn that space into an ordinary one.
    EXPECT_EQ(commitDirectly(),
        "\xEF\xBB\xBFTitle\r\nodd line\nno\xC2\xA0"
        "break\r\nLast line changed\r\n");
    EXPECT_EQ(toast(), "Committed windows.txt to main");
    // The commit names the blob the edit started from, which is the id served on opening.
    EXPECT_EQ(QJsonDocument::fromJson(apiStandIn().lastRequest().body).object()["sha"], "blob-7");
}

// Characters the text area's document would take for its own marks, and the
// breaks it reads as one, go back as the file had them around a typed line.
TEST_F(FileEditorTest, ACommitKeepsEveryCharacterAndEveryTypedLine)
{
    const struct {
        const char* name;
        QByteArray original;
        int line; // where the typing ends that line
        QString typed; // a line feed stands for Return
        // In the lone-CR cases a blank line ended by a plain LF would give "a\r\nb\n", where CR LF
        // reads as one break and the blank line is lost. So "a\r\r\nb\n" is expected instead. With
        // "new" typed on that line the two breaks stand apart, and LF is enough.
        QByteArray committed;
    } cases[] = {
        {"U+FDD0 and U+FDD1 inside lines", "a\xEF\xB7\x90z\r\nb\xEF\xB7\x91\r\nc\r\n", 2, QStringLiteral("!"),
            "a\xEF\xB7\x90z\r\nb\xEF\xB7\x91\r\nc!\r\n"},
        {"typing right after U+FDD0", "a\xEF\xB7\x90\nb\n", 0, QStringLiteral("x\uFFFD"),
            "a\xEF\xB7\x90x\xEF\xBF\xBD\nb\n"},
        {"the other noncharacters",
            "\xEF\xB7\x92\xEF\xB7\xAF\xEF\xBF\xBE\xEF\xBF\xBF\n"
            "next\n",
            1, QStringLiteral("!"),
            "\xEF\xB7\x92\xEF\xB7\xAF\xEF\xBF\xBE\xEF\xBF\xBF\n"
            "next!\n"},
        {"line and paragraph separators as breaks",
            "a\xE2\x80\xA8"
            "b\xE2\x80\xA9"
            "c\n",
            2, QStringLiteral("!"),
            "a\xE2\x80\xA8"
            "b\xE2\x80\xA9"
            "c!\n"},
        {"a blank line typed after a lone-CR line", "a\rb\n", 0, QStringLiteral("\n"), "a\r\r\nb\n"},
        {"a line typed after a lone-CR line", "a\rb\n", 0, QStringLiteral("\nnew"), "a\rnew\nb\n"},
    };
    int opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openForEditing(QStringLiteral("docs/case-%1.txt").arg(++opened), c.original);
        EXPECT_EQ(editor->summary(), "no changes yet");
        typeAtEndOfLine(c.line, QString());
        // Return is pressed before every piece but the first: "\nnew" splits into "" and "new",
        // which is one Return and then the text, while "\n" gives two empty pieces and so a single
        // Return.
        const QStringList pieces = c.typed.split(u'\n');
        for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
            if (piece > 0)
                press(Qt::Key_Return);
            // One key with the whole piece as its text, as an input method
            // types what no key names.
            if (!pieces[piece].isEmpty())
                QTest::sendKeyEvent(QTest::Click, editor->textArea(), Qt::Key_unknown, pieces[piece], {});
        }
        EXPECT_EQ(commitDirectly(), c.committed);
    }
}

TEST_F(FileEditorTest, AConflictKeepsTheEditorOpenWithTheText)
{
    // Status 409 is how GitHub answers when the blob id sent is no longer the file's current one.
    apiStandIn().route("PUT", QStringLiteral("/repos/octo/editing/contents/docs/guide.md"),
        StandIn::errorReply(409, "does not match"));
    typeAtEndOfLine(2, QStringLiteral(" Now."));
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_Return);
    // Checked before any wait, while the reply is still to be handled, so this sees the state in
    // between.
    EXPECT_TRUE(editor->committing());
    EXPECT_EQ(editor->commitButton()->text(), "committing…");
    EXPECT_FALSE(editor->commitButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(),
        "Couldn't commit: docs/guide.md changed on GitHub since you opened it. Copy your text, then "
        "edit it again.");
    EXPECT_TRUE(editing());
    EXPECT_FALSE(editor->committing());
    EXPECT_TRUE(editor->commitButton()->isEnabled());
    // The typed text has to survive the failure, since the toast tells the person to copy it.
    EXPECT_EQ(editor->textArea()->toPlainText(), "# Guide\n\nStart here. Now.\nThen go on.\n");
}

TEST_F(FileEditorTest, APullRequestOpensItsConversation)
{
    // The direct route needs one request, this one several: read the branch's head, create a new
    // branch, put the file there and open the pull request. The repository and issue replies are
    // there for the conversation that opens afterwards.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/editing/git/ref/heads/main"),
        StandIn::json(200, QJsonObject{{"object", QJsonObject{{"sha", "base-commit"}}}}));
    apiStandIn().route("POST", QStringLiteral("/repos/octo/editing/git/refs"), StandIn::json(201, QJsonObject{}));
    apiStandIn().route(
        "PUT", QStringLiteral("/repos/octo/editing/contents/docs/guide.md"), StandIn::json(200, QJsonObject{}));
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/editing/pulls"), StandIn::json(201, QJsonObject{{"number", 42}}));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/editing"), StandIn::repo(QStringLiteral("octo/editing")));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/editing/issues/42"),
        StandIn::json(200,
            QJsonObject{{"number", 42}, {"title", "Update guide.md"}, {"user", QJsonObject{{"login", "user1"}}},
                {"state", "open"}, {"comments", 0}, {"created_at", "2026-01-01T09:00:00Z"},
                {"updated_at", "2026-01-01T09:00:00Z"}, {"html_url", "https://github.com/octo/editing/pull/42"},
                {"labels", QJsonArray{}}, {"repository_url", "https://api.github.com/repos/octo/editing"},
                {"pull_request", QJsonObject{}}}));
    typeAtEndOfLine(2, QStringLiteral(" Now."));
    press(Qt::Key_S, Qt::ControlModifier);
    click(form()->pullRequestChoice());
    // Return confirms the card; Shift+Return starts a line of the message.
    form()->messageField()->selectAll();
    QTest::keyClicks(form()->messageField(), QStringLiteral("Fix typo"));
    // Two line breaks leave a blank line in the message. The first line becomes the pull request's
    // title and the rest its body, with the leading blanks trimmed: "  in the intro" arrives as
    // "in the intro".
    press(Qt::Key_Return, Qt::ShiftModifier);
    press(Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(form()->messageField(), QStringLiteral("  in the intro"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model.navigation().visiting().has_value(); }));
    EXPECT_EQ(toast(), "Opened pull request #42");
    EXPECT_FALSE(editing());
    EXPECT_EQ(model.navigation().visiting()->number, 42);
    // Looked up by path, because other requests may follow once the conversation opens.
    const QList<RecordedRequest> pulls = apiStandIn().requestsTo(QStringLiteral("/repos/octo/editing/pulls"));
    ASSERT_EQ(pulls.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(pulls[0].body).object();
    EXPECT_EQ(body["title"], "Fix typo");
    EXPECT_EQ(body["body"], "in the intro");
    // Only the start of the branch name is checked: the login, then the file's name with its dot
    // turned into a dash. What follows isn't fixed by the test.
    EXPECT_TRUE(body["head"].toString().startsWith(QStringLiteral("user1-guide-md-")));
}

} // namespace file_editor_ui_test
} // namespace
