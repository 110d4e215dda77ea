/*
 * Builds the Code view's terminal over prepared missions and checks what a person would find in
 * it: the items and their order, the actions under an answer, the scroll position and the empty
 * state. Missions enter the shared `state` either before the view is made, so it opens on them, or
 * afterwards, so an update has to bring them in. After a later change the tests call
 * settleChanges() before they read the widgets again. Items are looked up by ids that the fixture
 * spells out itself, which makes the id format part of what is tested. Filtering, paragraph
 * splitting and the choice of actions are checked as tables or plain calls.
 */
#include "agenthelp/code_asks.h"
#include "agenthelp/agent_help.h"
#include "process/shell_run.h"
#include "pulls/timeline/agent_entries.h"
#include "standin/stand_in_reply.h"
#include "support/api_stand_in.h"
#include "support/case_name.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/ask/code_ask_box.h"
#include "ui/code/code_refs.h"
#include "ui/code/code_terminal.h"
#include "ui/code/code_terminal_answer.h"
#include "ui/diff/diff_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/ask/code_chat_line.h"
#include "ui/timeline/shell_block.h"
#include "ui/code/code_help_model.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_terminal_ui_test {

using Kind = MissionLine::Kind;
using Status = Mission::Status::Kind;

// Every visible label's text under `root`, in order.
QStringList words(const QWidget* root)
{
    QStringList all;
    // The search goes through the whole object tree below `root` and leaves out `root` itself.
    // isVisibleTo(root) asks only about the widgets between the label and `root`, so the result
    // does not depend on whether `root` is on screen.
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            all.append(label->text());
    return all;
}

// Tests keep the view in a local variable, so it is destroyed before `state`, whose services it
// was built with.
class CodeTerminalTest : public ::testing::Test {
protected:
    CodeHelpModel state;

    std::unique_ptr<CodeTerminal> terminal()
    {
        // The size is fixed because the scroll test needs its twelve questions to be taller than
        // the view. Showing it before settling means the first layout is done when the caller gets
        // it.
        auto made = std::make_unique<CodeTerminal>(state.repo, state.services());
        made->resize(760, 620);
        made->show();
        settleChanges();
        return made;
    }

    // Asked about the cache, answered with `answer`; then, when `followUp`
    // is given, asked that and answered "Done.".
    Mission* answered(const QString& answer, Status status = Status::done, const QString& followUp = {})
    {
        // The mission's own prompt is the question of run 0 and is not in the log. A prompt line
        // in the log opens the next run, so a follow-up turns this into two runs: step and answer,
        // then question, step and answer. The numbers rise from line to line, 2, 5, 10, 11, 14,
        // and keep the log in order.
        QList<MissionLine> log{CodeHelpModel::line(Kind::step, QStringLiteral("Read src/cache.c"), 2),
            CodeHelpModel::line(Kind::agent, answer, 5)};
        if (!followUp.isEmpty())
            log += {CodeHelpModel::line(Kind::prompt, followUp, 10),
                CodeHelpModel::line(Kind::step, QStringLiteral("Edit src/cache.c"), 11),
                CodeHelpModel::line(Kind::agent, QStringLiteral("Done."), 14)};
        // Three paragraphs on purpose: a question, an instruction and a code excerpt. Only the
        // first may appear in the terminal.
        return state.codeMission(
            QStringLiteral("Why is the cache slow?\n\nAnswer briefly.\n\n```\nint cache;\n```"), log, status);
    }

