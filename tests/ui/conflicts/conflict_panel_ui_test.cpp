/*
 * Runs the conflict panel against a real session that merges in real git repositories, with gh
 * replaced by a script and GitHub's address led to a local origin. The fixture first builds two
 * branches that clash, then a test starts the session, puts the panel over it, and clicks or types
 * as a user would. Picks made in the panel go to the session, whose phase moves from preparing to
 * ready or failed, and from ready to finishing. The ConflictResolving object holds the session and
 * gives null once it is over, which is how the tests see the end. A separate test covers how long
 * runs of lines are cut.
 */
#include "ui/conflicts/conflict_panel.h"

#include "support/no_earlier_clones.h"
#include "model/overlays.h"
#include "platform/defaults.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/temp_repo.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "support/write_file.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "workingcopy/conflict_resolving.h"
#include "workingcopy/conflict_session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace conflict_panel_ui_test {

using Kind = ConflictSession::Phase::Kind;

TEST(ConflictPanelLines, ALongRunShowsItsEndsAndCountsWhatItHides)
{
    // Lines "1" to "count", so each text names its own position and a count of 0 gives an empty
    // list.
    const auto numbered = [](int count) {
        QStringList lines;
        for (int line = 1; line <= count; ++line)
            lines << QString::number(line);
        return lines;
    };
    // Six and seven stand on either side of the limit: six lines show whole, while seven keep
    // three at each end and hide 7 - 3 - 3 = 1. With twenty, 14 are hidden and the tail starts at
    // 18.
    const struct {
        int count;
        const char* shown;
    } cases[] = {
        {0, ""},
        {6, "1\n2\n3\n4\n5\n6"},
        {7, "1\n2\n3\n⋯ 1 more lines\n5\n6\n7"},
        {20, "1\n2\n3\n⋯ 14 more lines\n18\n19\n20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConflictPanel::cutLines(numbered(c.count)), QString::fromUtf8(c.shown)) << c.count << " lines";
}

// Pull request #7 of octo/site, head "feature", whose base "main" has moved
// against it: src/hunks.txt conflicts twice (eight lines apart), logo.bin is
// binary, and top.txt sits at the top level. The session prepares in a real
// checkout, as the application's does.
class ConflictPanelTest : public ::testing::Test, private NoEarlierClones {
protected:
    ConflictPanelTest()
    {
        // This is the common base that both branches change. The logo's bytes are given with a
        // length of 6 because they contain a zero byte, which would end a plain C string early.
        repos.createOrigin({
            {QStringLiteral("src/hunks.txt"), "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\n"},
            {QStringLiteral("logo.bin"), QByteArray("\x89PNG\0\x01", 6)},
            {QStringLiteral("top.txt"), "top\n"},
        });
        repos.commitToOrigin(QStringLiteral("feature"),
            {
                {QStringLiteral("src/hunks.txt"), "a\nb feature\nc\nd\ne\nf\ng\nh\ni\nj feature\nk\n"},
                {QStringLiteral("logo.bin"), QByteArray("\x89PNG\0\x02", 6)},
                {QStringLiteral("top.txt"), "top feature\n"},
            });
        const QString gitHubUrl = QStringLiteral("https://github.com/octo/site.git");
        QFile config(QDir::homePath() + QStringLiteral("/.gitconfig"));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // With insteadOf, git swaps the GitHub address for the local origin, so fetches and pushes
        // stay on this machine. The name and email are needed because git refuses to commit
        // without an identity. The file is truncated, so the home folder must already be a
        // throwaway one when this runs.
        QTextStream(&config) << "[url \"" << repos.originUrl() << "\"]\n\tinsteadOf = " << gitHubUrl << "\n"
                             << "[user]\n\tname = Me\n\temail = me@example.com\n";
        // Closing writes the buffered text to disk before the git commands below read it.
        config.close();
        const QString clone = QDir::homePath() + QStringLiteral("/Projects/site");
        QDir().mkpath(clone);
        TempRepo::git(repos.root(), {"clone", "--quiet", repos.originUrl(), clone});
        // The clone came from the local path, but its origin now names the GitHub repository, and
        // the configuration above turns that back into the local path whenever git connects.
        TempRepo::git(clone, {"remote", "set-url", "origin", gitHubUrl});
        Defaults::shared().set(QStringLiteral("checkout.octo/site"), clone);
        // Stands in for gh whatever arguments it gets: it fetches the feature branch and checks it
        // out with origin's branch as its upstream. The -B resets a local feature branch that
        // already exists.
        fakes.add({.name = QStringLiteral("gh"), .script = R"(
git fetch -q origin +refs/heads/feature:refs/remotes/origin/feature && git checkout -q -B feature --track origin/feature
)"});
        const QString author = repos.cloneOrigin(QStringLiteral("author"));
        // Main changes the same "b" line as the branch. Near the end it drops "k" while the branch
        // edits the "j" just above, which makes the second conflict.
        writeFile(author + QStringLiteral("/src/hunks.txt"), "a\nb main\nc\nd\ne\nf\ng\nh\ni\nj\n");
        writeFile(author + QStringLiteral("/logo.bin"), QByteArray("\x89PNG\0\x03", 6));
        writeFile(author + QStringLiteral("/top.txt"), "top main\n");
        TempRepo::git(author, {"commit", "--quiet", "-am", "Move main"});
        TempRepo::git(author, {"push", "--quiet", "origin", "main"});
    }

    // The panel refers to the session, the resolving object and the overlays, so it has to go
    // before the members are destroyed. If no panel was made, deleting null does nothing.
    ~ConflictPanelTest() override { delete panel; }

    // Starts the session as the page does and shows its panel once it is ready.
    void openReady()
    {
        resolving.start(
            Records::repo(QStringLiteral("octo/site")), 7, QStringLiteral("feature"), QStringLiteral("main"));
        panel = new ConflictPanel(*resolving.session(), resolving, overlays);
        panel->show();
        // Waits for any phase after preparing, not for ready itself, so a failed session stops the
        // test at once and the next line prints its reason.
        ASSERT_TRUE(waitUntil([&] { return resolving.session()->phase().kind != Kind::preparing; }));
        ASSERT_EQ(resolving.session()->phase().kind, Kind::ready) << resolving.session()->phase().text.toStdString();
        QApplication::processEvents();
    }

    // Finds the visible button with this text, where "which" counts from 0. The counter comes last
    // in the condition, so hidden buttons and other texts don't move the count: 1 means the second
    // visible match.
    StyledButton* button(const QString& text, int which = 0) const
    {
        int seen = 0;
        for (StyledButton* candidate : panel->findChildren<StyledButton*>())
            if (candidate->text() == text && candidate->isVisibleTo(panel) && seen++ == which)
                return candidate;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    PlainButton* row(const QString& path) const
    {
        // Rows are told apart by their accessible name, which is the full path, since the visible
        // labels split it into file name and folder.
        for (PlainButton* candidate : panel->findChildren<PlainButton*>())
            if (candidate->accessibleName() == path && candidate->isVisibleTo(panel))
                return candidate;
        ADD_FAILURE() << "no row for " << path.toStdString();
        return nullptr;
    }
    // The texts of the labels in `path`'s row.
    QStringList rowTexts(const QString& path) const
    {
        QStringList texts;
        for (KitLabel* shown : row(path)->findChildren<KitLabel*>())
            texts << shown->givenText();
        return texts;
    }
    void click(QWidget* widget)
    {
        // button() and row() return null when they find nothing. The assertion leaves this helper,
        // not the test that called it.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QApplication::processEvents();
    }

    // The order of these members matters: the shell takes the fakes and the overlays take the
    // clock, so each must follow what it uses. Destruction runs backwards, so the resolving object
    // goes while the repositories still exist.
    TempRepo repos;
    FakePrograms fakes;
    FakeLoginShell shell{fakes};
    ManualClock clock;
    Overlays overlays{clock};
    ConflictResolving resolving;
    ConflictPanel* panel = nullptr;
};

TEST_F(ConflictPanelTest, EveryDecisionPickedEnablesTheFinishWhichPushesAndClosesWithAToast)
{
    // A fatal assertion inside openReady() returns from that helper alone, so this wrapper is what
    // stops the test before it uses a session that isn't ready.
    ASSERT_NO_FATAL_FAILURE(openReady());
    ConflictSession& session = *resolving.session();
    // The four are two conflicts in hunks.txt and one each for logo.bin and top.txt.
    EXPECT_EQ(panel->countText(), "0 of 4 picked");
    EXPECT_EQ(panel->note(), "Pick a side for each conflict.");
    EXPECT_FALSE(panel->finishEnabled());
    EXPECT_EQ(panel->cancelLabel(), "cancel");
    EXPECT_EQ(rowTexts(QStringLiteral("src/hunks.txt")), (QStringList{"hunks.txt", "src", "0/2"}));
    EXPECT_EQ(rowTexts(QStringLiteral("top.txt")), (QStringList{"top.txt", "0/1"}))
        << "a top-level file has no folder line";
    EXPECT_EQ(rowTexts(QStringLiteral("logo.bin")), (QStringList{"logo.bin", "0/1"}));

    // The binary file is kept whole.
    click(row(QStringLiteral("logo.bin")));
    EXPECT_EQ(session.selected(), QStringLiteral("logo.bin"));
    saveSnapshot(*panel, QStringLiteral("conflicts"), QStringLiteral("whole-file"));
    click(button(QStringLiteral("keep main's")));
    EXPECT_EQ(rowTexts(QStringLiteral("logo.bin")), (QStringList{"logo.bin", "✓"}));
    EXPECT_EQ(panel->countText(), "1 of 4 picked");

    // A conflict card's pick; the same pick again changes nothing.
    click(row(QStringLiteral("src/hunks.txt")));
    saveSnapshot(*panel, QStringLiteral("conflicts"), QStringLiteral("card-open"));
    click(button(QStringLiteral("keep this branch's")));
    EXPECT_EQ(panel->countText(), "2 of 4 picked");
    click(button(QStringLiteral("keep this branch's")));
    EXPECT_EQ(panel->countText(), "2 of 4 picked");
    // The index 1 takes the button of the second card. With both of its conflicts decided, the
    // file's count gives way to a check mark.
    click(button(QStringLiteral("both, main first"), 1));
    EXPECT_EQ(rowTexts(QStringLiteral("src/hunks.txt")), (QStringList{"hunks.txt", "src", "✓"}));
    saveSnapshot(*panel, QStringLiteral("conflicts"), QStringLiteral("card-picked"));
    QTest::keyClick(panel, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(session.phase().kind, Kind::ready) << "ctrl+return does nothing while a decision is open";

    click(row(QStringLiteral("top.txt")));
    click(button(QStringLiteral("keep this branch's")));
    EXPECT_EQ(panel->countText(), "4 of 4 picked");
    EXPECT_TRUE(panel->finishEnabled());
    EXPECT_EQ(panel->note(), "Commits the merge on feature and pushes it.");

    // Connected before the key press, because finishing passes by while the test waits and would
    // be missed afterwards. The flag keeps it to one snapshot. The lambda refers to locals, and
    // the wait for the session's end comes before they go out of scope.
    bool sawFinishing = false;
    QObject::connect(&session, &ConflictSession::phaseChanged, panel, [&] {
        if (session.phase().kind == Kind::finishing && !sawFinishing) {
            sawFinishing = true;
            saveSnapshot(*panel, QStringLiteral("conflicts"), QStringLiteral("finishing"));
        }
    });
    // The pick's button went with the pane it remade: the keys still reach the panel.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused == panel || panel->isAncestorOf(focused)) << "the panel keeps the keyboard after a pick";
    // Sent to the widget with the focus, where real typing would land, and not straight to the
    // panel as before.
    QTest::keyClick(focused, Qt::Key_Return, Qt::ControlModifier);
    // Asks the resolving object again each time. The "session" reference must not be used after
    // this, as its object has been given up.
    ASSERT_TRUE(waitUntil([&] { return resolving.session() == nullptr; }));
    EXPECT_TRUE(sawFinishing);
    EXPECT_EQ(overlays.toast(), QStringLiteral("Resolved the conflicts on #7 and pushed the merge"));
    // Read from the origin itself, so it proves the push arrived. The first conflict gives "b
    // feature". The second gives main's "j", then the branch's "j feature" and "k".
    EXPECT_EQ(TempRepo::git(repos.originPath(), {"show", "feature:src/hunks.txt"}).output(),
        QStringLiteral("a\nb feature\nc\nd\ne\nf\ng\nh\ni\nj\nj feature\nk"))
        << "main's lines, then the branch's";
}

TEST_F(ConflictPanelTest, APanelThatPreparesOrFailedClosesOnEscapeAndLeavesNothingMerged)
{
    // A base that doesn't exist makes the preparation fail. openReady() can't be used here, since
    // it insists on a ready session.
    resolving.start(
        Records::repo(QStringLiteral("octo/site")), 7, QStringLiteral("feature"), QStringLiteral("no such base"));
    panel = new ConflictPanel(*resolving.session(), resolving, overlays);
    panel->show();
    // One round of events draws the panel while the session still prepares. A longer wait here
    // could let it fail before the preparing texts are checked.
    QApplication::processEvents();
    EXPECT_EQ(panel->note(), "Your own checkout isn't touched.");
    EXPECT_EQ(panel->countText(), QString());
    saveSnapshot(*panel, QStringLiteral("conflicts"), QStringLiteral("preparing"));
    ASSERT_TRUE(waitUntil([&] { return resolving.session()->phase().kind == Kind::failed; }));
    QApplication::processEvents();
    EXPECT_EQ(panel->cancelLabel(), "close");
    EXPECT_EQ(panel->note(), "Nothing was pushed.");
    EXPECT_FALSE(panel->finishEnabled());
    saveSnapshot(*panel, QStringLiteral("conflicts"), QStringLiteral("failed"));
    QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return resolving.session() == nullptr; }));
    // Closing a failed session ends it like a finish does, but without the message that reports a
    // push.
    EXPECT_FALSE(overlays.toast());
}

} // namespace conflict_panel_ui_test
} // namespace
