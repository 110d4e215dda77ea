// The page of a pull request or issue on the offscreen platform: what its
// header, status line, diff section and checks show for the page's state,
// and snapshots under ui-snapshots/page/ for a person to look at.

#include "ui/page/pull_page.h"

#include "agents/mission.h"
#include "missions/mission_list.h"
#include "root/app_model.h"
#include "model/confirm_request.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/session.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/page_choices.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/diff_view.h"
#include "ui/diff/line_composer.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/typing_box_area.h"
#include "ui/page/action_box.h"
#include "ui/page/diff_section.h"
#include "ui/page/status_line.h"
#include "ui/replies/next_step_footer.h"
#include "ui/replies/reply_box_view.h"
#include "ui/replies/saved_replies_button.h"
#include "ui/workflows/checks_tab_view.h"
#include "workflows/checks_tab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_page_ui_test {

// The moment the fixtures count from. The fixture moves its manual clock here, and pullItem and
// the tests set their times relative to it, so expected texts such as "2h ago" or "working 01:05"
// do not depend on the day the tests run.
const QDateTime now(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC);

// An editor's program alone on the PATH while it lives, so the page offers it.
class EditorOnPath {
public:
    // The old PATH is saved in the initializer, before the body overwrites it. The new value is
    // the temporary directory by itself, not an addition to the old one, so an editor installed on
    // the machine running the tests cannot add entries to the page's menus.
    EditorOnPath()
        : m_path(qgetenv("PATH"))
    {
        QFile program(m_bin.filePath(QStringLiteral("code")));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // A freshly written file has no execute permission, and a search of the PATH for programs
        // passes over files that cannot be run.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_bin.path().toUtf8());
    }
    // The destructor's body runs before the members are destroyed, so the PATH already points back
    // to its old value when m_bin removes its directory.
    ~EditorOnPath() { qputenv("PATH", m_path); }
    // A copy would put the PATH back a second time, at whatever moment it happened to die, so
    // there can be one holder for each change.
    EditorOnPath(const EditorOnPath&) = delete;
    EditorOnPath& operator=(const EditorOnPath&) = delete;

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

class PullPageTest : public ::testing::Test {
protected:
    PullPageTest()
    {
        // The manual clock moves by a distance, not to a date, so the step is the gap between its
        // own start and `now`. Afterwards clock.now() equals `now`, wherever the clock began.
        clock.advance(clock.now().msecsTo(now));
        // The signed-in user is neither the author "ann" nor one of the reviewers "bob" and "cat",
        // so the pull request under test is somebody else's.
        model.session().setMe(Records::user(QStringLiteral("me")));
    }

    static GHRepo pushable()
    {
        GHRepo repo = Records::repo(QStringLiteral("octo/tidewater"));
        repo.permissions = GHRepo::Permissions{.admin = false, .push = true};
        return repo;
    }

    // What the page knows before anything is loaded: the conversation as a list would hold it. It
    // has no branches, checks or merge state; those arrive through loadedPull and the setters of
    // the page's data. The repository and the number 412 have to agree with loadedPull and with
    // the missions the tests aim at this page.
    static Conversation pullItem()
    {
        Conversation item = Records::pull(QStringLiteral("octo/tidewater"), 412);
        item.title = QStringLiteral("Stream diffs off the GUI thread");
        item.author = QStringLiteral("ann");
        item.body = QStringLiteral("Parsing a 4,000-line diff blocked the window for a moment.\n\n"
                                   "- parse in the background\n- keep the last diff while the new one loads\n\n"
                                   "Closes #398.");
        // Two hours before `now`, which the strip shows as "2h ago", or as "2h" in its shorter
        // form.
        item.updated = now.addSecs(-2 * 3600).toString(Qt::ISODate);
        return item;
    }

    // The plain good case: open, mergeable, with its head in the base repository. Tests take a
    // copy and change the few fields they are about, such as the mergeable state, the merged flag
    // or the head's repository, so a change here reaches nearly every test below.
    static GHPull loadedPull()
    {
        GHPull pull;
        pull.number = 412;
        pull.mergeable = true;
        pull.mergeableState = QStringLiteral("clean");
        pull.nodeId = QStringLiteral("PR_412");
        pull.head.ref = QStringLiteral("diff-stream");
        // The tests pass this same commit to setChecks, so that the checks belong to the head that
        // is loaded.
        pull.head.sha = QStringLiteral("c0ffee");
        // The same repository as the base, so this is no fork. The fork tests replace just this
        // field with mallory's repository.
        pull.head.repo = GHPull::Ref::Repo{QStringLiteral("octo/tidewater")};
        pull.base.ref = QStringLiteral("main");
        pull.base.repo = GHPull::Ref::Repo{QStringLiteral("octo/tidewater")};
        pull.requestedReviewers = QList<GHUser>{Records::user(QStringLiteral("bob"))};
        return pull;
    }

