/*
 * Drives a ComposerState through a real AppModel and checks what it offers, says and refuses for a
 * mission about to be written or continued. The fixture fills the model with fixed repositories,
 * agents and missions; a test then changes navigation, composer, agents or stored defaults and
 * makes a state for the sheet, the panel or a mission. A state answers from the shared model, so a
 * change made after its construction shows in its next answer. Stored defaults outlive a test, so
 * the fixture removes the keys used here before each one.
 */
#include "agents/agent_args.h"
#include "agents/model_names.h"
#include "missioncomposer/composer_state.h"
#include "missioncomposer/mission_composer.h"
#include "support/missions_support.h"
#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "model/section_gate.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

// Nothing here starts a process: sends that would start a run are refused or
// held back by the quotes card; runs are in the integration tests.

using namespace missions_support;

namespace {
// Its own names, apart from the files compiled with it.
namespace composer_state_test {

using Kind = Mission::Status::Kind;
using Place = ComposerState::Place;

using Records::site;

// A switch source with a fixed list of keys that are off, for the feature gate. hasRead is true
// from the start, so the list counts as known, and note gives no text, so a refusal has to use
// wording of its own. The gate is given a pointer to it, so it has to live for as long as it is
// set there.
class OffSwitches final : public SectionSwitches {
public:
    explicit OffSwitches(QStringList off)
        : m_off(std::move(off))
    {
    }
    bool hasRead() const override { return true; }
    bool isKeyOff(const QString& key) const override { return m_off.contains(key); }
    std::optional<QString> note(const QString&) const override { return std::nullopt; }

private:
    QStringList m_off;
};

// Googletest builds a new fixture for each test, so the model, the clock and the mission list
// start over each time. The missions file and the defaults lie outside the fixture, which is why
// the constructor clears them by hand.
class ComposerStateTest : public ::testing::Test {
protected:
    // The members, the model among them, are already built when this body runs. The missions file
    // is emptied before load, so the list starts empty, and a test may count its own missions from
    // zero.
    ComposerStateTest()
    {
        clearMissionsFile();
        // Removed before the test and not after it, so a test that stops early at an ASSERT can't
        // pass its plan-first setting, agent arguments, model or spending cap on to the next one.
        for (const char* key : {"missionPlanFirst.octo/site", "missionPlanFirst.octo/docs", "agentArgs.claude",
                 "agentArgs.aider", "missionModel.octo/site.claude", "missionModelsRecent.claude", "missionCap"})
            Defaults::shared().remove(QString::fromLatin1(key));
        model.repositories().setRepos({Records::repo(site), Records::repo(QStringLiteral("octo/docs"))});
        model.session().setMe(Records::user(QStringLiteral("Me")));
        model.missions().setAgents({Records::agent("claude"), Records::agent("codex"), Records::agent("aider")});
        // The chosen agent for the tests that don't pick one. Claude Code takes a message while it
        // runs and asks before commands; the tests switch to codex for queueing and to aider for
        // an agent that runs commands.
        model.missions().setAgentID(QStringLiteral("claude"));
        finish(model.missions().load());
    }
    ~ComposerStateTest() override { clearMissionsFile(); }

    // Hands over the parts of the fixture's one model, in the order ComposerServices expects them.
    // States made from it share those parts, so one test can hold several states that see the same
    // composer and missions.
    ComposerServices services()
    {
        return {model.session(), model.repositories(), model.navigation(), model.missions(), model.composer(),
            model.overlays(), model.featureGate()};
    }
    // The mission is given for Place::mission alone; the panel and the sheet learn which mission
    // they continue from the model's composer. Tests that need an answer without an earlier pick
    // or text make a new state with this instead of reusing one.
    std::unique_ptr<ComposerState> composer(Place place, Mission* mission = nullptr)
    {
        return std::make_unique<ComposerState>(services(), place, Records::repo(site), mission);
    }
    // Adds the mission to the model and then forces its status through MissionAccess. No run is
    // started, so a running mission here has no agent process behind it, and a message sent to it
    // ends up in its queue.
    Mission* missionWith(
        Kind status, const QString& prompt = QStringLiteral("Fix the login page"), const char* agent = "claude")
    {
        Mission* mission = addMissionTo(model, prompt, QLatin1String(agent));
        MissionAccess(mission).setStatus(Mission::Status::of(status));
        return mission;
    }
    // A plan is ready when a done mission was planning and has a plan text; the status counts too.
    // Set to stopped, the same mission drops out of the start choices, and back at done it returns
    // as one whose plan can be changed.
    Mission* planReadyMission(const QString& prompt)
    {
        Mission* mission = missionWith(Kind::done, prompt);
        MissionAccess(mission).setPlanning(true);
        MissionAccess(mission).setPlan(QStringLiteral("1. Do it"));
        return mission;
    }
    // Sets the section to the inbox as well, so a test that wants another section must set it
    // after this call. The head branch and the fork flag matter for pull requests; an issue is
    // offered without a head.
    void showOnScreen(const Conversation& item, std::optional<QString> head = std::nullopt, bool fork = false)
    {
        model.navigation().setSection(AppSection::inbox);
        model.navigation().setOnScreen(Navigation::OnScreen{Records::repo(site), item, std::move(head), fork});
    }
    static QStringList ids(const QList<MissionStart>& starts)
    {
        QStringList out;
        for (const MissionStart& start : starts)
            out.append(start.id);
        return out;
    }

