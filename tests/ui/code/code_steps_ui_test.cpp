/*
 * Checks how a slice of a mission's log is turned into rows of plain sentences, and what surrounds
 * them: the fold for older steps, the progress line, the live row with its follow button, and the
 * approval row. A CodeSteps gets its lines from the caller through the constructor or setLines,
 * together with a flag that says whether they belong to the newest question. The mission's status
 * reaches it without a call, so the tests wait for that. A stored setting swaps the sentences for
 * the command view.
 */
#include "ui/code/code_steps.h"

#include "agents/mission.h"
#include "batches/batches.h"
#include "missions/mission_list.h"
#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "model/navigation.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/kit/plain_button.h"
#include "ui/timeline/approval_row.h"

#include <QTest>
#include <QVBoxLayout>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_steps_ui_test {

using Kind = MissionLine::Kind;
using Status = Mission::Status::Kind;

const QString showCommandsKey = QStringLiteral("code.showCommands");

// FreshStoredState is the first base, so it is set up before the test and its members and is torn
// down after them. The model therefore lives entirely within the fresh stored state.
class CodeStepsTest : private FreshStoredState, public ::testing::Test {
protected:
    CodeStepsTest()
    {
        // Starts from the sentence view, with no commands allowed earlier for octo/site that could
        // affect the approval row.
        Defaults::shared().remove(showCommandsKey);
        Defaults::shared().remove(QStringLiteral("allowedCommands.octo/site"));
    }
    // The command-view test writes this setting, so it is removed again before the next test.
    ~CodeStepsTest() override { Defaults::shared().remove(showCommandsKey); }

    // A code mission of octo/site in the given state, its log empty.
    Mission* mission(Status status)
    {
        // The mission list is passed as the parent, so the tests do not delete the mission. Unlike
        // a mission in use, it gets no entry through setMissions.
        auto* made = new Mission(
            Mission::Options{
                .prompt = QStringLiteral("What does the login do?"),
                .agent = Agent::find(QStringLiteral("claude")).value(),
                .repo = Records::repo(QStringLiteral("octo/site")),
                .slug = QStringLiteral("what-does"),
                .branch = QStringLiteral("mission/what-does-3f2a"),
                .codeSession = true,
                .clock = &clock,
            },
            &model.missions());
        MissionAccess(made).setStatus(Mission::Status::of(status));
        MissionAccess(made).setWorktree(QStringLiteral("/tmp/missions/octo/site/mission-what-does-3f2a"));
        return made;
    }

    // The time stays empty, as no test here reads it. A given plain text replaces the sentence
    // that would be made from the command: "read src/login.js" then shows as "Read a file".
    static MissionLine line(Kind kind, const QString& text, std::optional<QString> plain = std::nullopt)
    {
        return {QUuid::createUuid(), {}, text, kind, std::move(plain)};
    }

    // `count` steps "bash step 1" … as run by the agent.
    static QList<MissionLine> stepLines(int count)
    {
        QList<MissionLine> lines;
        for (int i = 1; i <= count; ++i)
            lines.append(line(Kind::step, QStringLiteral("bash step %1").arg(i)));
        return lines;
    }

    // The height is taken once from the lines given here; later calls to setLines do not resize
    // the view.
    std::unique_ptr<CodeSteps> view(Mission* mission, const QList<MissionLine>& lines, bool last)
    {
        auto made = std::make_unique<CodeSteps>(*mission, lines, last, services);
        made->resize(640, made->sizeHint().height());
        made->show();
        return made;
    }

    // The services are made from the model and the model from the clock, so these three must keep
    // their order.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    CodeServices services{model.session(), model.repositories(), model.navigation(), model.overlays(), model.opener(),
        model.attention(), model.codeAsks(), model.missions(), model.agentHelp(), model.agentPublish(),
        model.featureGate(), model.clock(), model.batches(), model.newRelease(), model.inbox(), model.actionsTabs()};
};

