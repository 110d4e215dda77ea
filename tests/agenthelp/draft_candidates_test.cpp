/*
 * Checks which inbox items are picked for a drafted review, and how the record of finished drafts
 * ages. draftCandidates filters a list by reason, state, author and start time, then leaves out
 * the keys it is told to skip. recentDraftsDone reads the stored record and forgets old entries,
 * draftsDoneToday counts from its result, and draftsDoneValue turns that result back into what is
 * stored.
 */
#include "agenthelp/draft_candidates.h"
#include "github/iso_date.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {
// Its own names, apart from the files compiled with it.
namespace draft_candidates_test {

const QString since = QStringLiteral("2026-03-01T09:30:00Z");

// Builds an item that passes every condition, updated exactly at the start, so a row that changes
// one field tests that field alone.
InboxItem waiting(qint64 number, InboxReason reason = InboxReason::reviewRequested)
{
    Conversation item = Records::pull(Records::site, number);
    item.updated = since;
    return {item, reason};
}

// `senders` holds explicit marks by login, true for a bot and false for a person; without any, the
// login itself decides.
struct CandidateCase {
    const char* name;
    std::function<void(InboxItem&)> change;
    bool qualifies;
    Senders senders = {};
};

void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }

class DraftCandidates : public ::testing::TestWithParam<CandidateCase> { };

TEST_P(DraftCandidates, OnlyOpenReviewRequestsFromPeopleSinceTheStart)
{
    const CandidateCase& c = GetParam();
    InboxItem item = waiting(5);
    c.change(item);
    // The set of keys to skip is empty here, so only the item and the marks can decide.
    const QList<InboxItem> found = draftCandidates({item}, since, {}, c.senders);
    EXPECT_EQ(found.size(), c.qualifies ? 1 : 0);
}

// The start is inclusive: 09:30:00 qualifies and 09:29:59 doesn't. A login ending in `[bot]`
// counts as a bot until a mark says otherwise, and a mark works in both directions. These names go
// to googletest unchanged, so they must be plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Items, DraftCandidates,
    ::testing::Values(CandidateCase{"reviewRequested", [](InboxItem&) {}, true},
        CandidateCase{"updatedExactlyAtTheStart", [](InboxItem& i) { i.item.updated = since; }, true},
        CandidateCase{"updatedASecondBefore", [](InboxItem& i) { i.item.updated = "2026-03-01T09:29:59Z"; }, false},
        CandidateCase{"mentioned", [](InboxItem& i) { i.reason = InboxReason::mentioned; }, false},
        CandidateCase{"draft", [](InboxItem& i) { i.item.draft = true; }, false},
        CandidateCase{"closed", [](InboxItem& i) { i.item.state = "closed"; }, false},
        CandidateCase{"issue", [](InboxItem& i) { i.item.isPR = false; }, false},
        CandidateCase{"bot", [](InboxItem& i) { i.item.author = "renovate[bot]"; }, false},
        CandidateCase{"botMarkedAPerson", [](InboxItem& i) { i.item.author = "renovate[bot]"; }, true,
            Senders{{"renovate[bot]", false}}},
        CandidateCase{"personMarkedABot", [](InboxItem& i) { i.item.author = "deploy-helper"; }, false,
            Senders{{"deploy-helper", true}}}),
    [](const ::testing::TestParamInfo<CandidateCase>& info) { return std::string(info.param.name); });

TEST(DraftCandidatesSkip, KeysDoneDraftedOrWithAJobAreLeftOutAndTheOrderKept)
{
    const QList<InboxItem> list{waiting(3), waiting(1), waiting(2), waiting(4)};
    // A key is the repository, a hash and the number. The numbers in the list are out of order on
    // purpose: 3, 2, 4 must come back, not a sorted 2, 3, 4.
    const QList<InboxItem> found = draftCandidates(list, since, {Records::site + QStringLiteral("#1")}, {});
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].item.number, 3);
    EXPECT_EQ(found[1].item.number, 2);
    EXPECT_EQ(found[2].item.number, 4);
}

TEST(DraftsDone, EntriesOlderThanThirtyDaysAreForgottenAndTodayCounted)
{
    // A fixed noon keeps the ages below independent of when the test runs.
    const QDateTime now = QDateTime(QDate(2026, 3, 31), QTime(12, 0), Qt::LocalTime);
    QJsonObject stored;
    // One second short of thirty days is kept, while exactly thirty days is already too old.
    stored.insert("o/r#1", IsoDate::format(now.addSecs(-30 * 24 * 3600 + 1)));
    stored.insert("o/r#2", IsoDate::format(now.addSecs(-30 * 24 * 3600)));
    stored.insert("o/r#3", IsoDate::format(now.addSecs(-60)));
    // Yesterday at 23:59 is only about twelve hours before noon, so it is remembered, but today's
    // count goes by the local calendar day and leaves it out.
    stored.insert("o/r#4", IsoDate::format(QDateTime(now.date().addDays(-1), QTime(23, 59), Qt::LocalTime)));
    const QHash<QString, QDateTime> done = recentDraftsDone(stored, now);
    EXPECT_EQ(QSet<QString>(done.keyBegin(), done.keyEnd()), (QSet<QString>{"o/r#1", "o/r#3", "o/r#4"}));
    EXPECT_EQ(draftsDoneToday(done, now), 1);
    // Written back, the forgotten entry is gone from the stored value.
    EXPECT_FALSE(draftsDoneValue(done).toObject().contains("o/r#2"));
    // Reading back what was written gives the same entries, so repeated loading and saving loses
    // nothing that is still recent.
    EXPECT_EQ(recentDraftsDone(draftsDoneValue(done), now), done);

    // A stored value of the wrong shape counts as empty.
    EXPECT_TRUE(recentDraftsDone(QJsonValue(QStringLiteral("2026-03-31T00:00:00Z")), now).isEmpty());
    // A date that isn't a string drops its entry rather than counting as some default time.
    EXPECT_TRUE(recentDraftsDone(QJsonObject{{"o/r#1", 5}}, now).isEmpty());
    EXPECT_TRUE(recentDraftsDone(QJsonValue(), now).isEmpty());
}

} // namespace draft_candidates_test
} // namespace