    // Each line gives its kind, its old and its new line number and its text; the side on which a
    // line does not exist has 0, as in {"del", 3, 0, "c"}. There are two files on purpose: with
    // several files the diff starts with them folded, which the line editor's test has to undo.
    static QList<DiffLine> someDiff()
    {
        return {{"file", 0, 0, "src/pulls/diff/diff_parser.cpp"}, {"hunk", 0, 0, ""}, {"add", 0, 1, "a"},
            {"add", 0, 2, "b"}, {"del", 3, 0, "c"}, {"file", 0, 0, "src/ui/diff/diff_view.cpp"}, {"hunk", 0, 0, ""},
            {"add", 0, 4, "d"}};
    }

    // Builds a page over the fixture's model and clock without showing it, so a test can load
    // state first or check what happens on show. The services refer to the fixture's own objects;
    // the page must therefore be gone before the fixture is, which holds as long as a test keeps
    // it in a local variable.
    std::unique_ptr<PullPage> page(GHRepo repo, Conversation item)
    {
        const ConversationDetail::Services services{model.session(), model.repositories(), model.navigation(),
            model.overlays(), model.inbox(), model.missions(), model.composer(), model.pullActions(),
            model.featureGate(), model.opener(), clock, model.agentHelp(), model.savedReplies()};
        auto made = std::make_unique<PullPage>(services, std::move(repo), std::move(item));
        // The strip chooses its form by the room it has, so the expected texts in the tests below
        // belong to this width unless a test resizes the page.
        made->resize(1000, 760);
        return made;
    }

    // Lets pending events run before reading, because a change to the page's data reaches the
    // widgets through the event loop. Tests also lean on this: once strip() has been called,
    // direct reads of the other widgets see the new state too.
    static QStringList strip(PullPage& shown)
    {
        QApplication::processEvents();
        return shown.statusStrip()->shownValues();
    }

    // Declared before the model, which is given its address: members are built in this order and
    // destroyed in reverse, so the clock exists for the model's whole life.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_F(PullPageTest, OpenPullWithChecksRunning)
{
    auto shown = page(pushable(), pullItem());
    shown->show();
    // With nothing loaded, the slots for checks and reviews are present but blank, and there is no
    // preview slot at all, hence four values. These few texts still fit at full length at a width
    // of 1000.
    EXPECT_EQ(strip(*shown), QStringList({"checking", "", "", "2h ago"}));
    EXPECT_EQ(shown->actionBox()->shownIds(), QStringList({"close"}));
    EXPECT_EQ(shown->diffSection()->shownState(), "loading");

    ConversationDetail& detail = shown->detail();
    detail.data().setPull(loadedPull());
    // The passing check stands between the two running ones, so that the order of the checks tab
    // further down cannot be just the order given here.
    detail.data().setChecks(
        {PRCheck{.name = "build", .state = PRCheck::State::running},
            PRCheck{.name = "lint", .state = PRCheck::State::pass},
            PRCheck{.name = "test (ubuntu)", .state = PRCheck::State::running, .title = QString("14 of 212 done")}},
        QStringLiteral("c0ffee"));
    detail.data().setChecksLoaded(true);
    detail.data().setReviews({GHReview{.id = 1, .user = Records::user("cat"), .state = "APPROVED"}});
    detail.data().setDiff(someDiff());
    detail.data().setPreview(QStringLiteral("https://pr-412.tidewater-preview.example.dev/"));
    QApplication::processEvents();
    // With all five slots filled, 1000 is too narrow for the long texts. The wide page shows
    // "ready to merge" and "● 2 running"; back at 1000 they shrink to "ready" and "● 2", and the
    // preview's address to its arrow.
    shown->resize(1600, 760);
    // The preview loses its scheme and closing slash and is then cut in the middle: of the 36
    // characters of pr-412.tidewater-preview.example.dev, the first 15 and the last 10 stay around
    // the ellipsis.
    EXPECT_EQ(strip(*shown),
        QStringList({"ready to merge", "● 2 running", "✓ approved", "pr-412.tidewate…xample.dev ↗", "2h ago"}));
    shown->resize(1000, 760);
    EXPECT_EQ(strip(*shown), QStringList({"ready", "● 2", "✓ approved", "↗", "2h"}));
    // A preview that is not an https address is neither shown nor opened.
    detail.data().setPreview(QStringLiteral("http://pr-412.tidewater-preview.example.dev/"));
    // The slot is taken out rather than left blank, so five values become four.
    EXPECT_EQ(strip(*shown).size(), 4);
    EXPECT_FALSE(strip(*shown).join(u' ').contains(QStringLiteral("↗")));
    detail.data().setPreview(QStringLiteral("https://pr-412.tidewater-preview.example.dev/"));
    EXPECT_EQ(shown->actionBox()->shownIds(), QStringList({"merge", "close"}));
    EXPECT_EQ(shown->diffSection()->shownState(), "diff");
    EXPECT_FALSE(shown->statusLine()->isVisible()) << "a mergeable pull request without blockers has no status line";
    saveSnapshot(*shown, QStringLiteral("page"), QStringLiteral("pull-checks-running"));

    detail.choices().setTab(PageChoices::Tab::checks);
    QApplication::processEvents();
    EXPECT_TRUE(shown->showsChecks());
    ASSERT_NE(shown->checksTab(), nullptr);
    QStringList names;
    for (const PRCheck& check : shown->checksTab()->tab().checks())
        names << check.name;
    // Running checks come first and keep their given order; "lint", which has passed, moves from
    // second place to last.
    EXPECT_EQ(names, QStringList({"build", "test (ubuntu)", "lint"}));
    saveSnapshot(*shown, QStringLiteral("page"), QStringLiteral("pull-checks-tab"));
}

TEST_F(PullPageTest, ARunningMissionsTimeGoesOnWithEverySecondOfTheModelClock)
{
    // No pull is loaded into the page in this test, so the page's item has no head branch yet.
    // What the mission and the item share is the repository and the number 412 in the mission's
    // target.
    auto* mission = new Mission(Mission::Options{.prompt = QStringLiteral("Fix the flaky test"),
                                    .agent = Records::agent(QStringLiteral("claude")),
                                    .repo = pushable(),
                                    .slug = QStringLiteral("fix-flaky"),
                                    .branch = QStringLiteral("diff-stream"),
                                    .target = MissionTarget{.branch = QStringLiteral("diff-stream"), .pr = 412}},
        &model.missions());
    MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::running));
    // 65 seconds before the clock's present time, which reads as 01:05.
    MissionAccess(mission).setStartedAt(now.addSecs(-65));
    model.missions().setMissions({mission});