    // Declared first, so it is in place before the model is built and goes away after it.
    FreshStoredState fresh;
    ManualClock clock;
    // Must stay below the clock: its initializer takes the clock's address, and members are
    // destroyed in reverse order, so the model is gone before the clock it points to.
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

// Builds an issue record of the site repository and turns it into a pull request by the flag
// alone. The author decides whether the text counts as quoted from someone else, and the state
// whether it is offered.
Conversation item(
    qint64 number, const QString& author, bool isPR = false, const QString& state = QStringLiteral("open"))
{
    Conversation made = Records::issue(site, number);
    made.author = author;
    made.isPR = isPR;
    made.state = state;
    made.title = QStringLiteral("Login crashes");
    return made;
}

// The item is offered when the section is the inbox, it is open and its repository is the
// composer's; a pull request also needs a known head and must not come from a fork. An offered
// issue becomes the default choice, while for a pull request the default stays "fresh". Quotes
// name the issue's author unless that is the signed-in user: the session is "Me", so "me" gives
// none and "Hubot" gives "@Hubot".
TEST_F(ComposerStateTest, TheItemOnScreenIsAStartChoiceWhenOpenInTheInboxAndOfTheChosenRepository)
{
    const struct {
        const char* name;
        Conversation shown;
        std::optional<QString> head;
        bool fork;
        AppSection section;
        std::optional<QString> composerRepo;
        QStringList ids;
        QString chosen;
        std::optional<QString> quotes;
    } cases[] = {
        {"an issue by someone else", item(7, "Hubot"), {}, false, AppSection::inbox, {}, {"issue-octo/site#7", "fresh"},
            "issue-octo/site#7", QStringLiteral("@Hubot")},
        {"an issue of my own, in any case", item(7, "me"), {}, false, AppSection::inbox, {},
            {"issue-octo/site#7", "fresh"}, "issue-octo/site#7", std::nullopt},
        {"a pull request is listed, not chosen", item(8, "hubot", true), QStringLiteral("fix-login"), false,
            AppSection::inbox, {}, {"pr-octo/site#8", "fresh"}, "fresh", std::nullopt},
        {"a fork's pull request", item(8, "hubot", true), QStringLiteral("fix-login"), true, AppSection::inbox, {},
            {"fresh"}, "fresh", std::nullopt},
        {"a pull request without its head", item(8, "hubot", true), {}, false, AppSection::inbox, {}, {"fresh"},
            "fresh", std::nullopt},
        {"a closed issue", item(7, "hubot", false, "closed"), {}, false, AppSection::inbox, {}, {"fresh"}, "fresh",
            std::nullopt},
        {"outside the inbox", item(7, "hubot"), {}, false, AppSection::missions, {}, {"fresh"}, "fresh", std::nullopt},
        {"another repository chosen", item(7, "hubot"), {}, false, AppSection::inbox, QStringLiteral("octo/docs"),
            {"fresh"}, "fresh", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showOnScreen(c.shown, c.head, c.fork);
        // After showOnScreen, which has just set the inbox; the other way round, the case outside
        // the inbox would test nothing.
        model.navigation().setSection(c.section);
        // Without a composer repository the one given to the state, octo/site, counts. With
        // octo/docs chosen, the item of octo/site on screen no longer fits and only "fresh" is
        // left.
        model.composer().setRepo(c.composerRepo ? std::optional<GHRepo>(Records::repo(*c.composerRepo)) : std::nullopt);
        const auto state = composer(Place::sheet);
        EXPECT_EQ(ids(state->starts()), c.ids);
        EXPECT_EQ(state->chosenStart().id, c.chosen);
        EXPECT_EQ(state->chosenStart().quotes, c.quotes);
    }
}

// Both a pull request target and an issue are set, and the target wins: one preset stands before
// "fresh", and neither the issue preset nor the item on screen is listed beside it. The quotes set
// on the composer go with the preset.
TEST_F(ComposerStateTest, PresetsComeFirstAndReplaceTheItemOnScreen)
{
    showOnScreen(item(7, "hubot"));
    model.composer().setTarget(MissionComposer::Target{Records::repo(site), MissionTarget{"fix-login", 42, {}, {}}});
    model.composer().setIssue(MissionComposer::Issue{Records::repo(site), 7});
    model.composer().setQuotes(QStringLiteral("@hubot"));
    const auto state = composer(Place::sheet);
    // A pick that differs from the default, so that losing it in buildPresets can be seen: the
    // choice then falls back to the first preset.
    state->setStartID(QStringLiteral("fresh"));
    state->buildPresets();
    EXPECT_EQ(ids(state->starts()), (QStringList{"preset-pr", "fresh"}));
    const MissionStart chosen = state->chosenStart();
    EXPECT_EQ(chosen.id, QStringLiteral("preset-pr")) << "building the presets forgets the pick";
    EXPECT_EQ(chosen.title, QStringLiteral("#42 site"));
    EXPECT_EQ(chosen.tip, QStringLiteral("Pushes to fix-login"));
    EXPECT_EQ(chosen.quotes, QStringLiteral("@hubot"));
    EXPECT_EQ(ComposerState::placeholder(chosen), QStringLiteral("what to do on #42"));

    // An issue preset needs the issue among the shown repository's conversations.
    model.composer().setTarget(std::nullopt);
    state->buildPresets();
    EXPECT_EQ(ids(state->starts()), (QStringList{"issue-octo/site#7", "fresh"})) << "no preset: the item on screen";
    // The issue is now both on screen and a preset, and it is listed once, as the preset. The
    // presets have to be built again, as they were last built when the issue wasn't among the
    // conversations.
    model.repositories().setConversations({item(7, "hubot")});
    state->buildPresets();
    EXPECT_EQ(ids(state->starts()), (QStringList{"preset-issue", "fresh"}));
    EXPECT_EQ(ComposerState::placeholder(state->chosenStart()), QStringLiteral("describe the outcome"));
}

// Seven missions compete for three places before "fresh". A ready plan comes first, then running
// missions, then those to review; inside a group they keep the order in which they were added. At
// first the plan and the two running ones fill the places, so the failed one and the one with
// changes don't show.
TEST_F(ComposerStateTest, OnlyThreeMissionsThatAreNotDoneAreOfferedWaitingOnYouFirst)
{
    missionWith(Kind::stopped, QStringLiteral("Stopped one"));
    Mission* running = missionWith(Kind::running, QStringLiteral("\n\nRunning one\nmore"));
    Mission* failed = missionWith(Kind::failed, QStringLiteral("Failed one"));
    Mission* review = missionWith(Kind::done, QStringLiteral("Review one"));
    // The changed file gives this finished mission something to review, which lets it into the
    // list once places are free.
    MissionAccess(review).setChangedFiles({QStringLiteral("a.txt")});
    missionWith(Kind::done, QStringLiteral("No changes"));
    Mission* plan = planReadyMission(QStringLiteral("Plan one"));
    Mission* queued = missionWith(Kind::running, QStringLiteral("Codex one"), "codex");

    const auto state = composer(Place::sheet);
    const QList<MissionStart> starts = state->starts();
    // QUuid prints lower case hex digits, and the ids of the start choices use upper case, hence
    // toUpper.
    const auto idOf = [](const Mission* m) {
        return QStringLiteral("mission-") + m->id().toString(QUuid::WithoutBraces).toUpper();
    };
    EXPECT_EQ(ids(starts), (QStringList{idOf(plan), idOf(running), idOf(queued), "fresh"}));
    EXPECT_EQ(starts[0].glyph, QStringLiteral("◆"));
    EXPECT_EQ(starts[0].action, QStringLiteral("plan ready · change it"));
    EXPECT_EQ(starts[1].glyph, QStringLiteral("●"));
    EXPECT_EQ(starts[1].title, QStringLiteral("Running one")) << "the first line with text";
    EXPECT_EQ(starts[1].action, QStringLiteral("running · message it"));
    EXPECT_EQ(starts[2].action, QStringLiteral("running · queue a message"));
    EXPECT_EQ(starts[1].tip, QStringLiteral("site · mission/slug-0000"));
    EXPECT_EQ(starts[3].title, QStringLiteral("nothing, a new branch from main"));
    EXPECT_EQ(state->chosenStart().id, QStringLiteral("fresh"));

    // Two of the three places become free: a stopped plan and a published mission are not offered.
    // The queued one moves to the top, and the failed and the finished one fill the rest, both
    // worded as something to review.
    MissionAccess(plan).setStatus(Mission::Status::of(Kind::stopped));
    MissionAccess(running).setStatus(Mission::Status::of(Kind::published));
    const QList<MissionStart> later = state->starts();
    EXPECT_EQ(ids(later), (QStringList{idOf(queued), idOf(failed), idOf(review), "fresh"}));
    EXPECT_EQ(later[1].glyph, QStringLiteral("✓"));
    EXPECT_EQ(later[1].action, QStringLiteral("to review · follow up"));

    const struct {
        const Mission* mission;
        const char* placeholder;
        const char* run;
    } labels[] = {{plan, "what to change in the plan", "Continue"}, {queued, "a message for Codex", "Queue"},
        {failed, "follow up: what next?", "Continue"}};
    // The plan has to be offered again before the loop picks it, since a pick that isn't among the
    // choices falls back to the default. The three places are then the plan, the queued and the
    // failed mission, just the ones in the table.
    MissionAccess(plan).setStatus(Mission::Status::of(Kind::done));
    for (const auto& c : labels) {
        state->setStartID(idOf(c.mission));
        EXPECT_EQ(ComposerState::placeholder(state->chosenStart()), QString::fromUtf8(c.placeholder));
        EXPECT_EQ(state->runLabel(), QString::fromUtf8(c.run));
    }
}

// The choices are A, B and "fresh", with "fresh" chosen at the start. Down stays at index 2; three
// steps up go 2, 1, 0 and stay at 0, without wrapping round. An unknown id counts as the default,
// so one step up from it lands on index 1.
TEST_F(ComposerStateTest, TheArrowKeysMoveTheChoiceAndStopAtTheEnds)
{
    Mission* a = missionWith(Kind::running, QStringLiteral("A"));
    missionWith(Kind::running, QStringLiteral("B"));
    const auto state = composer(Place::sheet);
    const QStringList all = ids(state->starts());
    ASSERT_EQ(all.size(), 3);
    state->moveChoice(+1);
    EXPECT_EQ(state->startID(), all[2]) << "the fresh choice, last, stays";
    state->moveChoice(-1);
    state->moveChoice(-1);
    state->moveChoice(-1);
    EXPECT_EQ(state->startID(), all[0]);
    state->setStartID(QStringLiteral("gone"));
    state->moveChoice(-1);
    EXPECT_EQ(state->startID(), all[1]) << "from the default (fresh) one up";
    Q_UNUSED(a);
}

// A send needs an installed agent and text that isn't just whitespace. Empty text passes in one
// case, the sheet with an item attached and no mission being continued: there the item is the
// brief. The panel doesn't accept that, and while a mission is continued the text has to be
// written.
TEST_F(ComposerStateTest, WhenASendCanGo)
{
    Mission* done = missionWith(Kind::done);
    const struct {
        const char* name;
        Place place;
        const char* text;
        bool attached;
        bool continuing;
        bool agents;
        bool canSend;
    } cases[] = {
        {"text", Place::panel, "Fix it", false, false, true, true},
        {"blanks and line breaks", Place::panel, " \n\t", false, false, true, false},
        {"no agent", Place::panel, "Fix it", false, false, false, false},
        {"attached, empty, in the sheet", Place::sheet, "", true, false, true, true},
        {"attached, empty, in the panel", Place::panel, "", true, false, true, false},
        {"attached, empty, continuing, in the sheet", Place::sheet, "", true, true, true, false},
        {"text, continuing, in the sheet", Place::sheet, "Go on", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Agents, attachment and continued mission live in the shared model, so each case sets the
        // three of them, the empty ones too; otherwise a case would inherit from the one before.
        model.missions().setAgents(c.agents ? QList<Agent>{Records::agent("claude")} : QList<Agent>{});
        model.composer().setAttached(c.attached ? std::optional<Conversation>(item(7, "hubot")) : std::nullopt);
        model.composer().setContinuing(c.continuing ? std::optional<QUuid>(done->id()) : std::nullopt);
        const auto state = composer(c.place);
        state->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(state->canSend(), c.canSend);
    }
}

// The status and the agent decide first: a running mission gets "Send" with Claude Code and
// "Queue" with Codex, even with plan first on. For a finished mission or a new one, plan first
// turns the label into "Plan". The hint also depends on the place, as the done mission shows under
// itself and in the panel. The key hint says "send" for an existing mission and "run" or "plan"
// for a new one.
TEST_F(ComposerStateTest, LabelsTipsAndHintsFollowTheMissionAndPlanFirst)
{
    Mission* steerable = missionWith(Kind::running);
    Mission* queued = missionWith(Kind::running, QStringLiteral("Q"), "codex");
    Mission* plan = planReadyMission(QStringLiteral("P"));
    Mission* done = missionWith(Kind::done);
    const struct {
        const char* name;
        Place place;
        Mission* mission;
        bool planOn;
        const char* label;
        const char* tip;
        const char* pill;
        const char* hint;
        const char* keys;
    } cases[] = {
        {"running, steerable", Place::mission, steerable, false, "Send →", "Send it to Claude Code now", "send",
            "Tell Claude Code something while it works.", "Ctrl↵ send"},
        {"running, not steerable", Place::mission, queued, true, "Queue →", "Send it when this run ends", "queue",
            "Waits until this run ends, then goes as a follow-up.", "Ctrl↵ send"},
        {"plan ready", Place::mission, plan, false, "Continue →", "Send the follow-up", "continue",
            "Say what to change, for a new plan.", "Ctrl↵ send"},
        {"plan ready, plan first", Place::mission, plan, true, "Plan →", "Ask for a plan first", "plan",
            "Say what to change, for a new plan.", "Ctrl↵ send"},
        {"done, under it", Place::mission, done, false, "Continue →", "Send the follow-up", "continue",
            "Follow up: what next?", "Ctrl↵ send"},
        {"done, in the panel", Place::panel, done, false, "Continue →", "Send the follow-up", "continue", "What next?",
            "Ctrl↵ send"},
        {"new, in the panel", Place::panel, nullptr, false, "Run mission →", "Run mission", "run mission",
            "Describe the outcome.", "Ctrl↵ run"},
        {"new, plan first", Place::panel, nullptr, true, "Plan →", "Ask for a plan first", "plan",
            "Describe the outcome.", "Ctrl↵ plan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the state is made and shown, so that the state finds the value of this
        // case and not that of the one before.
        Defaults::shared().set(QStringLiteral("missionPlanFirst.octo/site"), c.planOn);
        // The two places learn their mission in different ways: the panel through the composer's
        // continuing id, the mission place through the constructor. The id is cleared in the other
        // cases, so that a "new" case in the panel isn't taken for a follow-up.
        model.composer().setContinuing(
            c.mission && c.place == Place::panel ? std::optional<QUuid>(c.mission->id()) : std::nullopt);
        const auto state = composer(c.place, c.place == Place::mission ? c.mission : nullptr);
        state->cameOnScreen();
        EXPECT_EQ(state->sendLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(state->sendTip(), QString::fromUtf8(c.tip));
        EXPECT_EQ(state->pillLabel(), QString::fromUtf8(c.pill));
        EXPECT_EQ(state->hint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(state->footerKeyHint(), QString::fromUtf8(c.keys));
    }
}

// The header goes by rank: a continued mission beats a target, a target beats an issue, and with
// none of them it says "new mission". Nothing is erased by a higher rank, so dropping the target
// brings "mission for #7" back. The base branch follows along: the target's branch first, later
// the branch of the continued mission.
TEST_F(ComposerStateTest, ThePanelsHeaderAndChipsSayWhatASendWillBe)
{
    Mission* running = missionWith(Kind::running, QStringLiteral("Fix the login page\nand more"));
    const auto state = composer(Place::panel);
    EXPECT_EQ(state->panelHeaderText(), QStringLiteral("new mission"));
    model.composer().setIssue(MissionComposer::Issue{Records::repo(site), 7});
    EXPECT_EQ(state->panelHeaderText(), QStringLiteral("mission for #7"));
    model.composer().setTarget(MissionComposer::Target{Records::repo(site), MissionTarget{"fix-login", 42, {}, {}}});
    EXPECT_EQ(state->panelHeaderText(), QStringLiteral("mission on #42"));
    EXPECT_EQ(state->baseBranch(), QStringLiteral("fix-login"));
    state->dropTarget();
    EXPECT_EQ(state->panelHeaderText(), QStringLiteral("mission for #7"));
    model.composer().setContinuing(running->id());
    EXPECT_EQ(state->panelHeaderText(), QStringLiteral("message · Fix the login page"));
    EXPECT_TRUE(state->continuingLive());
    // The continued mission stays the same; with its status alone the header changes from a
    // message, with the first line of the prompt, to a follow-up.
    MissionAccess(running).setStatus(Mission::Status::of(Kind::done));
    EXPECT_EQ(state->panelHeaderText(), QStringLiteral("follow-up"));
    EXPECT_EQ(state->baseBranch(), QStringLiteral("mission/slug-0000"));
    state->dropContinue();
    EXPECT_FALSE(model.composer().continuing());

    // Long names are cut in the middle. The chip allows 20 characters after the "@": 21 become the
    // first 11, "…" and the last 8. The picker allows 28: a name of 29 becomes the first 16, "…"
    // and the last 11. Each limit is tested with a name that just fits and one that is a character
    // too long.
    const struct {
        const char* name;
        const char* chip;
        const char* picker;
    } names[] = {
        {"a-twenty-char-name-x", "@a-twenty-char-name-x", "a-twenty-char-name-x"},
        {"a-twenty-one-char-nam", "@a-twenty-on…char-nam", "a-twenty-one-char-nam"},
        {"a-name-of-twenty-eight-chars", "@a-name-of-t…ht-chars", "a-name-of-twenty-eight-chars"},
        {"a-name-of-twenty-nine-charsss", "@a-name-of-t…-charsss", "a-name-of-twenty…ine-charsss"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        // The repository's owner isn't part of either name, so "octo/" takes nothing from the
        // limits. The second chip is the base branch, main for a new mission without a target.
        const auto named = std::make_unique<ComposerState>(
            services(), Place::panel, Records::repo(QStringLiteral("octo/") + QString::fromUtf8(c.name)));
        EXPECT_EQ(named->repoChips(), (QStringList{QString::fromUtf8(c.chip), "@main"}));
        EXPECT_EQ(named->repoPickerName(), QString::fromUtf8(c.picker));
    }
}

// The warning depends on whether the agent would run commands without asking. Aider does so by
// itself; without an agent the calm text is used.
TEST_F(ComposerStateTest, TheQuoteNoticeFollowsTheAgent)
{
    const struct {
        const char* name;
        QList<Agent> agents;
        const char* symbol;
        const char* text;
        bool danger;
    } cases[] = {
        {"asks first", {Records::agent("claude")}, "quote.opening",
            "Quotes @hubot: read as information. No commands this mission.", false},
        {"runs commands", {Records::agent("aider")}, "exclamationmark.triangle",
            "Quotes @hubot. Aider runs commands without asking.", true},
        {"no agent", {}, "quote.opening", "Quotes @hubot: read as information. No commands this mission.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.missions().setAgents(c.agents);
        const auto state = composer(Place::panel);
        const ComposerState::Notice notice = state->quoteNotice(QStringLiteral("@hubot"));
        EXPECT_EQ(notice.symbol, QString::fromUtf8(c.symbol));
        EXPECT_EQ(notice.text, QString::fromUtf8(c.text));
        EXPECT_EQ(notice.danger, c.danger);
    }
    // A command runner through the extra arguments counts too.
    model.missions().setAgents({Records::agent("claude")});
    // The same agent that got the calm notice above now gives the danger one, so the check has to
    // read the stored arguments and can't go by the agent's id alone.
    setAgentArgs(QStringLiteral("claude"), QStringLiteral("--dangerously-skip-permissions"));
    EXPECT_TRUE(composer(Place::panel)->quoteNotice(QStringLiteral("@hubot")).danger);

    // The panel shows it only for a new mission; the mission place never.
    model.composer().setQuotes(QStringLiteral("@hubot"));
    EXPECT_EQ(composer(Place::panel)->shownQuotes(), QStringLiteral("@hubot"));
    Mission* mission = missionWith(Kind::done);
    model.composer().setContinuing(mission->id());
    EXPECT_EQ(composer(Place::panel)->shownQuotes(), std::nullopt);
    EXPECT_EQ(composer(Place::mission, mission)->shownQuotes(), std::nullopt);
}

// The issue on screen is the chosen start and brings the quotes "@hubot", and aider runs commands
// without asking; together they put a card in front of the send. Until it is confirmed nothing may
// change: no mission, the sheet still open, and the text as typed, with its outer spaces.
TEST_F(ComposerStateTest, QuotedTextForACommandRunnerWaitsForRunAnywayAndKeepsTheText)
{
    model.missions().setAgentID(QStringLiteral("aider"));
    showOnScreen(item(7, "hubot"));
    model.composer().setShowSheet(true);
    const auto state = composer(Place::sheet);
    state->cameOnScreen();
    state->setText(QStringLiteral("  Fix the crash  "));
    state->submitChosen();

    EXPECT_TRUE(model.missions().missions().isEmpty()) << "nothing sent";
    EXPECT_EQ(state->text(), QStringLiteral("  Fix the crash  "));
    EXPECT_TRUE(model.composer().showSheet());
    ASSERT_TRUE(model.overlays().confirm());
    const ConfirmRequest& card = *model.overlays().confirm();
    EXPECT_EQ(card.title, QStringLiteral("Run Aider on text from @hubot?"));
    EXPECT_EQ(card.warning, QStringLiteral("Aider runs commands without asking"));
    EXPECT_EQ(card.message,
        QStringLiteral("The brief quotes @hubot. Text written to trick an agent could make it run "
                       "something on this computer. Read the brief first, or pick Claude Code, which "
                       "only edits files here."));
    EXPECT_EQ(card.confirm, QStringLiteral("run anyway"));
    EXPECT_FALSE(card.destructive);
    EXPECT_EQ(card.anchor, QStringLiteral("run-mission"));
}

// The quotes come from the mission here, not from the composer or the screen: the mark set on it
// keeps counting for later follow-ups. The mission was made with claude, but the agent chosen now
// is the one that is judged.
TEST_F(ComposerStateTest, AFollowUpOfAMissionThatSawOutsideTextAsksToo)
{
    Mission* mission = missionWith(Kind::done);
    MissionAccess(mission).setUntrusted(QStringLiteral("@hubot"));
    model.missions().setAgentID(QStringLiteral("aider"));
    const auto state = composer(Place::mission, mission);
    state->setText(QStringLiteral("Now the footer"));
    state->send();
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(model.overlays().confirm()->title, QStringLiteral("Run Aider on text from @hubot?"));
    EXPECT_TRUE(mission->followUps().isEmpty());
    EXPECT_EQ(state->text(), QStringLiteral("Now the footer"));

    // With an agent that asks first the follow-up goes (refused here by the
    // spending cap, which keeps the text too).
    model.overlays().setConfirm(nullptr);
    model.missions().setAgentID(QStringLiteral("claude"));
    // The cap of 1 lies below the mission's cost of 2, so the send gets past the quotes check and
    // is then refused with a toast. That shows the card was skipped without starting a run.
    Defaults::shared().set(QStringLiteral("missionCap"), 1);
    MissionAccess(mission).setCost(2);
    state->send();
    EXPECT_FALSE(model.overlays().confirm());
    EXPECT_TRUE(
        model.overlays().toast().value_or(QString()).startsWith(QStringLiteral("This mission has spent $2.00")));
    EXPECT_EQ(state->text(), QStringLiteral("Now the footer"));
}

// With the "missions" key off, a send from the sheet and a stop-and-send under a running mission
// are both refused. The refusal has to come before anything is changed: the text stays, the sheet
// stays open, nothing is queued and the mission isn't marked to send its queue on stop.
TEST_F(ComposerStateTest, MissionsSwitchedOffRefuseEverySendAndKeepTheText)
{
    const OffSwitches off({QStringLiteral("missions")});
    model.featureGate().setSwitches(&off);
    Mission* running = missionWith(Kind::running);
    model.composer().setShowSheet(true);
    const auto sheet = composer(Place::sheet);
    sheet->setText(QStringLiteral("Fix it"));
    sheet->submitChosen();
    EXPECT_EQ(
        model.overlays().toast(), QStringLiteral("Running missions is turned off for now, while we fix a problem."));
    EXPECT_EQ(sheet->text(), QStringLiteral("Fix it"));
    EXPECT_TRUE(model.composer().showSheet());
    // The one mission is the running one made above; the refused send added none.
    EXPECT_EQ(model.missions().missions().size(), 1);

    const auto under = composer(Place::mission, running);
    under->setText(QStringLiteral("Stop and do this"));
    under->stopAndSend();
    EXPECT_EQ(under->text(), QStringLiteral("Stop and do this"));
    EXPECT_TRUE(running->queued().isEmpty());
    EXPECT_FALSE(running->sendQueueOnStop());
    // The switches are a local of this test while the gate belongs to the fixture and lives
    // longer, so the pointer is taken back here. The checks above are EXPECTs, which let the test
    // go on to this line when they fail.
    model.featureGate().setSwitches(nullptr);
}

// The other side of the refused sends: a message that is accepted empties the text field, is
// queued on the mission and makes it the one the composer continues, without a toast.
TEST_F(ComposerStateTest, AMessageToARunningMissionLeavesNoToast)
{
    Mission* running = missionWith(Kind::running);
    const auto state = composer(Place::mission, running);
    state->setText(QStringLiteral("Also the footer"));
    state->send();
    EXPECT_EQ(state->text(), QString());
    EXPECT_EQ(running->queued(), QStringList{QStringLiteral("Also the footer")}) << "no agent process: queued";
    EXPECT_FALSE(model.overlays().toast());
    EXPECT_EQ(model.composer().continuing(), running->id());
}

// A send without real text is answered with one focusWanted signal, which puts the user back in
// the field. The whitespace stays as typed; it isn't trimmed away.
TEST_F(ComposerStateTest, BlankTextSendsNothingAndAsksForTheFocus)
{
    const auto state = composer(Place::panel);
    int focus = 0;
    QObject::connect(state.get(), &ComposerState::focusWanted, [&] { ++focus; });
    state->setText(QStringLiteral(" \n "));
    state->send();
    EXPECT_EQ(focus, 1);
    EXPECT_TRUE(model.missions().missions().isEmpty());
    EXPECT_EQ(state->text(), QStringLiteral(" \n "));
}

// Empty text and text that ends in a line break get a space at the end, so the last, empty line
// has something to measure. Text wraps when it has a line break or more than 36 characters: 36
// digits don't, 37 do.
TEST_F(ComposerStateTest, SizingWrappingAndReadiness)
{
    const auto state = composer(Place::sheet);
    const struct {
        const char* text;
        const char* sizing;
        bool wraps;
    } cases[] = {{"", " ", false}, {"a\n", "a\n ", true}, {"abc", "abc", false},
        {"123456789012345678901234567890123456", "123456789012345678901234567890123456", false},
        {"1234567890123456789012345678901234567", "1234567890123456789012345678901234567", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        state->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(state->sizingText(), QString::fromUtf8(c.sizing));
        EXPECT_EQ(state->wraps(), c.wraps);
    }
    // Characters as the reader counts them: each of these is two UTF-16 units.
    state->setText(QStringLiteral("😀").repeated(36));
    EXPECT_FALSE(state->wraps());
    state->setText(QStringLiteral("😀").repeated(37));
    EXPECT_TRUE(state->wraps());
    state->setText(QString());
    EXPECT_FALSE(state->runReady());
    // The state was made before the item came on screen and still picks it up. The same empty text
    // that wasn't ready a moment ago is now enough to run.
    showOnScreen(item(7, "hubot"));
    EXPECT_TRUE(state->runReady()) << "an attached issue is the brief";
    EXPECT_EQ(ComposerState::placeholder(state->chosenStart()), QStringLiteral("describe the outcome, or ↩ to fix #7"));
}

// The site's key was removed by the fixture and counts as off, while octo/docs is stored as on, so
// picking the other repository has to change both planOn and the label. The toggle is then read
// back through planFirst, past the state, to show that it was stored and not just kept in memory.
TEST_F(ComposerStateTest, PlanFirstIsPerRepositoryAndStoredAtOnce)
{
    Defaults::shared().set(QStringLiteral("missionPlanFirst.octo/docs"), true);
    const auto state = composer(Place::sheet);
    state->cameOnScreen();
    EXPECT_FALSE(state->planOn());
    EXPECT_EQ(state->runLabel(), QStringLiteral("Run"));
    state->pickRepo(Records::repo(QStringLiteral("octo/docs")));
    EXPECT_TRUE(state->planOn()) << "read again for the chosen repository";
    EXPECT_EQ(state->runLabel(), QStringLiteral("Plan"));
    state->togglePlanFirst();
    EXPECT_FALSE(planFirst(QStringLiteral("octo/docs")));
    Defaults::shared().remove(QStringLiteral("missionPlanFirst.octo/docs"));
}

// The chosen id "gemini" is not among the installed agents, so the tick goes to claude, the first
// of the three. The menu alone doesn't change the stored choice; running the row's action does.
TEST_F(ComposerStateTest, TheAgentMenu)
{
    const auto state = composer(Place::sheet);
    model.missions().setAgentID(QStringLiteral("gemini"));
    QList<DropItem> rows = state->agentMenu();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, QStringLiteral("claude"));
    EXPECT_EQ(rows[0].detail, QStringLiteral("Claude Code"));
    EXPECT_TRUE(rows[0].checked) << "the first installed agent stands in";
    rows[0].action();
    EXPECT_EQ(model.missions().agentID(), QStringLiteral("claude"));

    // Without agents the menu keeps one disabled row that says what to install, and the model menu
    // has no rows, as there is no agent to list models for.
    model.missions().setAgents({});
    rows = state->agentMenu();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].title, QStringLiteral("no CLI agents found"));
    EXPECT_EQ(rows[0].detail, QStringLiteral("install claude, codex…"));
    EXPECT_TRUE(rows[0].disabled);
    EXPECT_TRUE(state->modelMenu(state->agent(), std::nullopt, std::nullopt).isEmpty());
}

TEST_F(ComposerStateTest, TheModelMenu)
{
    const auto state = composer(Place::sheet);
    const Agent claude = Records::agent("claude");
    // Packs a row into one string: "*" marks the checked row and "|" one with a separator above
    // it, so one comparison covers order, tick and grouping.
    const auto titles = [](const QList<DropItem>& rows) {
        QStringList out;
        for (const DropItem& row : rows)
            out.append(row.title + (row.checked ? "*" : "") + (row.separatorAbove ? "|" : ""));
        return out;
    };
    QList<DropItem> rows = state->modelMenu(claude, std::nullopt, std::nullopt);
    EXPECT_EQ(titles(rows),
        (QStringList{"agent's default*", modelDisplayName("fable"), modelDisplayName("opus"),
            modelDisplayName("sonnet"), modelDisplayName("haiku")}));
    EXPECT_EQ(rows[1].detail, QStringLiteral("newest"));

    // The second argument is a model set by the user's own arguments. It overrides a pick, so the
    // menu shrinks to that one row, checked and disabled.
    rows = state->modelMenu(claude, QStringLiteral("opus"), std::nullopt);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].detail, QStringLiteral("your arguments"));
    EXPECT_TRUE(rows[0].checked && rows[0].disabled);

    // Of the three recent models, "opus" is already among the fixed rows and isn't repeated. That
    // makes 5 fixed rows, 2 recent ones and the chosen "gone-model", which is in neither group and
    // is added last: 8 in all. The separator stands above the first recent row.
    Defaults::shared().set(
        QStringLiteral("missionModelsRecent.claude"), QJsonArray{"claude-opus-4-5-20251101", "opus", "my-model"});
    rows = state->modelMenu(claude, std::nullopt, QStringLiteral("gone-model"));
    const QStringList listed = titles(rows);
    ASSERT_EQ(listed.size(), 8);
    EXPECT_EQ(listed[5], modelDisplayName("claude-opus-4-5-20251101") + "|");
    EXPECT_EQ(rows[5].detail, QStringLiteral("claude-opus-4-5-20251101"));
    EXPECT_EQ(listed[6], QStringLiteral("my-model"));
    EXPECT_FALSE(rows[6].detail) << "no detail when the name shows as it is";
    EXPECT_EQ(listed[7], QStringLiteral("gone-model*"));

    Defaults::shared().remove(QStringLiteral("missionModelsRecent.claude"));
    rows = state->modelMenu(claude, std::nullopt, QStringLiteral("gone-model"));
    EXPECT_EQ(titles(rows).last(), QStringLiteral("gone-model*|")) << "its own separator without recent rows";

    // The pick is trimmed before it is stored for this repository and agent. The tick goes up by
    // one with it, so whoever watches that number can tell that the stored model changed.
    const int tick = model.missions().agentModelTick();
    state->pickModel(QStringLiteral("  my-model "));
    EXPECT_EQ(missionModel(site, QStringLiteral("claude")), QStringLiteral("my-model"));
    EXPECT_EQ(model.missions().agentModelTick(), tick + 1);
    EXPECT_EQ(state->modelFace().shown, QStringLiteral("my-model"));
    EXPECT_EQ(state->modelFace().tip, QStringLiteral("The model Claude Code uses here (remembered for octo/site)"));
    // The arguments win over the stored pick without erasing it, so the pick shows again below as
    // soon as the arguments no longer count.
    setAgentArgs(QStringLiteral("claude"), QStringLiteral("--model=sonnet"));
    EXPECT_EQ(state->modelFace().shown, QStringLiteral("sonnet"));
    EXPECT_TRUE(state->modelFace().fromArguments);
    setAgentArgs(QStringLiteral("claude"), QStringLiteral("--model=sonnet --output-format text"));
    EXPECT_EQ(state->modelFace().shown, QStringLiteral("my-model")) << "arguments with a reserved flag are ignored";
}

// The top group holds five rows: the current repository h, then the recent ones in their order.
// "gone/x" is skipped because it isn't among the known repositories, and c and b, though recent,
// no longer fit. The rest follow below a separator in the order of the repository list: a, b, c.
TEST_F(ComposerStateTest, TheRepositoryMenu)
{
    QList<GHRepo> repos;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
        repos.append(Records::repo(QStringLiteral("octo/") + QLatin1String(name)));
    model.repositories().setRepos(repos);
    model.repositories().setSelectedRepo(QStringLiteral("octo/a"));
    model.repositories().setRecentRepos({"octo/g", "octo/f", "gone/x", "octo/e", "octo/d", "octo/c", "octo/b"});
    const auto state = std::make_unique<ComposerState>(services(), Place::sheet, repos[7]);
    const QList<DropItem> rows = state->repoMenu();
    QStringList listed;
    for (const DropItem& row : rows)
        listed.append(row.title + (row.checked ? "*" : "") + (row.separatorAbove ? "|" : ""));
    EXPECT_EQ(listed, (QStringList{"h*", "g", "f", "e", "d", "a|", "b", "c"}));
    EXPECT_EQ(rows[0].detail, QStringLiteral("octo"));

    rows[1].action();
    EXPECT_EQ(model.composer().repo()->fullName, QStringLiteral("octo/g"));
    // octo/a is the selected repository, so picking it clears the composer's choice instead of
    // storing it.
    state->pickRepo(repos[0]);
    EXPECT_FALSE(model.composer().repo()) << "the default repository is no choice";
}

// A draft is taken by a mission's state only when the composer continues that very mission; until
// then it stays waiting in the composer. Taking it removes it there, so it can't be added twice,
// and asks for the focus.
TEST_F(ComposerStateTest, DraftsAndFocusRequestsGoToTheComposerThatTakesThem)
{
    Mission* mission = missionWith(Kind::done);
    const auto under = composer(Place::mission, mission);
    int focus = 0;
    QObject::connect(under.get(), &ComposerState::focusWanted, [&] { ++focus; });
    model.composer().setDraft(QStringLiteral("ignored"));
    EXPECT_EQ(under->text(), QString()) << "not the mission the composer continues";
    model.composer().setContinuing(mission->id());
    under->setText(QStringLiteral("  mine "));
    // Coming on screen picks up the draft that was set earlier. The text already typed is kept: it
    // is trimmed, and the draft follows after a blank line.
    under->cameOnScreen();
    EXPECT_EQ(under->text(), QStringLiteral("mine\n\nignored"));
    EXPECT_FALSE(model.composer().draft());
    EXPECT_EQ(focus, 1);
    under->setText(QStringLiteral("  "));
    // This draft is taken at once, without another cameOnScreen, since the composer already
    // continues this mission. It is the second of the three focus requests counted below.
    model.composer().setDraft(QStringLiteral("quoted"));
    EXPECT_EQ(under->text(), QStringLiteral("quoted")) << "whitespace is replaced";
    // The request is a number, and it is the change that counts, so it is raised by one from its
    // present value. This gives the third signal.
    model.composer().setFocusRequest(model.composer().focusRequest() + 1);
    EXPECT_EQ(focus, 3);
}

} // namespace composer_state_test
} // namespace
