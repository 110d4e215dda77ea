/*
 * Checks which form a message takes in the timeline: description, whole, folded, start of a bot
 * run or hidden inside one. Chat builds a conversation and writes its rows as one letter per
 * message, so an expected layout is a short string. The form depends on age, length, sender, the
 * user's folds and the messages pointed to; tests change one of these and read the rows again. The
 * last tests cover placing line comments in the diff and the one-line form of a folded message.
 */
#include "pulls/timeline/timeline_rows.h"

#include "pulls/diff/diff_anchor.h"
#include "timeline_fixture.h"

#include <gtest/gtest.h>

using namespace TimelineFixture;

namespace {
// Its own names, apart from the files compiled with it.
namespace timeline_rows_test {

// Twelve times 31 characters make 372 on a single line, so the text is long by its length and not
// by its number of lines.
const QString longText = QString(QStringLiteral("A long paragraph that goes on. ")).repeated(12);

// A conversation of comments by the given logins, one hour apart, each with
// the same long text unless the case says otherwise.
struct Chat {
    TimelineRecords input = records();
    TimelineFolds folds;
    QSet<QString> targets;

    // Comment i gets the id "c<i>" and stands at index i + 1, after the description. Hours start
    // at 2, so up to 22 logins stay within the day. The item's comment count is set to match,
    // because folding goes by it too.
    explicit Chat(const QStringList& logins, const QString& text = longText)
    {
        for (qsizetype i = 0; i < logins.size(); ++i)
            input.comments.append(comment(logins[i], text, at(int(2 + i))));
        input.item.comments = logins.size();
    }

    QList<TimelineMessage> messages() const { return timelineMessages(input); }
    // Worked out anew on each call, so a change to input, folds or targets shows at once.
    QList<TimelineRow> rows() const { return timelineRows(messages(), input, folds, targets); }