    auto shown = page(pushable(), pullItem());
    shown->show();
    EXPECT_TRUE(strip(*shown).contains("working 01:05")) << strip(*shown).join(u'|').toStdString();
    // The slot spins and leads to the agent's latest work in the thread, back from the checks.
    QAbstractButton* slot = nullptr;
    // The slot's button is found by the text of its tip. Hidden buttons are passed over, and so
    // are buttons without a tip, for which findChild returns null.
    for (QAbstractButton* button : shown->statusStrip()->findChildren<QAbstractButton*>())
        if (button->isVisible())
            if (auto* tip = button->findChild<TipHover*>();
                tip && tip->text() == QStringLiteral("To claude's run in the thread"))
                slot = button;
    ASSERT_NE(slot, nullptr);
    const QList<Spinner*> spinners = slot->findChildren<Spinner*>();
    // Counts the visible spinners and not the existing ones, so a hidden spinner inside the slot
    // does not disturb the result.
    EXPECT_EQ(std::count_if(spinners.begin(), spinners.end(), [](Spinner* each) { return each->isVisible(); }), 1);
    // The page opens on the conversation, so it has to be on the checks first; otherwise the tab
    // would read the same whether or not the click did anything.
    shown->detail().choices().setTab(PageChoices::Tab::checks);
    QTest::mouseClick(slot, Qt::LeftButton);
    EXPECT_EQ(shown->detail().choices().tab(), PageChoices::Tab::conversation);
    // The times add up: 65 seconds plus 1 is 01:06, and the further 60 make 126 seconds, 02:06.
    // The mission itself is not touched in between, so the new text comes from the clock alone.
    clock.advance(1000);
    EXPECT_TRUE(strip(*shown).contains("working 01:06"));
    clock.advance(60'000);
    EXPECT_TRUE(strip(*shown).contains("working 02:06"));

    // Once the run is over the slot goes at the next tick; a pull request's finished mission shows nothing.
    MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::done));
    clock.advance(1000);
    // Compared by its beginning, so that the slot is caught whatever time it would show.
    for (const QString& value : strip(*shown))
        EXPECT_FALSE(value.startsWith(QStringLiteral("working"))) << value.toStdString();
}

