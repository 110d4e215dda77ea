/*
 * Checks the strings that inboxRowTexts produces for one inbox row, without building a widget. The
 * fixture wraps a conversation in an InboxRow and passes a width and a fixed time, so ages do not
 * depend on when the test runs. The cases cover where the number goes, what stands in the age's
 * place, how update titles are condensed and what gives way in a narrow row.
 */
#include "ui/inbox/inbox_row.h"

#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace inbox_row_test {

class RowTexts : public testing::Test {
protected:
    const QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

    // The defaults describe a wide row that is neither a draft nor stacked, so each test names
    // only what it changes.
    InboxRowTexts texts(
        const Conversation& c, double width = 600, bool draft = false, std::optional<qint64> stackedOn = {})
    {
        return inboxRowTexts(InboxRow{c, std::nullopt, false, QStringLiteral("me"), draft, stackedOn}, width, now);
    }
};

TEST_F(RowTexts, IssuesShowTheirNumberFirstAndPullRequestsAfterTheRepository)
{
    const InboxRowTexts issue = texts(Records::issue(QStringLiteral("octo/site"), 42));
    EXPECT_EQ(issue.number, "#42");
    EXPECT_EQ(issue.repo, "site");
    EXPECT_EQ(issue.prNumber, "");
    // A repository name without an owner is shown as it is, while "octo/site" above loses its
    // owner part.
    const InboxRowTexts pull = texts(Records::pull(QStringLiteral("site"), 42));
    EXPECT_EQ(pull.number, "");
    EXPECT_EQ(pull.repo, "site");
    // The leading space belongs to the text, so the number can directly follow the repository
    // name.
    EXPECT_EQ(pull.prNumber, " #42");
    EXPECT_EQ(texts(Records::pull(QString(), 1)).repo, "");
}

TEST_F(RowTexts, DraftTakesThePlaceOfTheAgeAndAnUnparsableTimeShowsNone)
{
    Conversation c = Records::issue(QStringLiteral("octo/site"), 1);
    // Five minutes before the fixture's noon, hence "5m".
    c.updated = QStringLiteral("2026-01-01T11:55:00Z");
    EXPECT_EQ(texts(c).age, "5m");
    EXPECT_EQ(texts(c, 600, true).age, "draft");
    c.updated = QStringLiteral("yesterday");
    EXPECT_EQ(texts(c).age, "");
}

TEST_F(RowTexts, TheUpdateArrowLeavesTheTitleForTheGlyph)
{
    Conversation c = Records::pull(QStringLiteral("octo/site"), 1);
    c.title = QStringLiteral("Bump lodash from 4.17.20 to 4.17.21");
    const InboxRowTexts shown = texts(c);
    EXPECT_EQ(shown.title, "lodash");
    EXPECT_EQ(shown.glyph, "↑");
}

TEST_F(RowTexts, NarrowRowsShortenTheRepositoryFirstAndKeepNumbersWhole)
{
    Conversation c = Records::pull(QStringLiteral("octo/a-rather-long-repository-name"), 4242);
    c.title = QStringLiteral("A title long enough to be shortened in a narrow row");
    // At a width of 260 the repository and the title both get an ellipsis, while the two numbers
    // and the label must survive whole.
    const InboxRowTexts shown = texts(c, 260, false, 4241);
    EXPECT_EQ(shown.prNumber, " #4242");
    EXPECT_EQ(shown.stacked, "↳ #4241");
    EXPECT_TRUE(shown.repo.contains(u'…')) << shown.repo.toStdString();
    EXPECT_EQ(shown.label, "hubot");
    EXPECT_TRUE(shown.title.endsWith(u'…'));
}

} // namespace inbox_row_test
} // namespace
