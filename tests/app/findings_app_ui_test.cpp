/*
 * Takes one uncommitted file through an agent's review in the whole application, from the findings
 * drawn in the diff to a fix and its undo. The fixture makes a real clone in the home folder and
 * starts the application on it, and a fake agent supplies both the findings and the edit. The test
 * then ignores one finding, has the other fixed, and checks the file on disk after the fix and
 * after the undo. Agent and git work run in the background, so the steps between are polled for.
 */
#include "support/no_earlier_clones.h"
#include "support/app_shell_fixture.h"
#include "changes/changes_screen_state.h"
#include "changes/diff_texts_load.h"
#include "support/fake_review_agent.h"
#include "changes/review/self_review.h"
#include "model/overlays.h"
#include "support/temp_repo.h"
#include "support/write_file.h"
#include "ui/changes/change_detail.h"
#include "ui/changes/changes_split_view.h"
#include "ui/changes/finding_buttons.h"
#include "ui/changes/hunk_document.h"
#include "workingcopy/working_copy.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QJsonArray>
#include <QVariantAnimation>

namespace {
namespace findings_app_ui_test {

// The whole application with the user's clone of mona/app, whose one change
// a fake agent reviews and fixes.
class FindingsAppTest : private NoEarlierClones, public AppShellTest {
protected:
    // The order matters: the clone needs the local origin, and the application is started last so
    // that the clone is already there to be found.
    FindingsAppTest()
    {
        repos.createOrigin();
        clonePath = QDir::homePath() + QStringLiteral("/Projects/app");
        QDir().mkpath(QDir::homePath() + QStringLiteral("/Projects"));
        TempRepo::git(repos.root(), {QStringLiteral("clone"), QStringLiteral("-q"), repos.originPath(), clonePath});
        // The clone came from a local path. Its remote is renamed to the GitHub address
        // afterwards, which ties the folder to mona/app without any network access.
        TempRepo::git(clonePath,
            {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"),
                QStringLiteral("https://github.com/mona/app.git")});
        makeApp();
        startAndWaitFor(Kind::ready);
        activate();
    }

    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(
            window().windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window(), widget->rect().center()));
        QApplication::processEvents();
    }

    // For buttons that are painted areas of a surface and not widgets, given in the surface's
    // coordinates. The pointer is moved there before the press, as a person's would be. An empty
    // area means the button is not shown and fails at once.
    void clickAt(QWidget* surface, const QRect& area)
    {
        ASSERT_FALSE(area.isEmpty());
        const QPoint point = surface->mapTo(&window(), area.center());
        QTest::mouseMove(window().windowHandle(), point);
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, point);
        QApplication::processEvents();
    }

    TempRepo repos;
    QString clonePath;
};

TEST_F(FindingsAppTest, AFindingInTheDiffIsIgnoredOrFixedByTheAgentFromItsNote)
{
    // A new file that git does not track yet, which makes it the single unstaged change.
    writeFile(clonePath + QStringLiteral("/notes.txt"), "alpha\nbeta\n");
    const QJsonObject answer{{QStringLiteral("summary"), QStringLiteral("Adds notes.")},
        {QStringLiteral("findings"),
            QJsonArray{reviewFinding(QStringLiteral("notes.txt"), 2, QStringLiteral("Beta should be Gamma.")),
                reviewFinding(QStringLiteral("notes.txt"), 1, QStringLiteral("Alpha is fine."))}}};
    // The second argument is the shell command that plays the agent's fix: it rewrites the file
    // with gamma in place of beta.
    fakes.add(fakeReviewAgent(answer, "printf 'alpha\\ngamma\\n' > notes.txt"));

    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.changes")));
    ASSERT_TRUE(waitUntil([&] { return window().findChild<ChangesSplitView*>() != nullptr; }));
    ChangesScreenState& screen = window().findChild<ChangesSplitView*>()->screen();
    WorkingCopy& copy = screen.copy();
    ASSERT_TRUE(waitUntil([&] { return !copy.status().unstaged.isEmpty(); }));
    screen.startReview(*Agent::find(QStringLiteral("claude")));
    ASSERT_TRUE(waitUntil([&] { return screen.review() && !screen.review()->isWorking(); }, 30000));
    ASSERT_TRUE(screen.review()->state().is(SelfReview::State::Kind::done))
        << screen.review()->state().text.toStdString();
    screen.setTab(ChangesTab::file);
    settleChanges();

    ChangeDetail* pane = nullptr;
    // The pane can exist before its texts are loaded and the notes placed, so all three are
    // awaited before the document is used.
    ASSERT_TRUE(waitUntil([&] {
        pane = window().findChild<ChangeDetail*>();
        return pane && pane->load().text() && !pane->document()->noteLines(0).isEmpty();
    }));
    HunkDocument& document = *pane->document();
    EXPECT_EQ(document.noteLines(0), (QList<qint64>{1, 2}));
    clickAt(document.viewport(), document.noteButtonArea(0, 1, {0, ChangesFindingButtons::Action::ignore}));
    settleChanges();
    EXPECT_EQ(document.noteLines(0), QList<qint64>{2});
    // The next note's buttons move while the ignored one folds away.
    ASSERT_TRUE(waitUntil([&] { return !document.findChild<QVariantAnimation*>(QStringLiteral("ignoreSpring")); }));

    clickAt(document.viewport(), document.noteButtonArea(0, 2, {0, ChangesFindingButtons::Action::fix}));
    EXPECT_TRUE(screen.review()->state().is(SelfReview::State::Kind::fixing));
    // The working copy also has to be idle, since it can still be catching up with the edited file
    // when the review already counts as fixed.
    ASSERT_TRUE(
        waitUntil([&] { return screen.review()->state().is(SelfReview::State::Kind::fixed) && !copy.busy(); }, 30000))
        << screen.review()->state().text.toStdString();
    EXPECT_EQ(overlays().toast(), QStringLiteral("Claude Code changed 1 file. Nothing is committed."));
    QFile notes(clonePath + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "alpha\ngamma\n");
    notes.close();

    // The review pane offers the undo, named by what it says.
    screen.setTab(ChangesTab::review);
    settleChanges();
    QAbstractButton* undo = nullptr;
    // The assignment inside the condition is intended: it keeps the button for later and ends the
    // wait once one is found.
    ASSERT_TRUE(
        waitUntil([&] { return (undo = window().findChild<QAbstractButton*>(QStringLiteral("reviewUndoFix"))); }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(undo)->text(QAccessible::Name), QStringLiteral("undo the fix"));
    click(undo);
    EXPECT_TRUE(waitUntil([&] {
        // Opened afresh on each poll, so the content is read from the start. The wait ends when
        // the original text is back and the working copy is idle.
        QFile back(clonePath + QStringLiteral("/notes.txt"));
        return back.open(QIODevice::ReadOnly) && back.readAll() == "alpha\nbeta\n" && !copy.busy();
    }));
}

} // namespace findings_app_ui_test
} // namespace