TEST_F(PullPageTest, AWorkingCopyMadeForACommandLeavesTheMissionSlotAtTheNextTick)
{
    auto shown = page(pushable(), pullItem());
    shown->show();
    // A typed command's mission joins the list preparing, and is marked idle
    // only as its worktree is made: the strip drawn in between showed it working.
    auto* mission = new Mission(Mission::Options{.prompt = QStringLiteral("Working copy for pull request #412"),
                                    .agent = Records::agent(QStringLiteral("claude")),
                                    .repo = pushable(),
                                    .slug = QStringLiteral("working-copy"),
                                    .branch = QStringLiteral("diff-stream"),
                                    .target = MissionTarget{.branch = QStringLiteral("diff-stream"), .pr = 412}},
        &model.missions());
    // The status is left as the constructor made it: this is the preparing mission, and with its
    // start at `now` it reads 00:00.
    MissionAccess(mission).setStartedAt(now);
    model.missions().setMissions({mission});
    // The slot has to be there first, or its absence after the tick would prove nothing.
    ASSERT_TRUE(strip(*shown).contains("working 00:00")) << strip(*shown).join(u'|').toStdString();

    MissionAccess(mission).setIdle(true);
    clock.advance(1000);
    for (const QString& value : strip(*shown))
        EXPECT_FALSE(value.startsWith(QStringLiteral("working"))) << value.toStdString();
}

TEST_F(PullPageTest, BlockedPullListsItsBlockers)
{
    auto shown = page(pushable(), pullItem());
    shown->show();
    ConversationDetail& detail = shown->detail();
    GHPull pull = loadedPull();
    pull.mergeableState = QStringLiteral("blocked");
    detail.data().setPull(pull);
    detail.data().setBehindBy(2);
    MergeGate gate;
    gate.state = QStringLiteral("BLOCKED");
    gate.reviewDecision = QStringLiteral("CHANGES_REQUESTED");
    gate.changesRequestedBy = {QStringLiteral("cat")};
    // The name is that of the failing check set below, so the gate's requirement and the check
    // list speak of the same check.
    gate.required = {{QStringLiteral("test (ubuntu)"), QStringLiteral("fail")}};
    detail.data().setGate(gate);
    detail.data().setChecks(
        {PRCheck{.name = "test (ubuntu)", .state = PRCheck::State::fail}}, QStringLiteral("c0ffee"));
    detail.data().setChecksLoaded(true);
    detail.data().setReviews({GHReview{.id = 1, .user = Records::user("cat"), .state = "CHANGES_REQUESTED"}});
    detail.data().setDiff(someDiff());
    QApplication::processEvents();

    // The expected strip text and the footer both rest on this list, so the test stops here if it
    // is empty.
    ASSERT_FALSE(detail.data().blockers().isEmpty());
    EXPECT_FALSE(shown->statusLine()->isVisible()) << "the blockers show with their next steps instead of the hint";
    ASSERT_TRUE(shown->footer()->isVisible());
    QStringList steps;
    for (const StyledButton* button : shown->footer()->stepButtons())
        steps << button->text();
    EXPECT_TRUE(steps.contains(QStringLiteral("see checks"))) << steps.join(u',').toStdString();
    QStringList texts;
    for (const MergeGate::Blocker& blocker : detail.data().blockers())
        texts << blocker.text;
    // The number after "blocked" is taken from the blockers themselves, so the test holds however
    // many the gate yields. The first three slots are compared; the age after them is left out.
    EXPECT_EQ(strip(*shown).mid(0, 3),
        QStringList({"blocked · " + QString::number(texts.size()), "✕ 1 failing", "✕ changes requested"}));
    // For a blocked pull request that is two commits behind its base, "update" stands where a
    // mergeable one has "merge".
    EXPECT_EQ(shown->actionBox()->shownIds(), QStringList({"update", "close"}));
    saveSnapshot(*shown, QStringLiteral("page"), QStringLiteral("pull-blocked"));

    // Having left the merge queue outranks the blockers.
    gate.removedBecause = QStringLiteral("a required check failed");
    // The gate keeps its other fields, so the blockers still exist. The status line and the footer
    // change places: the reason for leaving the queue shows and the list of blockers steps back.
    detail.data().setGate(gate);
    QApplication::processEvents();
    EXPECT_EQ(shown->statusLine()->shownTexts(), QStringList({"Left the merge queue: a required check failed"}));
    EXPECT_FALSE(shown->footer()->isVisible());
}

TEST_F(PullPageTest, PartsGitHubCouldNotReadShowInTheBlockersAndNoMergeIsOffered)
{
    auto shown = page(pushable(), pullItem());
    shown->show();
    ConversationDetail& detail = shown->detail();
    detail.data().setPull(loadedPull());
    detail.data().setChecksLoaded(true);
    detail.data().setDiff(someDiff());
    MergeGate gate;
    gate.state = QStringLiteral("CLEAN");
    detail.data().setGate(gate);
    QApplication::processEvents();
    // The starting point: with a clean gate the merge is offered. Its loss further down therefore
    // comes from the parts that could not be read.
    ASSERT_EQ(shown->actionBox()->shownIds(), QStringList({"merge", "close"}));

    gate.rulesUnread = QStringLiteral("Resource not accessible by integration");
    detail.data().setGate(gate);
    // The rules fail through a field of the gate and the conversations through an error of their
    // own; each has to give its own sentence in the footer. This message ends in a full stop,
    // which the expected text drops inside the brackets: "(… executing your query)."
    detail.data().setThreadsError(QStringLiteral("Something went wrong while executing your query."));
    QApplication::processEvents();
    EXPECT_EQ(shown->actionBox()->shownIds(), QStringList({"close"}));
    QStringList texts;
    for (const KitLabel* label : shown->footer()->findChildren<KitLabel*>())
        texts << label->givenText();
    // "main" is the base branch from loadedPull.
    EXPECT_TRUE(texts.contains("The rules of main couldn't be read (Resource not accessible by integration)."))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(
        "The conversations on the diff couldn't be read (Something went wrong while executing your query)."))
        << texts.join(u'|').toStdString();
}

