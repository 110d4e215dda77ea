/*
 * Checks which texts a ReviewDraftStrip shows while a job runs, when it is done and when it has
 * failed, and how a narrower strip gives some of them up. The tests build a job stamped with the
 * current time, lay the strip out at a set width and compare the visible texts in order, leaving
 * the running time out. One test also clicks the visible buttons and then gives the same strip a
 * new job. The elapsed time format is tested by itself, without a widget.
 */
#include "agenthelp/review_strip_texts.h"
#include "support/ui_snapshot.h"
#include "ui/page/review_draft_strip.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace review_draft_strip_ui_test {

// Outside a window the strip's time is the system's: the job starts now.
ReviewDraftJob job(ReviewDraftJob::State state, bool forYou = false)
{
    return {.agent = QStringLiteral("Codex"),
        .forYou = forYou,
        .started = QDateTime::currentDateTimeUtc(),
        .state = std::move(state)};
}

// The strip's texts at `width`, laid out as the page would show it, without
// the running time (the app's test reads it on the model clock).
QStringList shown(ReviewDraftStrip& strip, int width)
{
    // The strip must be shown and its events processed before its texts are read, as what is
    // visible depends on the layout at this width.
    strip.resize(width, strip.sizeHint().height());
    strip.show();
    QCoreApplication::processEvents();
    // Anchored at both ends, so only a text that is wholly a time, such as "0:00", is dropped,
    // while "$1.50" stays.
    static const QRegularExpression time(QStringLiteral("\\A[0-9]+:[0-9]{2}\\z"));
    QStringList texts = strip.shownTexts();
    texts.removeIf([](const QString& text) { return time.match(text).hasMatch(); });
    return texts;
}

struct StripCase {
    const char* name;
    ReviewDraftJob job;
    int width;
    QStringList texts;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class ReviewStripStates : public ::testing::TestWithParam<StripCase> { };

TEST_P(ReviewStripStates, ShowWhatFitsOfEachState)
{
    const StripCase& c = GetParam();
    ReviewDraftStrip strip(c.job, 12);
    EXPECT_EQ(shown(strip, c.width), c.texts);
}

using Done = ReviewDraftJob::Done;
// The full hint, which fits at 900. The cases below expect its second half at 620 and only "read
// only" at 500.
const QString wide = QStringLiteral("read only · nothing is posted until you submit");

// Done takes the comment count, then the cost. A cost of 0 shows no price, while 0.004 still shows
// one, rounded to "$0.00". Names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(States, ReviewStripStates,
    ::testing::Values(StripCase{"runningForYou", job(ReviewDraftJob::Running{}, true), 900,
                          {"Codex is drafting your review of #12", wide}},
        StripCase{"runningNarrow", job(ReviewDraftJob::Running{}), 620,
            {"Codex is drafting a review of #12", "nothing is posted until you submit"}},
        StripCase{
            "runningNarrower", job(ReviewDraftJob::Running{}), 500, {"Codex is drafting a review of #12", "read only"}},
        StripCase{"oneComment", job(Done{1, 1.5}), 900,
            {"✓", "Codex drafted 1 comment", "edit it, then submit", "$1.50", "show in diff", "dismiss"}},
        StripCase{"noComments", job(Done{0, 0}, true), 900,
            {"✓", "Codex found nothing to comment on for you", "its summary is in the reply box", "dismiss"}},
        StripCase{"aTenthOfACent", job(Done{2, 0.004}), 900,
            {"✓", "Codex drafted 2 comments", "edit them, then submit", "$0.00", "show in diff", "dismiss"}},
        StripCase{"narrowDropsTheHintFirst", job(Done{2, 1.5}), 560,
            {"✓", "Codex drafted 2 comments", "$1.50", "show in diff", "dismiss"}},
        StripCase{"narrowerDropsTheCost", job(Done{2, 1.5}), 450,
            {"✓", "Codex drafted 2 comments", "show in diff", "dismiss"}}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

TEST(ReviewStrip, ALongFailureIsCutAfterTwoLinesAndDismissStays)
{
    // Twelve words of 40 letters, each with a space, make 492 characters after the prefix, too
    // many for two lines at 600.
    const QString message = QStringLiteral("Codex stopped: ") + QString(40, u'x').append(u' ').repeated(12);
    ReviewDraftStrip strip(job(ReviewDraftJob::Failed{message}), 12);
    const QStringList texts = shown(strip, 600);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("✕"));
    // One line break means two lines.
    EXPECT_EQ(texts[1].count(u'\n'), 1);
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("…")));
    EXPECT_EQ(texts[2], QStringLiteral("dismiss"));
    saveSnapshot(strip, QStringLiteral("agent-help"), QStringLiteral("review-draft-failed"));
}

TEST(ReviewStrip, ButtonsAskThePageAndANewJobIsShownAfresh)
{
    // Shown first because the loop below skips buttons that are not visible.
    ReviewDraftStrip strip(job(Done{1, 0}), 12);
    shown(strip, 900);
    QStringList asked;
    QObject::connect(&strip, &ReviewDraftStrip::showRequested, [&] { asked << "show"; });
    QObject::connect(&strip, &ReviewDraftStrip::dismissRequested, [&] { asked << "dismiss"; });
    for (QAbstractButton* button : strip.findChildren<QAbstractButton*>())
        if (button->isVisible())
            button->click();
    EXPECT_EQ(asked, (QStringList{"show", "dismiss"}));
    // Nothing of the finished job, neither its texts nor its buttons, may remain.
    strip.setJob(job(ReviewDraftJob::Running{}));
    EXPECT_EQ(shown(strip, 900), (QStringList{"Codex is drafting a review of #12", wide}));
}

TEST(ReviewStripTexts, ElapsedTimeIsMinutesAndTwoDigitSeconds)
{
    // Part seconds are cut, not rounded; minutes run past 60 without turning into hours, and a
    // negative time counts as zero.
    EXPECT_EQ(elapsedText(59.9), QStringLiteral("0:59"));
    EXPECT_EQ(elapsedText(61), QStringLiteral("1:01"));
    EXPECT_EQ(elapsedText(75 * 60), QStringLiteral("75:00"));
    EXPECT_EQ(elapsedText(-5), QStringLiteral("0:00"));
}

} // namespace review_draft_strip_ui_test
} // namespace