    // Runs `command` under the terminal's key, in the working copy of a
    // helper mission of issue 1, and waits for its end.
    ShellRun* typed(const QString& command)
    {
        // A fixed shell keeps the result independent of the shell the person running the tests has
        // set up.
        const QByteArray shell = qgetenv("SHELL");
        qputenv("SHELL", "/bin/sh");
        state.installAgent();
        MissionList& list = state.model.missions();
        auto* helper = new Mission(Mission::Options{.prompt = QStringLiteral("Working copy for issue #1"),
                                       .agent = Records::agent(QStringLiteral("claude")),
                                       .repo = state.repo,
                                       .issue = 1,
                                       .slug = QStringLiteral("wc"),
                                       .branch = QStringLiteral("mission/wc")},
            &list);
        // The helper gets an existing directory and a finished status before it joins the list, so
        // the command finds a working copy for issue 1 that is ready to use.
        MissionAccess(helper).setWorktree(m_folder.path());
        MissionAccess(helper).setStatus(Mission::Status::of(Status::done));
        // setMissions() takes the complete list, so the helper is added to the current one.
        // Passing the helper alone would drop the mission under test.
        list.setMissions(list.missions() + QList<Mission*>{helper});
        // Issue 1 settles where the command runs, the key settles where it is listed. With this
        // key the run turns up in the terminal and not only beside the issue.
        const QString key = CodeAsks::shellKey(Records::site);
        const bool started = state.model.agentHelp().runInWorkingCopy(
            command, state.repo, Records::issue(Records::site, 1), std::nullopt, key);
        // Put back before the early return below, so a command that fails to start does not leave
        // the changed shell to later tests.
        qputenv("SHELL", shell);
        const QList<ShellRun*> runs = state.model.agentHelp().shellRuns(key);
        // The order matters: runs.last() needs a list that is not empty. Null means the command
        // did not start, was not listed or had not ended after 30 seconds. A returned run has
        // ended, but its exit status is not looked at here.
        if (!started || runs.isEmpty() || !waitUntil([&] { return runs.last()->exit().has_value(); }, 30000))
            return nullptr;
        settleChanges();
        return runs.last();
    }

    static QString id(const QString& word, const Mission* mission, int run)
    {
        // Gives for example "answer-<UUID>-1" for the second run, as runs count from 0. The UUID
        // is upper-cased because toString() writes it in lower case and ids are compared letter by
        // letter.
        return word + u'-' + mission->id().toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(run);
    }

    template <class T>
    static T* find(const QWidget* root, const char* name)
    {
        // Null when there is no such child, which the tests read as "this control is not offered".
        return root->findChild<T*>(QString::fromLatin1(name));
    }

private:
    // The helper mission's working copy. It has to last as long as the test, and is deleted with
    // the fixture.
    QTemporaryDir m_folder;
};

TEST_F(CodeTerminalTest, ARepositoryWithoutMissionsOrRunsShowsOnlyTheEmptyStateOverTheAskBox)
{
    // The view is made before an agent is installed, so the second half also shows that an open
    // terminal changes its empty state without being rebuilt.
    auto view = terminal();
    EXPECT_TRUE(view->shownIds().isEmpty());
    ASSERT_TRUE(view->emptyState()->isVisibleTo(view.get()));
    EXPECT_EQ(words(view->emptyState()),
        QStringList{QStringLiteral("Install a coding agent in Settings › Missions to ask here.")});

    state.installAgent();
    settleChanges();
    EXPECT_EQ(words(view->emptyState()),
        (QStringList{QStringLiteral("Ask anything about site, or describe what you want done."),
            QStringLiteral(
                "Claude Code works in its own copy on this computer. Nothing is pushed until you say so.")}));
    EXPECT_EQ(view->askBox()->chipItems(),
        (QStringList{QStringLiteral("What's waiting on me?"), QStringLiteral("Run the tests"),
            QStringLiteral("What changed this week?"), QStringLiteral("Explain this repository")}));
    EXPECT_EQ(view->askBox()->placeholder(), QStringLiteral("Ask a question, or describe what you want done…"));
}