TEST_F(PullPageTest, MergedPullShowsItsHintInGreenAndOffersRevert)
{
    Conversation item = pullItem();
    item.state = QStringLiteral("closed");
    item.merged = true;
    auto shown = page(pushable(), item);
    shown->show();
    ConversationDetail& detail = shown->detail();
    GHPull pull = loadedPull();
    pull.merged = true;
    // A merged pull request has no answer to whether it can be merged, so the optional is emptied
    // instead of being set to false, which would stand for a conflict.
    pull.mergeable.reset();
    detail.data().setPull(pull);
    // A failing check on purpose: once the pull request is merged it changes neither the strip's
    // first word nor the offered action.
    detail.data().setChecks({PRCheck{.name = "build", .state = PRCheck::State::fail}}, QStringLiteral("c0ffee"));
    detail.data().setChecksLoaded(true);
    detail.data().setDiff(someDiff());
    EXPECT_EQ(strip(*shown).first(), "merged");
    EXPECT_EQ(shown->actionBox()->shownIds(), QStringList({"revert"}));
    EXPECT_EQ(shown->statusLine()->shownTexts(), QStringList({"Merged into main"}))
        << "the hint's sentence, not the status word";
    saveSnapshot(*shown, QStringLiteral("page"), QStringLiteral("pull-merged"));
}

TEST_F(PullPageTest, IssueHasNoDiffSectionAndCountsComments)
{
    Conversation item = Records::issue(QStringLiteral("octo/tidewater"), 398);
    item.title = QStringLiteral("The window stalls when a big diff opens");
    item.body = QStringLiteral("Opening #377 freezes the window for about a second.");
    item.comments = 3;
    item.updated = now.addDays(-3).toString(Qt::ISODate);
    auto shown = page(pushable(), item);
    shown->show();
    // An issue has no diff section at all, not an empty one, so code that handles both kinds of
    // page has to test this pointer for null.
    EXPECT_EQ(shown->diffSection(), nullptr);
    // The middle value is the comment count from the item, in the place where a pull request has
    // its checks and reviews.
    EXPECT_EQ(strip(*shown), QStringList({"waiting on you", "3", "3d ago"}));
    EXPECT_FALSE(shown->statusLine()->isVisible());
    EXPECT_TRUE(shown->actionBox()->shownIds().contains("close"));
    saveSnapshot(*shown, QStringLiteral("page"), QStringLiteral("issue"));
}

// Forms are numbered from the fullest, 0, to the barest, 3. Going from 420 to 1400 also shows that
// the choice is made again on a resize and that a page once narrow does not stay in its short
// form.
TEST_F(PullPageTest, ANarrowHeaderFallsBackToTheBareForm)
{
    auto shown = page(pushable(), pullItem());
    shown->detail().data().setPull(loadedPull());
    shown->resize(420, 600);
    shown->show();
    QApplication::processEvents();
    EXPECT_EQ(shown->statusStrip()->shownForm(), 3);
    shown->resize(1400, 600);
    QApplication::processEvents();
    EXPECT_EQ(shown->statusStrip()->shownForm(), 0);
}

// No diff is ever set, so without the error the section would stay at "loading" for good. The page
// is never shown either: its sections follow the state while hidden.
TEST_F(PullPageTest, AFailedLoadHidesTheDiffPlaceholder)
{
    auto shown = page(pushable(), pullItem());
    shown->detail().data().setLoadError(
        QStringLiteral("This diff is too large for GitHub to send. Open it on GitHub to read it."));
    QApplication::processEvents();
    EXPECT_EQ(shown->diffSection()->shownState(), "failed");
}