    // One letter per message: d description, h hidden, b run, w whole, f folded.
    QString shapes() const
    {
        QString out;
        for (const TimelineRow& row : rows()) {
            // Without a default branch, a compiler that warns about unhandled enum values can
            // point out a new shape here.
            switch (row.shape) {
            case RowShape::description:
                out += u'd';
                break;
            case RowShape::hidden:
                out += u'h';
                break;
            case RowShape::botRun:
                out += u'b';
                break;
            case RowShape::whole:
                out += u'w';
                break;
            case RowShape::folded:
                out += u'f';
                break;
            }
        }
        return out;
    }
};

// The run is kept under the id of its first message, c1, whose row stands for all three; c2 and c3
// are hidden. Ann's comment is old and folded, bob's is among the last two and whole.
TEST(BotRuns, ThreeCommentsOfOneBotFoldIntoOneRunThatOpensForGood)
{
    Chat chat({"ann", "lint[bot]", "lint[bot]", "lint[bot]", "bob"});
    EXPECT_EQ(chat.shapes(), QStringLiteral("dfbhhw"));
    const BotRuns runs = botRuns(chat.messages(), chat.input, chat.folds, chat.targets);
    ASSERT_EQ(runs.runs.value("c1").size(), 3);
    EXPECT_EQ(botRunAuthors(runs.runs.value("c1")), QStringLiteral("lint"));

    // Opening the run separates its messages but does not unfold them: c3 stays folded although it
    // is among the last two.
    openBotRun(chat.folds, runs.runs.value("c1"));
    EXPECT_EQ(chat.shapes(), QStringLiteral("dffffw")); // each bot comment folded on its own row
    setFolded(chat.folds, "c2", false);
    setFolded(chat.folds, "c2", true); // folded by hand: stays out of any run
    EXPECT_EQ(chat.shapes(), QStringLiteral("dffffw"));
}

// Of four messages the bot's is among the last two, yet it is folded where a person's would be
// whole.
TEST(BotRuns, ASingleBotCommentIsNoRunAndShowsFolded)
{
    Chat chat({"ann", "lint[bot]", "bob"});
    EXPECT_EQ(chat.shapes(), QStringLiteral("dffw"));
}

// Here "robo" is a bot only by the senders list. Its comments at indexes 4 and 5 are recent and
// not empty, so they stay whole, while the older one at index 3 joins the run that "ci[bot]"
// began.
TEST(BotRuns, AUserMadeBotJoinsAmongTheLastTwoOnlyWhenEmptyOrFolded)
{
    Chat chat({"ann", "ci[bot]", "robo", "robo", "robo"});
    chat.input.senders = {{"robo", true}};
    // Index 4 is among the last two of six: it ends the run that index 2 began.
    EXPECT_EQ(chat.shapes(), QStringLiteral("dfbhww"));
    // Emptied, the comment at index 4 joins the run too, and it now holds two authors.
    chat.input.comments[3].body = QString();
    EXPECT_EQ(chat.shapes(), QStringLiteral("dfbhhw"));
    const BotRuns runs = botRuns(chat.messages(), chat.input, chat.folds, chat.targets);
    EXPECT_EQ(botRunAuthors(runs.runs.value("c1")), QStringLiteral("ci, robo"));
}

// A message pointed to splits the run, and a single comment on either side is no run. With c3
// being edited instead, c1 and c2 remain together: two are enough.
TEST(BotRuns, AMessageBeingEditedOrPointedToStaysOutOfTheRun)
{
    Chat chat({"ann", "lint[bot]", "lint[bot]", "lint[bot]", "bob"});
    chat.targets = {"c2"};
    EXPECT_EQ(chat.shapes(), QStringLiteral("dffwfw")); // c1 alone, c2 open, c3 alone
    chat.targets.clear();
    chat.folds.editingText = QStringLiteral("c3");
    EXPECT_EQ(chat.shapes(), QStringLiteral("dfbhww"));
}

// Of ten messages, indexes 8 and 9 are recent. In the second part three older ones stay whole,
// each for its own reason: index 3 is short, 4 was unfolded by hand and 5 is pointed to.
TEST(WholeOrFolded, OlderMessagesOfALongConversationFoldAndTheLastTwoStayWhole)
{
    Chat chat(QStringList(9, QStringLiteral("ann")));
    EXPECT_EQ(chat.shapes(), QStringLiteral("dfffffffww"));

    chat.input.comments[2].body = QStringLiteral("short one"); // index 3
    chat.folds.unfolded = {"c3"}; // index 4
    chat.targets = {"c4"}; // index 5
    EXPECT_EQ(chat.shapes(), QStringLiteral("dffwwwffww"));
}

TEST(WholeOrFolded, TheItemsCommentCountKeepsAPartlyLoadedListFolded)
{
    Chat chat({"ann", "bob"});
    EXPECT_EQ(chat.shapes(), QStringLiteral("dww"));
    // Age is measured against the full conversation, so messages are not taken for recent just
    // because later ones are not loaded.
    chat.input.item.comments = 10; // T = 11: both are old
    EXPECT_EQ(chat.shapes(), QStringLiteral("dff"));
}

// Four lines of text are still short, and the blank one is not counted. Short messages stay whole
// even when listed as closed, as c0 and c1 are. A fifth line, or 281 characters on one line, makes
// them long.
TEST(WholeOrFolded, ShortMessagesNeverFoldAndOfferNoFolding)
{
    Chat chat(QStringList(6, QStringLiteral("ann")), QStringLiteral("one\n\ntwo\nthree\nfour"));
    chat.input.comments.append(comment("bob", "", at(20))); // empty by a person: short
    chat.folds.closed = {"c0", "c1"};
    const QList<TimelineRow> rows = chat.rows();
    EXPECT_EQ(chat.shapes(), QStringLiteral("dwwwwwww"));
    EXPECT_FALSE(rows[1].foldable);
    EXPECT_FALSE(rows[7].foldable);

    chat.input.comments[0].body = QStringLiteral("one\ntwo\nthree\nfour\nfive");
    chat.input.comments[1].body = QString(281, u'x');
    EXPECT_EQ(chat.shapes(), QStringLiteral("dffwwwww"));
}

TEST(WholeOrFolded, LinesTypedOnGitHubCountAsTheirLineFeedTwins)
{
    // GitHub keeps what is typed on its site with CR LF breaks; blank lines
    // between paragraphs are no lines of text.
    Chat chat(QStringList(6, QStringLiteral("ann")), QStringLiteral("one\r\n\r\ntwo\r\n\r\nthree\r\n\r\nfour"));
    EXPECT_EQ(chat.shapes(), QStringLiteral("dwwwwww"));

    chat.input.comments[0].body = QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive");
    EXPECT_EQ(chat.shapes(), QStringLiteral("dfwwwww"));
}

// Closed and old both ask for folding c0, but editing outranks them. It cannot be folded
// meanwhile, which would hide the text being edited.
TEST(WholeOrFolded, AMessageBeingEditedIsWholeEvenWhenClosed)
{
    Chat chat({"ann", "ann", "ann", "ann"});
    chat.folds.closed = {"c0"};
    EXPECT_EQ(chat.shapes(), QStringLiteral("dffww"));
    chat.folds.editingText = QStringLiteral("c0");
    const QList<TimelineRow> rows = chat.rows();
    EXPECT_EQ(rows[1].shape, RowShape::whole);
    EXPECT_FALSE(rows[1].foldable);
}

TEST(WholeOrFolded, FoldAndUnfoldMoveTheIdBetweenTheSets)
{
    TimelineFolds folds;
    setFolded(folds, "c1", false);
    EXPECT_EQ(folds.unfolded, QSet<QString>{"c1"});
    setFolded(folds, "c1", true);
    EXPECT_TRUE(folds.unfolded.isEmpty());
    EXPECT_EQ(folds.closed, QSet<QString>{"c1"});
    // Folding by hand also records the message as taken out of its bot run. Unfolding it does not
    // undo that, so the last check finds the id still there.
    EXPECT_EQ(folds.openBotRuns, QSet<QString>{"c1"});
    setFolded(folds, "c1", false);
    EXPECT_TRUE(folds.closed.isEmpty());
    EXPECT_EQ(folds.openBotRuns, QSet<QString>{"c1"});
}

// The description gives "f" in place of "d" and is folded like a bot's comment. The run starts at
// c0 and not at the description, although a bot wrote that as well.
TEST(WholeOrFolded, ABotDescriptionIsAnOrdinaryRowAndNeverInARun)
{
    Chat chat({"lint[bot]", "lint[bot]"});
    chat.input.item.author = QStringLiteral("dependabot[bot]");
    EXPECT_EQ(chat.shapes(), QStringLiteral("fbh"));
}

TEST(LinePlacement, CommentsOutsideTheLoadedDiffMakeAMessageLong)
{
    TimelineRecords input = records();
    input.reviews = {review(1, "ann", "COMMENTED", "", at(2))};
    input.reviewComments = {lineComment(5, 1, "src/a.c", 12)};
    // Derives the message again on each call, so it reflects the current input. Index 1 is the
    // review, right after the description.
    const auto message = [&] { return timelineMessages(input).at(1); };

    EXPECT_TRUE(isPlaced(input.reviewComments[0], input)); // diff still loading
    // While the diff is loading, the comment gets the benefit of the doubt. Once loading has
    // failed it has no place, and the message that must show it in full is no longer short.
    input.loadError = QStringLiteral("offline");
    EXPECT_FALSE(isPlaced(input.reviewComments[0], input));
    EXPECT_FALSE(isShort(message(), input));

    input.loadError.reset();
    input.diffLoaded = true;
    input.diffKeys = {QStringLiteral("src/a.c#RIGHT#11")};
    EXPECT_FALSE(isPlaced(input.reviewComments[0], input));
    input.diffKeys.insert(commentAnchor(input.reviewComments[0]));
    EXPECT_TRUE(isShort(message(), input));
}

// A review without text borrows its first line comment, with the bold marks removed. The mere
// "commented" verdict is then left out.
TEST(OneLineForm, ShowsTheVerdictABotSummaryAndTheFirstLineCommentWhenTextless)
{
    TimelineMessage review;
    review.author = QStringLiteral("ann");
    review.verdict = Verdict{"commented", VerdictTone::commented};
    review.lines = {lineComment(1, 1, "a.c", 2, QStringLiteral("**Rename** this"))};
    OneLine line = oneLineOf(review);
    EXPECT_FALSE(line.verdict);
    EXPECT_EQ(line.text, QStringLiteral("Rename this"));

    TimelineMessage bump;
    bump.author = QStringLiteral("dependabot[bot]");
    bump.text = QStringLiteral("Bumps lodash from 4.17.20 to 4.17.21.");
    line = oneLineOf(bump);
    EXPECT_TRUE(line.summary);
    EXPECT_EQ(laterMessageCount({TimelineMessage{.id = "body", .text = "x"}, bump, TimelineMessage{.id = "c1"}}), 1);
}

} // namespace timeline_rows_test
} // namespace