TEST_F(CodeTerminalTest, ListsQuestionsStepsAndAnswersOldestFirstWithOnlyTheQuestionsOwnWords)
{
    // The prompt plus five log lines give six items: question, work and answer for run 0, then the
    // same three for run 1.
    Mission* mission =
        answered(QStringLiteral("It reads the tree twice."), Status::done, QStringLiteral("Make it faster"));
    auto view = terminal();
    EXPECT_EQ(view->mission(), mission);
    EXPECT_EQ(view->shownIds(),
        (QStringList{id("ask", mission, 0), id("work", mission, 0), id("answer", mission, 0), id("ask", mission, 1),
            id("work", mission, 1), id("answer", mission, 1)}));
    EXPECT_FALSE(view->emptyState()->isVisibleTo(view.get()));
    const QStringList firstQuestion = words(view->itemView(id("ask", mission, 0)));
    EXPECT_EQ(firstQuestion, (QStringList{QStringLiteral("you"), QStringLiteral("Why is the cache slow?")}))
        << "the instructions and the excerpt after the blank line stay out";
    EXPECT_EQ(firstQuestion.size(), 2);

    // Only the newest answer of a mission that stopped has its actions.
    auto* older = qobject_cast<CodeTerminalAnswer*>(view->itemView(id("answer", mission, 0)));
    auto* newest = qobject_cast<CodeTerminalAnswer*>(view->itemView(id("answer", mission, 1)));
    ASSERT_TRUE(older && newest);
    EXPECT_EQ(older->actions(), nullptr);
    EXPECT_NE(newest->actions(), nullptr);

    // A growing log updates the items it touches and leaves the others be.
    QWidget* firstAsked = view->itemView(id("ask", mission, 0));
    // The status has to change along with the log: the new run has no steps yet, and an empty work
    // item is listed only while the mission is live.
    MissionAccess(mission).setStatus(Mission::Status::of(Status::running));
    MissionAccess(mission).setLog(
        mission->log() + QList<MissionLine>{CodeHelpModel::line(Kind::prompt, QStringLiteral("And the tests?"), 20)});
    settleChanges();
    // Comparing pointers, not texts, is what proves that the widget was kept. A rebuilt one would
    // show the same words but lose its state.
    EXPECT_EQ(view->itemView(id("ask", mission, 0)), firstAsked);
    EXPECT_EQ(view->shownIds().mid(6), (QStringList{id("ask", mission, 2), id("work", mission, 2)}))
        << "the newest run shows its steps before the first one";
    EXPECT_EQ(newest->actions(), nullptr) << "no actions while the mission runs";
}