TEST_F(PullPageTest, PublishesItselfWhileShownAndLeavesAnotherPageAlone)
{
    auto shown = page(pushable(), pullItem());
    shown->show();
    ASSERT_TRUE(model.navigation().onScreen());
    // The item from the list carries no branch, so the head is unknown until the pull is loaded.
    EXPECT_EQ(model.navigation().onScreen()->head, std::nullopt);
    // The head branch becomes known.
    shown->detail().data().setPull(loadedPull());
    QApplication::processEvents();
    EXPECT_EQ(model.navigation().onScreen()->head, "diff-stream");
    EXPECT_FALSE(model.navigation().onScreen()->fork);

    auto other = page(pushable(), Records::issue(QStringLiteral("octo/tidewater"), 9));
    // The order matters: the second page has already published itself when the first one hides.
    // Hiding must withdraw a page's own entry and no other, or the navigation would lose issue 9
    // here.
    other->show();
    shown->hide();
    ASSERT_TRUE(model.navigation().onScreen());
    EXPECT_EQ(model.navigation().onScreen()->item.number, 9);
    other->hide();
    EXPECT_FALSE(model.navigation().onScreen());
}

TEST_F(PullPageTest, ForkCodeReachesAnEditorOnlyThroughTheWarning)
{
    // Held in an optional so that the editor can go before the test ends. The menu is built while
    // the program is on the PATH; after the reset the entries still work, because their actions
    // carry the application found at that time.
    std::optional<EditorOnPath> editor(std::in_place);
    auto shown = page(pushable(), pullItem());
    GHPull fork = loadedPull();
    fork.head.repo = GHPull::Ref::Repo{QStringLiteral("mallory/tidewater")};
    shown->detail().data().setPull(fork);
    QSignalSpy wanted(shown.get(), &PullPage::checkoutWanted);
    const QList<DropItem> menu = shown->moreMenu();
    editor.reset();

    // Returns a copy of the menu row with this title. A missing row is recorded as a failure and
    // comes back as an empty item.
    const auto row = [&](const QString& title) {
        const auto found =
            std::find_if(menu.begin(), menu.end(), [&](const DropItem& item) { return item.title == title; });
        EXPECT_NE(found, menu.end()) << title.toStdString();
        return found == menu.end() ? DropItem{} : *found;
    };
    const DropItem code = row(QStringLiteral("check out in VS Code"));
    EXPECT_EQ(code.detail, "fork");
    code.action();
    EXPECT_EQ(wanted.count(), 0) << "nothing opens before the warning is confirmed";
    const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "Open code from @mallory's fork in VS Code?");
    card->action();
    ASSERT_EQ(wanted.count(), 1);
    // The signal's third argument names the application to open the checkout in.
    EXPECT_EQ(wanted[0][2].value<std::optional<LocalApp>>()->id, "code");

    // The editor's card has to be cleared first, or the check that the file manager brings up no
    // warning would find the old one.
    model.overlays().setConfirm(nullptr);
    row(QStringLiteral("check out in the file manager")).action();
    EXPECT_FALSE(model.overlays().confirm()) << "the file manager runs nothing, so it never warns";
    // The spy counts on: one checkout from the confirmed card above and one from the file manager,
    // asked for at once.
    EXPECT_EQ(wanted.count(), 2);
}

// The fold entry counts what the timeline shows: a comment-only review
// without text is no message, a line comment of an unloaded review is one.
TEST_F(PullPageTest, TheFoldEntryCountsTheTimelinesMessages)
{
    const GHComment comment{
        .id = 1, .user = Records::user(QStringLiteral("bob")), .body = QStringLiteral("Looks right.")};
    const GHReview silent{.id = 7, .user = Records::user(QStringLiteral("cat")), .state = QStringLiteral("COMMENTED")};
    // Its review has the id 70, which is in no case's list of reviews. The comment therefore has
    // no review to be shown under and has to count as a message by itself.
    const GHReviewComment stray{.id = 9,
        .user = Records::user(QStringLiteral("cat")),
        .body = QStringLiteral("Off by one?"),
        .path = QStringLiteral("src/a.cpp"),
        .line = 3,
        .pullRequestReviewId = 70};
    // One row of the table: what is loaded into a fresh page and whether the menu should then
    // offer to unfold everything.
    struct Case {
        const char* name;
        QList<GHComment> comments;
        QList<GHReview> reviews;
        QList<GHReviewComment> lines;
        bool offered;
    };
    // The description by itself does not bring the entry; it takes one more message that the
    // timeline would show.
    const Case cases[] = {
        {"the description alone", {}, {}, {}, false},
        {"a comment", {comment}, {}, {}, true},
        {"a comment-only review without text", {}, {silent}, {}, false},
        {"a stray line comment", {}, {}, {stray}, true},
    };
    for (const Case& c : cases) {
        // A new page for each case, so that nothing loaded for one row is left for the next.
        auto shown = page(pushable(), pullItem());
        ConversationData& data = shown->detail().data();
        data.setPull(loadedPull());
        data.setComments(c.comments);
        data.setReviews(c.reviews);
        data.setReviewComments(c.lines);
        QApplication::processEvents();
        const QList<DropItem> menu = shown->moreMenu();
        const bool offered = std::any_of(menu.begin(), menu.end(),
            [](const DropItem& item) { return item.title == QStringLiteral("show every message whole"); });
        EXPECT_EQ(offered, c.offered) << c.name;
    }
}

