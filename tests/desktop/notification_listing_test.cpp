/*
 * Checks the rules by which GitHub threads are listed: which ones are shown, which mark each gets
 * and how its reason is worded. The functions under test are called directly, with no fixture or
 * state between tests. thread() makes the input, and ids() reduces a result to its ids, so that
 * one comparison covers both the choice and the order.
 */
#include "desktop/notification_listing.h"

#include <gtest/gtest.h>

namespace {
namespace notification_listing_test {

using NotificationListing::Glyph;
using NotificationListing::Tone;

// Sets just the fields that the listing functions are tested on; the rest keep their defaults.
// Tests about the choice of threads can leave out type and title.
GHNotification thread(const QString& id, bool unread, const QString& type = QStringLiteral("Issue"),
    const QString& title = QStringLiteral("Title"))
{
    GHNotification made;
    made.id = id;
    made.unread = unread;
    made.subject.type = type;
    made.subject.title = title;
    return made;
}

QStringList ids(const QList<GHNotification>& threads)
{
    QStringList out;
    for (const GHNotification& t : threads)
        out.append(t.id);
    return out;
}

TEST(NotificationListingTest, ListsTheUnreadThreadsOrAllOfThemWhenAskedOrWhenNoneIsUnread)
{
    const QList<GHNotification> mixed{thread("a", false), thread("b", true), thread("c", false), thread("d", true)};
    // One unread thread is enough to hide the read ones: of a, b, c and d, just b and d are left,
    // in their old order. With none unread, as in `read` below, the whole list is shown instead of
    // an empty one.
    EXPECT_EQ(ids(NotificationListing::shown(mixed, false)), QStringList({"b", "d"}));
    EXPECT_EQ(ids(NotificationListing::shown(mixed, true)), QStringList({"a", "b", "c", "d"}));
    const QList<GHNotification> read{thread("a", false), thread("c", false)};
    EXPECT_EQ(ids(NotificationListing::shown(read, false)), QStringList({"a", "c"}));
    EXPECT_TRUE(NotificationListing::shown({}, false).isEmpty());

    QList<GHNotification> many;
    for (int i = 0; i < 25; ++i)
        many.append(thread(QString::number(i), true));
    // The shown list stops at 20 threads, but unread() has no such limit: 25 unread threads give
    // 20 rows and still count as 25.
    EXPECT_EQ(NotificationListing::shown(many, false).size(), 20);
    EXPECT_EQ(NotificationListing::unread(many).size(), 25);
}

TEST(NotificationListingTest, AThreadsMarkFollowsItsSubject)
{
    struct Case {
        const char* type;
        const char* title;
        Glyph glyph;
    };
    // The type picks the mark, and for check suites and workflow runs the title decides as well.
    // "Failed" and "failing" both give the warning, so neither the case nor the exact form of the
    // word matters, while "succeeded" gets the ordinary dot.
    const QList<Case> cases{
        {"PullRequest", "Fix", {QStringLiteral("◆"), Tone::bright}},
        {"Issue", "Bug", {QStringLiteral("○"), Tone::mid}},
        {"CheckSuite", "CI workflow run Failed for main", {QStringLiteral("✕"), Tone::warning}},
        {"WorkflowRun", "Deploy failing", {QStringLiteral("✕"), Tone::warning}},
        {"CheckSuite", "CI workflow run succeeded", {QStringLiteral("●"), Tone::mid}},
        {"Release", "v1.0", {QStringLiteral("↑"), Tone::bright}},
        {"Discussion", "Ideas", {QStringLiteral("◇"), Tone::mid}},
        {"Commit", "Tidy", {QStringLiteral("●"), Tone::bright}},
        {"RepositoryVulnerabilityAlert", "x", {QStringLiteral("!"), Tone::warning}},
        {"RepositoryDependabotAlertsThread", "x", {QStringLiteral("!"), Tone::warning}},
        {"SecurityAdvisory", "x", {QStringLiteral("!"), Tone::warning}},
        {"RepositoryInvitation", "x", {QStringLiteral("·"), Tone::dim}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(
            NotificationListing::glyph(thread("1", true, QString::fromLatin1(c.type), QString::fromLatin1(c.title))),
            c.glyph);
    }
}

TEST(NotificationListingTest, ReasonsReadAsPlainWords)
{
    // Some reasons have a wording of their own: "ci_activity" reads "ci run", and "subscribed" and
    // "manual" both read "watching". Others, such as "member_feature_requested", come out as the
    // same words with spaces for underscores.
    const QList<std::pair<const char*, const char*>> cases{
        {"review_requested", "review requested"},
        {"mention", "mentioned you"},
        {"team_mention", "mentioned your team"},
        {"author", "you opened it"},
        {"comment", "new comment"},
        {"assign", "assigned to you"},
        {"ci_activity", "ci run"},
        {"state_change", "state changed"},
        {"subscribed", "watching"},
        {"manual", "watching"},
        {"security_alert", "security alert"},
        {"approval_requested", "approval requested"},
        {"invitation", "invitation"},
        {"member_feature_requested", "member feature requested"},
    };
    for (const auto& [reason, text] : cases)
        EXPECT_EQ(NotificationListing::reasonText(QString::fromLatin1(reason)), QString::fromLatin1(text)) << reason;
}

} // namespace notification_listing_test
} // namespace