TEST_F(CodeStepsTest, RowsCarryTheirMarksAndWhatFollowedThem)
{
    Mission* done = mission(Status::done);
    // Eight lines become four rows. The start announcement gets no row, and an output is attached
    // to the step before it: "bash npm test" and "12 passing" join into one row. An error output
    // turns the tick into a cross, except the one that asks for approval, which becomes "!" with
    // "needs your OK". The line counts after the edited path are dropped.
    const QList<MissionLine> lines{
        line(Kind::step, QStringLiteral("Claude Code started \u00b7 model opus")),
        line(Kind::step, QStringLiteral("read src/login.js"), QStringLiteral("Read a file")),
        line(Kind::step, QStringLiteral("bash npm test")),
        line(Kind::output, QStringLiteral("12 passing")),
        line(Kind::step, QStringLiteral("edit src/login.js +3 \u22121")),
        line(Kind::outputError, QStringLiteral("write failed")),
        line(Kind::step, QStringLiteral("bash npm publish")),
        line(Kind::outputError, QStringLiteral("This command requires approval")),
    };
    const auto steps = view(done, lines, true);
    EXPECT_EQ(steps->shownRows(),
        (QStringList{"\u2713 Read a file", "\u2713 Ran npm test \u00b7 12 passing",
            "\u2715 Edit src/login.js \u00b7 write failed", "! Ran npm publish \u00b7 needs your OK"}));
    EXPECT_EQ(steps->foldText(), QString()) << "four steps need no fold";
    EXPECT_EQ(steps->progressText(), QString());
    ASSERT_NE(steps->approvalRow(), nullptr) << "the newest question offers the refused command";
    // Only the start of the message is compared, so the wording after the command is left free.
    EXPECT_TRUE(steps->approvalRow()->message().startsWith(QStringLiteral("claude needs your OK to run npm publish")))
        << steps->approvalRow()->message().toStdString();

    // An older question shows neither the approval row nor anything live.
    steps->setLines(lines, false);
    EXPECT_EQ(steps->approvalRow(), nullptr);
}

TEST_F(CodeStepsTest, OlderStepsFoldAwayUntilOpened)
{
    Mission* done = mission(Status::done);
    const auto four = view(done, stepLines(4), true);
    EXPECT_EQ(four->shownRows().size(), 4);
    EXPECT_EQ(four->foldText(), QString());

    // Four rows stay visible. Of five steps the first is folded away, leaving steps 2 to 5 and "1
    // earlier step".
    const auto five = view(done, stepLines(5), true);
    EXPECT_EQ(five->foldText(), QStringLiteral("1 earlier step"));
    EXPECT_EQ(five->shownRows(),
        (QStringList{"\u2713 Ran step 2", "\u2713 Ran step 3", "\u2713 Ran step 4", "\u2713 Ran step 5"}));
    QTest::mouseClick(five->foldButton(), Qt::LeftButton);
    EXPECT_EQ(five->shownRows().size(), 5);
    EXPECT_EQ(five->shownRows().first(), QStringLiteral("\u2713 Ran step 1"));
    EXPECT_EQ(five->foldText(), QString()) << "the fold does not close again";

    // The log grows: the opened view keeps every step.
    five->setLines(stepLines(7), true);
    EXPECT_EQ(five->shownRows().size(), 7);
}

TEST_F(CodeStepsTest, TheLiveStepCountsEveryStepAndLeadsToTheMission)
{
    Mission* running = mission(Status::running);
    const auto steps = view(running, stepLines(9), true);
    // Nine steps minus the four visible ones leave five folded. The live row still says "step 9",
    // as it counts the folded steps too.
    EXPECT_EQ(steps->foldText(), QStringLiteral("5 earlier steps"));
    const QStringList rows = steps->shownRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.last(), QStringLiteral("spinner Ran step 9 \u00b7 step 9"));
    EXPECT_EQ(rows.first(), QStringLiteral("\u2713 Ran step 6")) << "only the last row is live";

    // Puts the missions section on another pane with the new-batch form open, so the click has to
    // undo both. Otherwise the checks below could pass without the button doing anything.
    model.missions().setMissionsPane(MissionsPane::batches);
    model.batches().setNewBatch(true);
    ASSERT_NE(steps->followButton(), nullptr);
    QTest::mouseClick(steps->followButton(), Qt::LeftButton);
    EXPECT_EQ(model.missions().selectedMission(), running->id());
    EXPECT_EQ(model.missions().missionsPane(), MissionsPane::missions);
    EXPECT_FALSE(model.batches().newBatch()) << "the new-batch form gives way to the mission";
    EXPECT_EQ(model.navigation().section(), AppSection::missions);

    // Not the newest question: nothing live, whatever the mission does.
    steps->setLines(stepLines(9), false);
    EXPECT_EQ(steps->shownRows().last(), QStringLiteral("\u2713 Ran step 9"));
    EXPECT_EQ(steps->followButton(), nullptr);
}

