// The ask box's side of the Changes screen: which chips it offers where, and
// what a sent line does to the clone before any agent runs.

#include "agents/agent.h"
#include "changes/changes_requests.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_split.h"
#include "changes/review/self_review.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "workingcopy/working_copy.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
namespace changes_split_ask_test {

// The kind is fixed to modified, so the cases below differ only in path and side.
GitChange change(const QString& path, bool staged)
{
    return {.path = path, .kind = GitChange::Kind::modified, .staged = staged};
}

const QString message = QStringLiteral("Write my commit message");
const QString check = QStringLiteral("Check everything before I commit");

// One row of the chip table. The lists are compared whole, so both the wording and the order of
// the expected chips count.
struct SuggestionCase {
    const char* name;
    ChangesTab tab;
    std::optional<bool> offeredStaged; // none: no change offered
    QStringList expected;
};

class ChangesSplitAskTest : public ::testing::Test {
protected:
    ChangesSplitAskTest()
        : copy(Records::repo(QStringLiteral("octo/site")), QDir::homePath() + QStringLiteral("/code/site"), clock)
    {
    }

    // Members are built in this order: the clock before the copy and the overlays that take it,
    // and the split last because it is given the screen, the overlays and the requests. They go
    // away in reverse, the split first.
    ManualClock clock;
    WorkingCopy copy;
    ChangesScreenState screen{copy};
    Overlays overlays{clock};
    ChangesRequests requests;
    ChangesSplit split{screen, overlays, requests};
};

class AskSuggestionsTest : public ChangesSplitAskTest, public ::testing::WithParamInterface<SuggestionCase> { };

TEST_P(AskSuggestionsTest, ChipsFollowTheTabAndTheOfferedChange)
{
    const SuggestionCase& c = GetParam();
    screen.setTab(c.tab);
    // Stays empty when the case offers no change. That differs from offering an unstaged one,
    // which is why the case holds an optional bool and not a plain one.
    std::optional<GitChange> offered;
    if (c.offeredStaged)
        offered = change(QStringLiteral("src/a.txt"), *c.offeredStaged);
    EXPECT_EQ(split.askSuggestions(offered), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AskSuggestionsTest,
    ::testing::Values(SuggestionCase{"FileTabStagedChange", ChangesTab::file, true,
                          {message, check, QStringLiteral("Leave this file out of the commit")}},
        SuggestionCase{"FileTabUnstagedChange", ChangesTab::file, false,
            {message, check, QStringLiteral("Undo my changes to this file")}},
        SuggestionCase{
            "AllTab", ChangesTab::all, std::nullopt, {message, check, QStringLiteral("Explain what I changed")}},
        // The review pane offers no change; without a review it reads as not done.
        SuggestionCase{"ReviewTabWithoutAReview", ChangesTab::review, false, {message}}),
    [](const ::testing::TestParamInfo<SuggestionCase>& info) { return std::string(info.param.name); });

TEST(ChangesSplitReviewChips, FollowTheReviewsStateAndItsShownFindings)
{
    const QStringList why{QStringLiteral("Why does this matter?"), QStringLiteral("Is it safe to commit as is?")};
    const QStringList clean{message, QStringLiteral("What would a reviewer ask?")};
    // The count matters only when the first argument is true: false with 3 findings still gives
    // the commit message chip alone, while true with 2 gives the two questions about them.
    EXPECT_EQ(ChangesSplit::reviewSuggestions(false, 0), QStringList{message}); // none, working, failed, fixed
    EXPECT_EQ(ChangesSplit::reviewSuggestions(false, 3), QStringList{message});
    EXPECT_EQ(ChangesSplit::reviewSuggestions(true, 2), why);
    EXPECT_EQ(ChangesSplit::reviewSuggestions(true, 0), clean); // clean, or every finding ignored
}

TEST_F(ChangesSplitAskTest, PromptsAndCommandsNameTheTabTheCloneAndTheFolder)
{
    EXPECT_EQ(split.askPrompt(), QStringLiteral("Ask about your changes, or describe what to do…"));
    screen.setTab(ChangesTab::review);
    EXPECT_EQ(split.askPrompt(), QStringLiteral("Ask about the review, or describe what to do…"));
    // The fixture puts the clone at the home folder plus /code/site, and the home part is shown as
    // a tilde.
    EXPECT_EQ(split.shellPrompt(), QStringLiteral("a command to run in ~/code/site…"));
    // value(1) yields an empty entry when the list is too short, so a missing command fails the
    // comparison and doesn't stop the program.
    EXPECT_EQ(split.askCommands(change(QStringLiteral("cmd/app/main.go"), false)).value(1),
        QStringLiteral("git diff --stat"));
    EXPECT_EQ(split.askCommands(std::nullopt).size(), 3);
}

TEST_F(ChangesSplitAskTest, TheFileChipsActOnTheOfferedChangeAndNothingWithout)
{
    const GitChange unstaged = change(QStringLiteral("src/a.txt"), false);
    // A chip's words alone do nothing: with no change passed in, no confirm opens and no operation
    // begins.
    split.ask(QStringLiteral("Undo my changes to this file"), std::nullopt);
    EXPECT_FALSE(overlays.confirm());
    split.ask(QStringLiteral("Leave this file out of the commit"), std::nullopt);
    EXPECT_EQ(split.attemptsRunning(), 0);

    split.ask(QStringLiteral("Undo my changes to this file"), unstaged);
    EXPECT_EQ(split.selected(), QStringLiteral("w:src/a.txt"));
    ASSERT_TRUE(overlays.confirm());
    EXPECT_EQ(overlays.confirm()->title, QStringLiteral("Discard your changes to a.txt?"));
    // Dropping the confirm without running its action leaves the discard undone, so the operation
    // counted below is the unstaging alone.
    overlays.setConfirm(nullptr);

    split.ask(QStringLiteral("Leave this file out of the commit"), change(QStringLiteral("src/a.txt"), true));
    // Counted right after the call, with no wait: the unstaging has to be registered before ask
    // returns. The empty list of asks shows that the words were taken as an action and not as a
    // question.
    EXPECT_EQ(split.attemptsRunning(), 1);
    EXPECT_EQ(screen.asks().size(), 0);
}

TEST_F(ChangesSplitAskTest, CheckingEverythingReviewsAnewAndOtherWordsAreQuestions)
{
    // The hook reads this local by reference, so assigning it later gives the split an agent
    // without setting a second hook.
    std::optional<Agent> agent;
    split.setReviewHook({.agent = [&] { return agent; }});
    // No agent: the check says what is missing, and so does a question.
    split.ask(check, std::nullopt);
    EXPECT_EQ(overlays.toast(), QStringLiteral("Install Claude Code, Codex or Gemini CLI to review your changes."));
    EXPECT_EQ(screen.review(), nullptr);
    // Only the case of the first letter differs from the chip, yet this is taken as a question:
    // the toast speaks of asking, not of reviewing.
    split.ask(QStringLiteral("check everything before I commit"), std::nullopt);
    EXPECT_EQ(overlays.toast(), QStringLiteral("Install Claude Code, Codex or Gemini CLI to ask about your changes."));
    EXPECT_TRUE(screen.asks().isEmpty());

    agent = Agent::find(QStringLiteral("claude"));
    split.ask(check, std::nullopt);
    ASSERT_NE(screen.review(), nullptr);
    EXPECT_EQ(screen.review()->agent().id, QStringLiteral("claude"));
    EXPECT_EQ(screen.tab(), ChangesTab::review);
    // Ends the review that the check began before the fixture is torn down.
    screen.stopReview();
}

}
}