// One row: a single entry, whether its mission is live, and whether the entry should survive the
// filter.
struct FilterCase {
    const char* name;
    AgentEntry entry;
    bool live;
    bool shown;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class TerminalFilter : public ::testing::TestWithParam<FilterCase> { };

TEST_P(TerminalFilter, KeepsWhatAPersonReads)
{
    const FilterCase& c = GetParam();
    // The entry goes in alone, so a size of 1 means kept and 0 means dropped.
    EXPECT_EQ(CodeTerminal::shownItems({c.entry}, Records::site, c.live).size(), c.shown ? 1 : 0);
}

using Entry = AgentEntry::Kind;
// Defined above the table that copies it, because globals in one source file are initialised from
// top to bottom.
const MissionLine oneStep{.text = QStringLiteral("Read a.c"), .kind = MissionLine::Kind::step};

// Two rules have near misses here. The idle prompt is dropped only when it names the repository
// being shown, so octo/other passes in octo/site's terminal. Work without lines is kept only when
// it is both the last run and live; the rows with just one of the two are dropped.
const FilterCase filterCases[]{
    {"a question", {.kind = Entry::asked, .text = QStringLiteral("Why?")}, false, true},
    {"the idle working copy's prompt",
        {.kind = Entry::asked, .text = QStringLiteral("Working copy for the Code view of octo/site")}, false, false},
    {"another repository's idle prompt",
        {.kind = Entry::asked, .text = QStringLiteral("Working copy for the Code view of octo/other")}, false, true},
    {"steps with lines", {.kind = Entry::work, .lines = {oneStep}}, false, true},
    {"the newest run before its first step while live", {.kind = Entry::work, .last = true}, true, true},
    {"the newest run without steps once stopped", {.kind = Entry::work, .last = true}, false, false},
    {"an older run without steps while live", {.kind = Entry::work}, true, false},
    {"an answer", {.kind = Entry::answer, .text = QStringLiteral("Yes.")}, false, true},
    {"a command", {.kind = Entry::shell}, false, true},
};

INSTANTIATE_TEST_SUITE_P(Entries, TerminalFilter, ::testing::ValuesIn(filterCases), CaseName());

TEST(TerminalText, FirstParagraphEndsAtTheFirstBlankLine)
{
    // Single line breaks stay inside a paragraph. Text that starts with a blank line has an empty
    // first paragraph; the search does not move on to "later".
    EXPECT_EQ(CodeTerminal::firstParagraph(QStringLiteral("a\nb\n\nc\n\nd")), QStringLiteral("a\nb"));
    EXPECT_EQ(CodeTerminal::firstParagraph(QStringLiteral("one line")), QStringLiteral("one line"));
    EXPECT_EQ(CodeTerminal::firstParagraph(QStringLiteral("\n\nlater")), QString());
}

// The answer, files, pull request and busy flag are set on the mission; the remaining fields are
// what the answer should then offer.
struct ActionCase {
    const char* name;
    QString answer;
    QStringList files;
    std::optional<QString> prURL;
    bool busy;
    QString first; // the first control's label, "" for none
    bool firstEnabled;
    QString toggle; // "" for none
    bool opened;
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class TerminalActions : public CodeTerminalTest, public ::testing::WithParamInterface<ActionCase> { };

TEST_P(TerminalActions, OfferTheNextStepBeforeTheProposal)
{
    const ActionCase& c = GetParam();
    // The mission is brought to its final state before the view exists, so these cases test the
    // choice of actions and not how a later change reaches them.
    Mission* mission = answered(c.answer);
    CodeHelpModel::setChanges(mission, c.files);
    MissionAccess(mission).setPrURL(c.prURL);
    MissionAccess(mission).setBusy(c.busy);
    auto view = terminal();
    auto* answer = qobject_cast<CodeTerminalAnswer*>(view->itemView(id("answer", mission, 0)));
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(answer->actions(), nullptr);
    auto* step = find<StyledButton>(answer, "answerStep");
    auto* propose = find<StyledButton>(answer, "answerPropose");
    StyledButton* first = step ? step : propose;
    // The next step and the proposal share one place, so at most one of them may exist. A missing
    // control is compared as an empty string, as the table writes it.
    EXPECT_FALSE(step && propose);
    EXPECT_EQ(first ? first->text() : QString(), c.first);
    // Without a first control `firstEnabled` has no meaning; the rows with an empty label fill it
    // in but it is not compared.
    if (first) {
        EXPECT_EQ(first->isEnabled(), c.firstEnabled);
    }
    auto* toggle = find<StyledButton>(answer, "answerChanges");
    EXPECT_EQ(toggle ? toggle->text() : QString(), c.toggle);
    if (toggle) {
        EXPECT_EQ(toggle->findChild<TipHover*>()->text(), CodeTerminalAnswer::changesTip(c.files.size()));
    }
    EXPECT_EQ(find<PlainButton>(answer, "answerOpened") != nullptr, c.opened);
}

// The last line carries the suggestion: "next: run the tests" becomes the button "Run the tests
// →", with a capital letter and an arrow. Like the other shared values here, it must stand above
// the table for initialisation order.
const QString nextTests = QStringLiteral("The cache is read twice.\nnext: run the tests");
const QString plainAnswer = QStringLiteral("The cache is read twice.");
const QString pr = QStringLiteral("https://github.com/octo/site/pull/9");
const QStringList oneFile{QStringLiteral("src/cache.c")};

// Read as rules, the rows say: a next step wins over the proposal, but changes that already have a
// pull request leave neither. The proposal needs changes and no pull request. The toggle depends
// on changed files alone, and the link to the opened pull request on its URL alone.
const ActionCase actionCases[]{
    {"a next step takes the proposal's place", nextTests, oneFile, std::nullopt, false, "Run the tests →", true,
        "show the changes", false},
    {"no step, changes and no pull request propose them", plainAnswer, oneFile, std::nullopt, false,
        "Propose these changes →", true, "show the changes", false},
    {"busy disables the proposal", plainAnswer, oneFile, std::nullopt, true, "Propose these changes →", false,
        "show the changes", false},
    {"changes with a pull request offer no step", nextTests, oneFile, pr, false, "", true, "show the changes", true},
    {"a pull request without changes still offers the step", nextTests, {}, pr, false, "Run the tests →", true, "",
        true},
    {"nothing to do", plainAnswer, {}, std::nullopt, false, "", true, "", false},
};

INSTANTIATE_TEST_SUITE_P(Answers, TerminalActions, ::testing::ValuesIn(actionCases), CaseName());

TEST_F(CodeTerminalTest, ShowTheChangesTwiceShowsAndHidesTheMissionsDiff)
{
    Mission* mission = answered(plainAnswer);
    CodeHelpModel::setChanges(mission, {QStringLiteral("src/cache.c"), QStringLiteral("README.md")});
    auto view = terminal();
    auto* answer = qobject_cast<CodeTerminalAnswer*>(view->itemView(id("answer", mission, 0)));
    ASSERT_NE(answer, nullptr);
    auto* toggle = find<StyledButton>(answer, "answerChanges");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->findChild<TipHover*>()->text(), QStringLiteral("2 files changed on this computer"));
    // The diff widget exists only while the changes are open, so null stands for hidden here and
    // after the second click.
    EXPECT_EQ(answer->diff(), nullptr);

