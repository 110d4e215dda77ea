/*
 * Checks which actions stand under an agent's answer (view diff, push, post), what they say and
 * how a screen reader reads them. A Mission is built in memory, MissionAccess puts it into the
 * wanted state, and the AgentAnswerActions widget or its static functions are then asked what they
 * offer. The push rules run as a parameterised table without a widget, while the other tests show
 * the widget beside an AppModel that supplies agentPublish(). That model holds a pointer to the
 * test's ManualClock, so the clock is declared before it and destroyed after it.
 */
#include "agenthelp/agent_publish.h"
#include "agents/mission.h"
#include "root/app_model.h"
#include "model/confirm_request.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/timeline/agent_answer_actions.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_answer_actions_ui_test {

// Makes the same mission for every test apart from its target, the pull request it was started on.
// With nullopt the mission has no such pull request, which changes where a push would go.
std::unique_ptr<Mission> mission(std::optional<MissionTarget> target)
{
    return std::make_unique<Mission>(Mission::Options{
        .prompt = QStringLiteral("Fix the login page"),
        .agent = Records::agent(QStringLiteral("claude")),
        .repo = Records::repo(QStringLiteral("octo/site")),
        .slug = QStringLiteral("fix-login"),
        .branch = QStringLiteral("mission/fix-login-3f2a"),
        .target = target,
    });
}

// One row of the push table: the mission's state, whether the page allows pushing, and the
// expected offer and label. The target flag and prURL are separate, since a mission may work on an
// existing pull request or have opened its own.
struct PushCase {
    const char* name;
    bool target;
    std::optional<QString> prURL;
    bool uncommitted;
    Mission::Status::Kind status;
    QStringList files;
    bool canPush;
    bool offered;
    QString label;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the struct's raw bytes.
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class AnswerPush : public ::testing::TestWithParam<PushCase> { };

TEST_P(AnswerPush, IsOfferedForAFinishedMissionsWorkTheUserMayPush)
{
    const PushCase& c = GetParam();
    // The 12 given here is the number that comes back in the label "push to #12".
    auto m = mission(
        c.target ? std::optional(MissionTarget{QStringLiteral("feature"), 12, {}, std::nullopt}) : std::nullopt);
    MissionAccess(m).setPrURL(c.prURL);
    MissionAccess(m).setUncommitted(c.uncommitted);
    MissionAccess(m).setStatus(Mission::Status::of(c.status));
    MissionAccess(m).setChangedFiles(c.files);
    EXPECT_EQ(AgentAnswerActions::offersPush(*m, c.canPush), c.offered);
    // The label is checked even where nothing is offered, so pushLabel must not depend on the
    // status, the files or canPush: the running mission still gives "push to #12".
    EXPECT_EQ(AgentAnswerActions::pushLabel(*m), c.label);
}

using Kind = Mission::Status::Kind;
const QString pr = QStringLiteral("https://github.com/octo/site/pull/3");
const QStringList files{QStringLiteral("a.c")};

// A push needs a finished mission, changed files and the page's permission. A mission's own pull
// request adds one condition: the two rows with pr differ only in uncommitted, and the offer goes
// away when there is no new work. The names become part of the test names, so GoogleTest requires
// them to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Missions, AnswerPush,
    ::testing::Values(
        PushCase{"onItsPullRequest", true, std::nullopt, false, Kind::done, files, true, true, "push to #12"},
        PushCase{
            "itsOwnPullRequestWithNewWork", false, pr, true, Kind::done, files, true, true, "push to its pull request"},
        PushCase{"itsOwnPullRequestAlreadyHoldsIt", false, pr, false, Kind::done, files, true, false,
            "push to its pull request"},
        PushCase{"noPullRequestYet", false, std::nullopt, false, Kind::done, files, true, true, "open pull request"},
        PushCase{"stillRunning", true, std::nullopt, false, Kind::running, files, true, false, "push to #12"},
        PushCase{"nothingChanged", true, std::nullopt, false, Kind::done, {}, true, false, "push to #12"},
        PushCase{"thePageForbidsIt", true, std::nullopt, false, Kind::done, files, false, false, "push to #12"}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// Clicking post leads to a confirmation and not straight to a post. The test leaves that question
// unanswered and records the posted answer on the mission itself, which is enough to turn the
// button into the "posted ✓" label.
TEST(AnswerPost, PostedAnswersSayPostedInsteadOfOfferingAgain)
{
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    auto m = mission(std::nullopt);
    const QString answer = QStringLiteral("  The cache stays on disk.\n");
    AgentAnswerActions actions(
        m.get(), model.agentPublish(), {.answer = answer, .item = Records::pull("octo/site", 3)});
    actions.show();
    EXPECT_FALSE(actions.postButton()->isHidden());
    actions.postButton()->click();
    // Fatal, because the next lines dereference the confirmation.
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(model.overlays().confirm()->title, QStringLiteral("Post claude's answer to #3?"));
    EXPECT_EQ(model.overlays().confirm()->confirm, QStringLiteral("post"));
    // The mission remembers a posted answer by its snippet, so the text passed here has to be the
    // same raw answer the widget was given, with its outer spaces and line break.
    m->addPosted(AgentPublish::snippet(answer));
    // The change must be settled before the widget is asked again.
    settleChanges();
    EXPECT_TRUE(actions.postButton()->isHidden());
    const QList<QLabel*> labels = actions.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
        [](const QLabel* label) { return label->text() == QStringLiteral("posted ✓") && !label->isHidden(); }));
}