TEST_F(CodeStepsTest, TheProgressLineWaitsForTheFirstStep)
{
    // One combination of status, lines and flag with its progress text. An empty text means that
    // no progress line is shown.
    struct Case {
        const char* name;
        Status status;
        QList<MissionLine> lines;
        bool last;
        QString progress;
    };
    // The first three are of the step kind but only announce something, and the output has no step
    // to attach to. None of them may make a row or end the wait for the first step.
    const QList<MissionLine> announcements{
        line(Kind::step, QStringLiteral("Claude Code started \u00b7 model opus")),
        line(Kind::step, QStringLiteral("Codex is planning")),
        line(Kind::step, QStringLiteral("working copy ready at ~/missions/site")),
        line(Kind::output, QStringLiteral("an output before any step")),
    };
    // A progress line needs a mission that is not over and the newest question. The third case is
    // running but old, the fourth is newest but done, and both stay without one.
    const Case cases[] = {
        {"preparing", Status::preparing, {}, true, QStringLiteral("Getting a copy of the repository ready")},
        {"running, only announcements", Status::running, announcements, true, QStringLiteral("Reading the question")},
        {"an older question", Status::running, {}, false, QString()},
        {"over without a step", Status::done, {}, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto steps = view(mission(c.status), c.lines, c.last);
        EXPECT_EQ(steps->progressText(), c.progress);
        EXPECT_TRUE(steps->shownRows().isEmpty());
        EXPECT_EQ(steps->approvalRow(), nullptr);
    }
}

TEST_F(CodeStepsTest, FollowsTheMissionsLogAndStatus)
{
    Mission* live = mission(Status::preparing);
    const auto steps = view(live, live->log(), true);
    EXPECT_EQ(steps->progressText(), QStringLiteral("Getting a copy of the repository ready"));

    MissionAccess(live).setStatus(Mission::Status::of(Status::running));
    // A change of status reaches the view later, so it is waited for, while setLines below takes
    // effect before it returns.
    ASSERT_TRUE(waitUntil([&] { return steps->progressText() == QStringLiteral("Reading the question"); }));

    live->addLine(QStringLiteral("bash npm test"), Kind::step);
    // addLine alone changes only the mission's log; the view works on the slice it was given, so
    // the test hands it the grown one.
    steps->setLines(live->log(), true);
    EXPECT_EQ(steps->shownRows(), QStringList{"spinner Ran npm test \u00b7 step 1"});
    EXPECT_EQ(steps->progressText(), QString());
    live->addLine(QStringLiteral("12 passing"), Kind::output);
    live->addLine(QStringLiteral("read README.md"), Kind::step);
    steps->setLines(live->log(), true);
    // The second step ends the first one's turn as the live row: its spinner becomes a tick and
    // its output takes the place of the step count.
    EXPECT_EQ(steps->shownRows(),
        (QStringList{"\u2713 Ran npm test \u00b7 12 passing", "spinner Read README.md \u00b7 step 2"}));

    // The run ends: the spinner goes without a new slice of the log.
    MissionAccess(live).setStatus(Mission::Status::of(Status::done));
    ASSERT_TRUE(waitUntil([&] { return steps->shownRows().last() == QStringLiteral("\u2713 Read README.md"); }));
}

TEST_F(CodeStepsTest, ShowingCommandsSwapsTheSentencesForTheCommandView)
{
    Mission* running = mission(Status::running);
    const auto steps = view(running, stepLines(6), true);
    ASSERT_EQ(steps->workBlock(), nullptr);
    // The view reacts within the call to set, so the checks follow directly without waiting.
    Defaults::shared().set(showCommandsKey, true);
    ASSERT_NE(steps->workBlock(), nullptr);
    EXPECT_TRUE(steps->shownRows().isEmpty());
    EXPECT_EQ(steps->foldText(), QString());
    EXPECT_EQ(steps->progressText(), QString());
    EXPECT_EQ(steps->followButton(), nullptr);

    Defaults::shared().set(showCommandsKey, false);
    EXPECT_EQ(steps->workBlock(), nullptr);
    // Back in the sentence view, six steps show as the last four again, with the first two folded.
    EXPECT_EQ(steps->shownRows().size(), 4);
}

TEST_F(CodeStepsTest, Snapshot)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setSpacing(18);
    // The column makes the added widgets children of the page, which deletes them at the end of
    // the test, while the model and services they use are still there.
    column->addWidget(new CodeSteps(*mission(Status::preparing), {}, true, services));
    column->addWidget(new CodeSteps(*mission(Status::done),
        {line(Kind::step, QStringLiteral("read src/login.js"), QStringLiteral("Read a file")),
            line(Kind::step, QStringLiteral("bash npm test")), line(Kind::output, QStringLiteral("12 passing")),
            line(Kind::step, QStringLiteral("edit src/login.js +3 \u22121")),
            line(Kind::outputError, QStringLiteral("write failed: the file is read-only")),
            line(Kind::step, QStringLiteral("bash npm publish")),
            line(Kind::outputError, QStringLiteral("This command requires approval"))},
        true, services));
    column->addWidget(new CodeSteps(*mission(Status::running), stepLines(9), true, services));
    // Takes up spare height, so the three views keep their own heights instead of being stretched.
    column->addStretch(1);
    page.resize(640, page.sizeHint().height());
    page.show();
    saveSnapshot(page, QStringLiteral("code"), QStringLiteral("steps"));
}

}
}