    toggle->click();
    settleChanges();
    ASSERT_NE(answer->diff(), nullptr);
    EXPECT_EQ(answer->diff()->inputs().lines, mission->diff());
    EXPECT_FALSE(answer->diff()->inputs().notes.takesComments) << "no line notes from the terminal";
    // Looked up again after the click, so the test does not read a button that the update may have
    // replaced.
    toggle = find<StyledButton>(answer, "answerChanges");
    EXPECT_EQ(toggle->text(), QStringLiteral("hide the changes"));
    // The view remembers what is open by item id, apart from the answer's own widget.
    EXPECT_TRUE(view->openChanges().contains(id("answer", mission, 0)));

    toggle->click();
    settleChanges();
    EXPECT_EQ(answer->diff(), nullptr);
    EXPECT_EQ(find<StyledButton>(answer, "answerChanges")->text(), QStringLiteral("show the changes"));
}

TEST_F(CodeTerminalTest, ACodeMissionStaysUntilANewerOneComesAndGoesWhenDeleted)
{
    Mission* published = answered(plainAnswer);
    MissionAccess(published).setStatus(Mission::Status::of(Status::published));
    auto view = terminal();
    EXPECT_EQ(view->mission(), published);
    EXPECT_EQ(view->shownIds().size(), 3);

    // A running mission with an empty log has just two items, its question and the work item
    // without steps. The three items of the published mission must be gone.
    Mission* newer = state.codeMission(QStringLiteral("What else?"), {}, Status::running);
    settleChanges();
    EXPECT_EQ(view->mission(), newer);
    EXPECT_EQ(view->shownIds(), (QStringList{id("ask", newer, 0), id("work", newer, 0)}));

    MissionList& list = state.model.missions();
    // From here on the mission pointers are not used again; the view must have let go of them too.
    list.setMissions({});
    settleChanges();
    EXPECT_EQ(view->mission(), nullptr);
    EXPECT_TRUE(view->shownIds().isEmpty());
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view.get()));
}