// A line comment's editor offers the saved replies, and the reply box is a
// typing box: clicks on its controls leave the typing alone, others end it.
TEST_F(PullPageTest, TheLineEditorOffersSavedRepliesAndTheReplyBoxKeepsTheTyping)
{
    auto shown = page(pushable(), pullItem());
    // The layer is created with the page as its parent, and a Qt parent deletes its children, so
    // no pointer is kept.
    new OverlayLayer(shown.get(), model.overlays(), clock);
    shown->show();
    ConversationData& data = shown->detail().data();
    data.setPull(loadedPull());
    data.setDiff(someDiff());
    QApplication::processEvents();
    DiffView* diff = shown->diffSection()->view();
    // Two files start folded: the first opens as a click on its header would open it.
    diff->toggleFold(QStringLiteral("src/pulls/diff/diff_parser.cpp"));
    // Runs the fold's animation to its end at once. Qt's animations follow real time and not the
    // manual clock, so advancing the clock would not finish them.
    for (QVariantAnimation* animation : diff->findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
    QApplication::processEvents();
    diff->commentOn(0, 2, false);
    QApplication::processEvents();
    LineComposer* composer = nullptr;
    // A note area may hold notes without an editor, so each one is asked and null answers are
    // skipped.
    for (DiffNoteArea* area : diff->findChildren<DiffNoteArea*>())
        if (area->composer())
            composer = area->composer();
    ASSERT_NE(composer, nullptr);
    auto* replies = composer->findChild<SavedRepliesButton*>();
    ASSERT_NE(replies, nullptr);
    EXPECT_EQ(replies->dropdown()->id(), "line");
    // Text already in the editor shows that a saved reply is added to the draft: "Tidy." becomes
    // "Tidy.", an empty line and then "nit: ".
    composer->setDraft(QStringLiteral("Tidy."));
    QTest::mouseClick(replies->dropdown(), Qt::LeftButton);
    // The click puts the open dropdown into the overlays' state, so the test reads the entries
    // there and runs one directly instead of looking for the drawn menu.
    ASSERT_TRUE(model.overlays().dropdown());
    const QList<DropItem> items = model.overlays().dropdown()->items;
    const auto nit =
        std::find_if(items.begin(), items.end(), [](const DropItem& item) { return item.title == "nit: "; });
    ASSERT_NE(nit, items.end());
    nit->action();
    // The entry's action was called without going through the menu, so the test closes the
    // dropdown itself. Otherwise it would still be in the overlays handed to
    // endTypingOnOutsideClick below.
    model.overlays().setDropdown(nullptr);
    EXPECT_EQ(composer->draft(), QStringLiteral("Tidy.\n\nnit: "));

    ReplyBoxView* box = shown->replyBox();
    QApplication::processEvents();
    box->field()->setFocus();
    // The page's focusWidget names the child that last took the focus, even when the window is not
    // the active one, so the check does not depend on window activation.
    ASSERT_EQ(shown->focusWidget(), box->field());
    // Calls the page's rule for clicks with the centre of a widget in the page's coordinates. No
    // mouse event is sent, so the widget itself is not pressed; what is tested is whether the
    // typing ends.
    const auto clickAt = [&](QWidget* on) {
        endTypingOnOutsideClick(shown.get(), on->mapTo(shown.get(), on->rect().center()), model.overlays());
        QApplication::processEvents();
    };
    clickAt(box->savedReplies());
    EXPECT_EQ(shown->focusWidget(), box->field()) << "the box's own button";
    clickAt(shown->statusStrip());
    EXPECT_NE(shown->focusWidget(), box->field()) << "a click elsewhere ends the typing";
}

// The footer's steps run the page's own verbs: "reviewers" opens the reviewer
// card, a fork's "check out" warns once before the checkout is asked for, and
// "resolve" asks for a resolution in the application with the pull request's branches.
TEST_F(PullPageTest, TheFootersStepsReachThePage)
{
    std::optional<EditorOnPath> editor(std::in_place);

    GHRepo repo = pushable();
    repo.htmlUrl = QStringLiteral("https://github.com/octo/tidewater");
    auto shown = page(repo, pullItem());
    shown->show();
    ConversationDetail& detail = shown->detail();
    GHPull fork = loadedPull();
    fork.head.repo = GHPull::Ref::Repo{QStringLiteral("mallory/tidewater")};
    // Together with the gate's DIRTY state this is the merge conflict; the missing review in the
    // gate is what the "reviewers" step is for.
    fork.mergeable = false;
    detail.data().setPull(fork);
    MergeGate gate;
    gate.state = QStringLiteral("DIRTY");
    gate.reviewDecision = QStringLiteral("REVIEW_REQUIRED");
    detail.data().setGate(gate);
    detail.data().setDiff(someDiff());
    QApplication::processEvents();
    // Looks the button up anew on each call, since the state loaded between the steps changes what
    // the footer offers. A missing step is recorded as a failure and gives null, which the caller
    // has to check before clicking.
    const auto step = [&](const QString& label) -> StyledButton* {
        for (StyledButton* button : shown->footer()->stepButtons())
            if (button->text() == label)
                return button;
        ADD_FAILURE() << label.toStdString() << " is not offered";
        return nullptr;
    };

    QSignalSpy wanted(shown.get(), &PullPage::checkoutWanted);
    StyledButton* checkout = step(QStringLiteral("check out in VS Code"));
    ASSERT_NE(checkout, nullptr);
    QTest::mouseClick(checkout, Qt::LeftButton);
    std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "Open code from @mallory's fork in VS Code?");
    // Cleared before the action runs, so that a second warning raised by the action would be seen
    // below. The shared pointer keeps the card, and with it the action, alive meanwhile.
    model.overlays().setConfirm(nullptr);
    card->action();
    // Here the editor stays on the PATH until the confirmed action has run.
    editor.reset();
    EXPECT_EQ(model.overlays().confirm(), nullptr) << "one warning, not two";
    EXPECT_EQ(wanted.count(), 1);

    StyledButton* reviewers = step(QStringLiteral("reviewers"));
    ASSERT_NE(reviewers, nullptr);
    QTest::mouseClick(reviewers, Qt::LeftButton);
    card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "Reviewers for #412");

    // The same conflict on the repository's own branch is resolved here.
    model.overlays().setConfirm(nullptr);
    // The gate set above stays in place; what changes is that the head now lies in the base
    // repository, and with it the way the conflict is resolved.
    GHPull own = loadedPull();
    own.mergeable = false;
    detail.data().setPull(own);
    QApplication::processEvents();
    QSignalSpy resolving(shown.get(), &PullPage::resolveWanted);
    UrlCatcher catcher;
    // While this handler is set, any https address the page would open goes to the catcher instead
    // of a browser, so the test can tell that none was.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    StyledButton* resolve = step(QStringLiteral("resolve"));
    // A plain test instead of an ASSERT, which would leave the function before the handler is
    // taken out again. A missing button has already been reported by step(), and the count below
    // then ends the test.
    if (resolve)
        QTest::mouseClick(resolve, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_TRUE(catcher.opened.isEmpty()) << "nothing goes to the web";
    ASSERT_EQ(resolving.count(), 1);
    // The arguments are read by position: 1 is the number, 2 the head branch and 3 the base
    // branch. Swapping the last two would ask for a merge in the wrong direction.
    EXPECT_EQ(resolving[0][1].toLongLong(), 412);
    EXPECT_EQ(resolving[0][2].toString(), own.head.ref);
    EXPECT_EQ(resolving[0][3].toString(), own.base.ref);
}