// One row of the diff table. The tip is compared only when the diff is offered, so the refused
// rows leave it empty.
struct DiffCase {
    const char* name;
    bool last;
    Mission::Status::Kind status;
    QStringList files;
    bool offered;
    QString tip;
};

// The diff is offered under the latest run's answer once the mission stopped
// with changes; an earlier answer keeps only its post action.
TEST(AnswerDiff, IsOfferedUnderTheLatestAnswerOfAStoppedMissionWithChanges)
{
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    const QStringList three{QStringLiteral("a.c"), QStringLiteral("b.c"), QStringLiteral("c.c")};
    // A failed mission counts as stopped just as a done one does. The tip follows the number of
    // files: "1 file changed", but "3 files changed".
    const QList<DiffCase> cases{
        {"one file", true, Kind::done, files, true, "1 file changed on this computer"},
        {"three files", true, Kind::failed, three, true, "3 files changed on this computer"},
        {"still running", true, Kind::running, files, false, {}},
        {"preparing", true, Kind::preparing, files, false, {}},
        {"nothing changed", true, Kind::done, {}, false, {}},
        {"an earlier answer", false, Kind::done, files, false, {}},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh mission for each row keeps the status and files of one case out of the next; the
        // model is shared by them all.
        auto m = mission(MissionTarget{QStringLiteral("feature"), 12, {}, std::nullopt});
        MissionAccess(m).setStatus(Mission::Status::of(c.status));
        MissionAccess(m).setChangedFiles(c.files);
        int toggles = 0;
        AgentAnswerActions actions(m.get(), model.agentPublish(),
            {.answer = QStringLiteral("Done."),
                .item = Records::pull("octo/site", 3),
                .last = c.last,
                .canPush = true,
                .toggleDiff = [&toggles] { ++toggles; }});
        // isVisible() is true only when the parents are shown too, so the row has to be on screen
        // before the buttons are asked.
        actions.show();
        EXPECT_EQ(actions.diffButton()->isVisible(), c.offered);
        EXPECT_FALSE(actions.postButton()->isHidden());
        if (!c.offered) {
            // canPush is true in every row, so a hidden push button comes from the mission or from
            // the answer's place. In the "an earlier answer" row the mission is done and has
            // changes, and last = false alone hides both buttons, while post stays.
            EXPECT_FALSE(actions.pushButton()->isVisible());
            continue;
        }
        EXPECT_EQ(actions.diffButton()->text(), QStringLiteral("view diff"));
        const TipHover* tip = actions.diffButton()->findChild<TipHover*>();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), c.tip);
        actions.diffButton()->click();
        EXPECT_EQ(toggles, 1);
        // The click reports through toggleDiff, and the owner answers with setDiffShown, which is
        // what the label is checked against.
        actions.setDiffShown(true);
        EXPECT_EQ(actions.diffButton()->text(), QStringLiteral("hide diff"));
    }
}

// A screen reader reads each action by the words it shows, the tip after them.
TEST(AnswerActions, AreReadByTheirLabelsWithTheTipAsTheirDescription)
{
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    auto m = mission(MissionTarget{QStringLiteral("feature"), 12, {}, std::nullopt});
    MissionAccess(m).setStatus(Mission::Status::of(Kind::done));
    MissionAccess(m).setChangedFiles(files);
    AgentAnswerActions actions(m.get(), model.agentPublish(),
        {.answer = QStringLiteral("Done."), .item = Records::pull("octo/site", 3), .last = true, .canPush = true});
    actions.show();
    // Reads one accessible text of a button. Without an interface it gives an empty string, so the
    // comparison fails with a message instead of a null dereference.
    const auto read = [](QWidget* button, QAccessible::Text what) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        return face ? face->text(what) : QString();
    };
    // The name is the visible label and the description is the tip, so the two must not be swapped
    // or merged: "push to #12" is read first and "Asks first" after it.
    const struct {
        StyledButton* button;
        QString name;
        QString description;
    } cases[]{
        {actions.diffButton(), QStringLiteral("view diff"), QStringLiteral("1 file changed on this computer")},
        {actions.pushButton(), QStringLiteral("push to #12"), QStringLiteral("Asks first")},
        {actions.postButton(), QStringLiteral("post to thread ↗"), QStringLiteral("Post it as your comment")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(c.button->isVisible());
        EXPECT_EQ(read(c.button, QAccessible::Name), c.name);
        EXPECT_EQ(read(c.button, QAccessible::Description), c.description);
    }
    // The accessible name has to follow the label when it changes, or a reader would still
    // announce "view diff" over an open diff.
    actions.setDiffShown(true);
    EXPECT_EQ(read(actions.diffButton(), QAccessible::Name), QStringLiteral("hide diff"));
}

} // namespace agent_answer_actions_ui_test
} // namespace