TEST_F(CodeTerminalTest, OpensAtTheBottomAndFollowsNewItemsUnlessScrolledUp)
{
    QList<MissionLine> log;
    // Runs 1 to 11 plus the mission's own "Question 0" make twelve questions, with times from 10
    // to 112. The later additions use 500 and 600 to stay behind them.
    for (int run = 1; run < 12; ++run)
        log += {CodeHelpModel::line(Kind::prompt, QStringLiteral("Question %1").arg(run), run * 10),
            CodeHelpModel::line(Kind::agent, QStringLiteral("Answer %1").arg(run), run * 10 + 2)};
    Mission* mission = state.codeMission(QStringLiteral("Question 0"), log);
    auto view = terminal();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    // Without this check a log that fits the view would pass the next line with 0 equal to 0 and
    // prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    MissionAccess(mission).setLog(mission->log()
        + QList<MissionLine>{CodeHelpModel::line(Kind::prompt, QStringLiteral("One more"), 500),
            CodeHelpModel::line(Kind::agent, QStringLiteral("Sure."), 502)});
    settleChanges();
    // Handles the layout and scroll events still queued, since the bar's range changes only once
    // the new items have been laid out.
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum()) << "followed the new items";

    // The range is known to be above 0, so this really leaves the bottom and the next update has
    // to keep its hands off the bar.
    bar->setValue(0);
    MissionAccess(mission).setLog(
        mission->log() + QList<MissionLine>{CodeHelpModel::line(Kind::prompt, QStringLiteral("Last one"), 600)});
    settleChanges();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0) << "a person who scrolled up stays where they are";
}

TEST_F(CodeTerminalTest, ACommandTypedWithoutACodeMissionShowsWithItsOutputButNotTheIdlePrompt)
{
    // This mission is the terminal's current one, yet nothing of it is listed: its question is the
    // idle prompt and its log is empty. The command is left as the only item.
    Mission* idle = state.codeMission(QStringLiteral("Working copy for the Code view of octo/site"), {});
    auto view = terminal();
    ShellRun* run = typed(QStringLiteral("echo listed"));
    ASSERT_NE(run, nullptr);

    EXPECT_EQ(view->mission(), idle);
    // A command's id is built from the run's own UUID and has no run number, unlike the ids of
    // questions and answers.
    const QString shellId = QStringLiteral("shell-") + run->id().toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(view->shownIds(), QStringList{shellId});
    auto* block = view->itemView(shellId)->findChild<ShellBlock*>();
    ASSERT_NE(block, nullptr);
    // The block starts collapsed, and one line of output is short enough to be shown even so.
    EXPECT_FALSE(block->expanded());
    EXPECT_TRUE(block->shownLines().contains(QStringLiteral("listed"))) << block->shownLines().join(u'|').toStdString();
}

TEST_F(CodeTerminalTest, Snapshot)
{
    // Registered before the view is made, because the answer mentions #12 and its details are
    // requested from here. GitHub lists pull requests as issues too; the "pull_request" key, even
    // when empty, is what tells them apart and leads to "open pull request" below.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/site/issues/12"),
        StandIn::json(200,
            QJsonObject{{QStringLiteral("number"), 12},
                {QStringLiteral("title"), QStringLiteral("Cache the file tree")},
                {QStringLiteral("state"), QStringLiteral("open")}, {QStringLiteral("pull_request"), QJsonObject{}}}));
    GitHub gh;
    gh.token = QStringLiteral("token-terminal");
    state.model.session().setGh(gh);
    state.installAgent();
    Mission* mission = answered(QStringLiteral(
        "The cache walks the **whole tree** on every read; #12 keeps it between reads.\nnext: run the tests"));
    CodeHelpModel::setChanges(mission, oneFile);
    auto view = terminal();
    // The doubled backslashes leave \n for the shell's printf to turn into line breaks, so the
    // block shows two lines.
    ASSERT_NE(typed(QStringLiteral("printf 'cache.c\\nREADME.md\\n'")), nullptr);
    auto* answer = qobject_cast<CodeTerminalAnswer*>(view->itemView(id("answer", mission, 0)));
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(answer->refs(), nullptr);
    // The row appears only after the reply for #12 has come in, so its words cannot be read
    // straight away.
    ASSERT_TRUE(waitUntil([&] { return !answer->refs()->rows().isEmpty(); }));
    EXPECT_EQ(words(answer->refs()),
        (QStringList{QStringLiteral("●"), QStringLiteral("Cache the file tree"), QStringLiteral("#12"),
            QStringLiteral("open pull request"), QStringLiteral("open in inbox →")}));
    settleChanges();
    saveSnapshot(*view, QStringLiteral("code"), QStringLiteral("terminal"));
}

} // namespace code_terminal_ui_test
} // namespace