TEST_F(PullPageTest, AnIssuesFinishedMissionShowsInTheStripAndOpensItsPage)
{
    // Tied to the page by the issue number 398, without a pull request as target.
    auto* mission = new Mission(Mission::Options{.prompt = QStringLiteral("Fix the stall"),
                                    .agent = Records::agent(QStringLiteral("claude")),
                                    .repo = pushable(),
                                    .issue = 398,
                                    .slug = QStringLiteral("fix-stall"),
                                    .branch = QStringLiteral("fix-stall")},
        &model.missions());
    // A finished mission, and yet its slot stays: on an issue the outcome is shown, whereas a pull
    // request's strip drops the slot once the run is over.
    MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::failed));
    MissionAccess(mission).setWorktree(QStringLiteral("/tmp/fix-stall"));
    model.missions().setMissions({mission});

    auto shown = page(pushable(), Records::issue(QStringLiteral("octo/tidewater"), 398));
    shown->show();
    EXPECT_TRUE(strip(*shown).contains("failed")) << strip(*shown).join(u'|').toStdString();
    QAbstractButton* opener = nullptr;
    for (QAbstractButton* button : shown->statusStrip()->findChildren<QAbstractButton*>())
        if (button->isVisible())
            if (auto* tip = button->findChild<TipHover*>(); tip && tip->text() == QStringLiteral("Open the mission"))
                opener = button;
    ASSERT_NE(opener, nullptr);
    QTest::mouseClick(opener, Qt::LeftButton);
    // One click has to do both: switch the application to the missions and select this one, or the
    // user would land on a different mission.
    EXPECT_EQ(model.navigation().section(), AppSection::missions);
    EXPECT_EQ(model.missions().selectedMission(), mission->id());
}

} // namespace pull_page_ui_test
} // namespace
