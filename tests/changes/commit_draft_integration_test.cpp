/*
 * Drives CommitDraftState against a real git clone, from typed text to the finished commit. The
 * tests change files or history with git, refresh so the box sees the new status, then await the
 * tasks that commit, amend or load co-authors. Results are read back from three sides: git's own
 * log, the toast, and what the box still holds. Drafts reach the box by another path: the screen
 * keeps one until the box takes it.
 */
#include "support/changes_copy_fixture.h"

#include "changes/commit_draft_state.h"
#include "model/drop_state.h"

namespace {
namespace commit_draft_integration_test {

class CommitDraft : public ChangesCopyFixture {
protected:
    // The initializer dereferences the fixture's screen and model, so the base constructor must
    // have set them; SetUp would run too late. As a member of the derived class the box is also
    // destroyed before them.
    CommitDraft()
        : box(*screen, model->overlays())
    {
    }

    QString lastMessage() const
    {
        // %B prints the whole raw message and trimmed() drops the line end git adds, so tests can
        // compare exact text. Blank lines at the end of a message therefore go unnoticed.
        return git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B")}).output().trimmed();
    }
    // Counts the commits reachable from HEAD. Output that is no number becomes 0, which matches
    // none of the expected counts, so a failing git command can't pass as a result.
    int commitCount() const
    {
        return git({QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")})
            .output()
            .trimmed()
            .toInt();
    }
    // Edits a tracked file without staging it. The refresh is needed because the box judges by the
    // last status read, not by the disk.
    void change(const QByteArray& text = "changed\n")
    {
        write(QStringLiteral("src/app.txt"), text);
        refresh();
    }
    // Makes a commit whose author differs from the committing user. The file name doubles as the
    // commit message, and the name is the content, so each call needs a new file or a new name;
    // otherwise git finds nothing to commit. It doesn't refresh the status.
    void authoredBy(const QString& name, const QString& email, const QString& file)
    {
        write(file, name.toUtf8());
        git({QStringLiteral("add"), QStringLiteral("-A")});
        git({QStringLiteral("commit"), QStringLiteral("-q"),
            QStringLiteral("--author=") + name + QStringLiteral(" <") + email + u'>', QStringLiteral("-m"), file});
    }

    CommitDraftState box;
};

TEST_F(CommitDraft, CommitsEverythingWithHashLedLinesKept)
{
    change();
    // An untracked file beside the tracked edit, with nothing staged: the commit has to take in
    // both, which the empty unstaged list confirms afterwards.
    write(QStringLiteral("new.txt"), "new\n");
    refresh();
    // The blanks at the end of the summary must not reach git, while the # at its start must,
    // although git can treat such lines as comments.
    box.setSummary(QStringLiteral("#42: fix the login  "));
    box.setDetails(QStringLiteral("# Why\n\nThe token expired.\n"));
    ASSERT_TRUE(box.canCommit());
    finish(box.commit());

    EXPECT_EQ(toast(), QStringLiteral("Committed to main"));
    EXPECT_EQ(lastMessage(), QStringLiteral("#42: fix the login\n\n# Why\n\nThe token expired."));
    EXPECT_TRUE(copy->status().unstaged.isEmpty());
    EXPECT_TRUE(box.summary().isEmpty());
    EXPECT_TRUE(box.details().isEmpty());
    EXPECT_FALSE(box.canCommit());
    EXPECT_EQ(box.targetLine(), QStringLiteral("nothing to commit"));
}

TEST_F(CommitDraft, TextTypedDuringTheCommitIsKept)
{
    change();
    box.setSummary(QStringLiteral("First"));
    box.setDetails(QStringLiteral("Body"));
    QSignalSpy committed(&box, &CommitDraftState::committed);
    // The task is held instead of finished, so the test can act while the commit runs. The copy is
    // already busy when commit() returns, which also blocks a second commit.
    auto committing = box.commit();
    ASSERT_EQ(copy->busy(), QStringLiteral("committing"));
    EXPECT_FALSE(box.canCommit());
    box.setSummary(QStringLiteral("Second"));
    finish(std::move(committing));

    EXPECT_EQ(lastMessage(), QStringLiteral("First\n\nBody"));
    // The commit used the text from its start. Afterwards each field is judged by itself: the
    // untouched details are cleared, the edited summary stays, and committed isn't emitted for a
    // box that still holds text.
    EXPECT_EQ(box.summary(), QStringLiteral("Second"));
    EXPECT_TRUE(box.details().isEmpty());
    EXPECT_EQ(committed.count(), 0);
}

TEST_F(CommitDraft, AFailedCommitKeepsTheMessage)
{
    change();
    box.setSummary(QStringLiteral("Blocked"));
    box.addCoauthor(QStringLiteral("Ada <ada@example.com>"));
    // A hook that exits with 1 makes git refuse the commit, and its stderr line is what the toast
    // must show.
    writeFile(clonePath + QStringLiteral("/.git/hooks/pre-commit"), "#!/bin/sh\necho 'no commits today' >&2\nexit 1\n");
    // Git skips a hook that isn't executable, and then the commit would go through.
    QFile::setPermissions(
        clonePath + QStringLiteral("/.git/hooks/pre-commit"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    finish(box.commit());

    EXPECT_EQ(toast(), QStringLiteral("no commits today"));
    EXPECT_EQ(box.summary(), QStringLiteral("Blocked"));
    EXPECT_EQ(box.coauthors(), QStringList{QStringLiteral("Ada <ada@example.com>")});
    // The clone starts with one commit, so 1 means that nothing was added.
    EXPECT_EQ(commitCount(), 1);
}

TEST_F(CommitDraft, AmendLoadsTheLastMessageWithoutItsCoauthors)
{
    change();
    git({QStringLiteral("commit"), QStringLiteral("-qam"),
        QStringLiteral("Tidy up\n\nSmaller files.\n\nCo-authored-by: Ada <ada@example.com>")});
    refresh();
    EXPECT_TRUE(box.canAmend());

    // Switching amend on is a task because the last message has to be read from git first. The
    // loaded text leaves the box again when amend is switched off unedited.
    finish(box.setAmend(true));
    EXPECT_EQ(box.summary(), QStringLiteral("Tidy up"));
    EXPECT_EQ(box.details(), QStringLiteral("Smaller files."));
    EXPECT_EQ(box.targetLine(), QStringLiteral("the last commit on main"));
    EXPECT_TRUE(box.canCommit());
    finish(box.setAmend(false));
    EXPECT_TRUE(box.summary().isEmpty());
    EXPECT_TRUE(box.details().isEmpty());

    // With text typed first nothing is loaded, and switching off keeps it.
    box.setSummary(QStringLiteral("Mine"));
    finish(box.setAmend(true));
    EXPECT_EQ(box.summary(), QStringLiteral("Mine"));
    finish(box.setAmend(false));
    EXPECT_EQ(box.summary(), QStringLiteral("Mine"));
}

TEST_F(CommitDraft, AmendingRewritesTheLastCommitWithoutItsOldCoauthors)
{
    change();
    git({QStringLiteral("commit"), QStringLiteral("-qam"),
        QStringLiteral("Draft\n\nCo-authored-by: Ada <ada@example.com>")});
    refresh();
    finish(box.setAmend(true));
    box.setSummary(QStringLiteral("Final"));
    // The working copy has no changes here; amending may still go ahead to reword the message.
    ASSERT_TRUE(box.canCommit());
    finish(box.commit());

    EXPECT_EQ(toast(), QStringLiteral("Amended the last commit on main"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Final"));
    // The starting commit and the rewritten one. A new commit instead of an amended one would give
    // 3.
    EXPECT_EQ(commitCount(), 2);
    EXPECT_FALSE(box.amend());
}

TEST_F(CommitDraft, AnAgentsDraftReplacesTheTextUnlessAmending)
{
    box.setSummary(QStringLiteral("typed"));
    box.setDetails(QStringLiteral("typed body"));
    screen->setCommitDraft(QStringLiteral("Suggested"), QString());
    box.takeDraft();
    EXPECT_EQ(box.summary(), QStringLiteral("Suggested"));
    EXPECT_TRUE(box.details().isEmpty());

    finish(box.setAmend(true));
    screen->setCommitDraft(QStringLiteral("Later"), QStringLiteral("body"));
    // While amending, the draft is neither used nor lost: it waits on the screen, and the same
    // call fetches it once amend is off.
    box.takeDraft();
    EXPECT_EQ(box.summary(), QStringLiteral("Suggested"));
    finish(box.setAmend(false));
    box.takeDraft();
    EXPECT_EQ(box.summary(), QStringLiteral("Later"));
    EXPECT_EQ(box.details(), QStringLiteral("body"));
}

TEST_F(CommitDraft, AReviewsMessageFillsOnlyABoxHoldingNothingTyped)
{
    // Plays a review handing over its message: untypedOnly lets the draft in only where the box
    // holds no typed text.
    const auto review = [this](const QString& summary, const QString& body) {
        screen->setCommitDraft(summary, body, ChangesScreenState::DraftFill::untypedOnly);
        box.takeDraft();
    };
    struct Case {
        const char* what;
        QString summary;
        QString details;
        bool kept;
    };
    const QList<Case> cases{
        {"an empty box", {}, {}, false},
        {"blanks and line breaks", QStringLiteral(" \t"), QStringLiteral("\n"), false},
        {"a typed summary", QStringLiteral("Fix the login"), {}, true},
        {"typed details alone", {}, QStringLiteral("The token expired."), true},
    };
    // One box serves all cases, so each sets both fields and thereby overwrites what the case
    // before left behind.
    for (const Case& c : cases) {
        box.setSummary(c.summary);
        box.setDetails(c.details);
        // Summary and details are kept or replaced together: typed details alone also protect the
        // empty summary.
        review(QStringLiteral("Add notes"), QStringLiteral("Why."));
        EXPECT_EQ(box.summary(), c.kept ? c.summary : QStringLiteral("Add notes")) << c.what;
        EXPECT_EQ(box.details(), c.kept ? c.details : QStringLiteral("Why.")) << c.what;
        EXPECT_EQ(screen->takeCommitDraft(), std::nullopt) << c.what << ": the draft was handed out either way";
    }

    // What a draft put there is no typing: the next review replaces it, until the person edits it.
    box.setSummary({});
    box.setDetails({});
    review(QStringLiteral("Add notes"), QStringLiteral("Why."));
    review(QStringLiteral("Add the notes folder"), QString());
    EXPECT_EQ(box.summary(), QStringLiteral("Add the notes folder"));
    EXPECT_TRUE(box.details().isEmpty());
    box.setSummary(QStringLiteral("Add the notes folder, tested"));
    review(QStringLiteral("Something else"), QString());
    EXPECT_EQ(box.summary(), QStringLiteral("Add the notes folder, tested"));

    // A message the person asked for replaces what they typed.
    screen->setCommitDraft(QStringLiteral("Asked for"), QStringLiteral("body"));
    box.takeDraft();
    EXPECT_EQ(box.summary(), QStringLiteral("Asked for"));
    EXPECT_EQ(box.details(), QStringLiteral("body"));
}

TEST_F(CommitDraft, CoauthorsComeFromHistoryAndLeaveTheMenuWhenChosen)
{
    authoredBy(QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"), QStringLiteral("a.txt"));
    authoredBy(QStringLiteral("Grace Hopper"), QStringLiteral("grace@example.com"), QStringLiteral("g.txt"));
    finish(box.loadCandidates());
    QList<DropItem> items = box.coauthorItems();
    // Newest first, the user's own address left out; the origin's author is last.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].title, QStringLiteral("Grace Hopper"));
    EXPECT_EQ(items[0].detail, QStringLiteral("<grace@example.com>"));
    EXPECT_EQ(items[0].keywords, QStringLiteral("Grace Hopper <grace@example.com>"));
    EXPECT_EQ(items[1].title, QStringLiteral("Ada Lovelace"));
    // Choosing the menu row runs its action, which adds the co-author in the "name <address>" form
    // used by the commit trailer.
    items[0].action();
    EXPECT_EQ(box.coauthors(), QStringList{QStringLiteral("Grace Hopper <grace@example.com>")});
    ASSERT_EQ(box.coauthorItems().size(), 2);
    EXPECT_EQ(box.coauthorItems()[0].title, QStringLiteral("Ada Lovelace"));

    // With everyone chosen only the disabled row is left; a removed chip is offered again.
    for (const DropItem& item : box.coauthorItems())
        item.action();
    items = box.coauthorItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].title, QStringLiteral("nobody else has committed here yet"));
    EXPECT_TRUE(items[0].disabled);
    box.removeCoauthor(QStringLiteral("Ada Lovelace <ada@example.com>"));
    // Chosen were Grace, Ada and the origin's author, in that order. With Ada removed, the last is
    // the origin's author, so Grace alone remains for the commit below.
    box.removeCoauthor(box.coauthors().last());
    ASSERT_EQ(box.coauthorItems().size(), 2);

    change();
    box.setSummary(QStringLiteral("Together"));
    finish(box.commit());
    EXPECT_EQ(lastMessage(), QStringLiteral("Together\n\nCo-authored-by: Grace Hopper <grace@example.com>"));
    EXPECT_TRUE(box.coauthors().isEmpty());
}

}
}
