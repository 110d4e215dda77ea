/*
 * Checks how Dependabot alerts are ranked, ordered, counted and put into words for the security
 * list. Alerts are built as JSON and decoded, then some fields are overwritten to reach a
 * particular wording. They go through the functions of SecurityListing, which get all their input
 * as arguments, the current time included, so nothing here depends on the network, the real clock
 * or an earlier test.
 */
#include "admin/dependabot_dismiss_reason.h"
#include "admin/security_listing.h"

#include "support/security_alert_json.h"
#include "github/gh_repo.h"

#include <gtest/gtest.h>

namespace {

// Goes through the JSON decoder instead of filling a struct by hand, so every field a test does
// not set holds what decoding the sample record gives.
GHDependabotAlert alert(
    qint64 number, const QString& package, const QString& severity, const QString& state = QStringLiteral("open"))
{
    return decodeJsonValue<GHDependabotAlert>(dependabotAlertJson(number, package, severity, state));
}

// Reduces a list to its alert numbers, which makes both order and membership visible in one
// comparison.
QList<qint64> numbers(const QList<GHDependabotAlert>& list)
{
    QList<qint64> out;
    for (const GHDependabotAlert& a : list)
        out << a.number;
    return out;
}

TEST(DependabotAlertTest, SeverityRanksCompareExactly)
{
    // Rank 0 is the worst. Whatever is not one of the four exact lower-case words shares rank 4,
    // and that includes "moderate", although the header uses that very word when it shows
    // "medium".
    const QList<std::pair<QString, int>> cases{
        {"critical", 0}, {"high", 1}, {"medium", 2}, {"low", 3}, {"moderate", 4}, {"HIGH", 4}, {"", 4}};
    for (const auto& [severity, rank] : cases)
        EXPECT_EQ(alert(1, "a", severity).severityRank(), rank) << severity.toStdString();
}

TEST(DependabotAlertTest, DismissReasonsKeepMenuOrderAndMatchCodesExactly)
{
    QStringList codes, labels;
    // Builds both columns in the order the menu gets them, and checks on the way that each code
    // leads back to its own reason.
    for (DismissReason reason : dismissReasons()) {
        codes << dismissCode(reason);
        labels << dismissLabel(reason);
        EXPECT_EQ(dismissReasonOf(dismissCode(reason)), reason);
    }
    EXPECT_EQ(codes, QStringList({"fix_started", "tolerable_risk", "no_bandwidth", "not_used", "inaccurate"}));
    EXPECT_EQ(labels,
        QStringList({"a fix has started", "risk is tolerable", "no time to fix it", "the code isn't used",
            "the alert is wrong"}));
    // Near misses must find no reason: another letter case, a blank for the underscore, an unknown
    // code and an empty text.
    for (const QString& other : QStringList{"Not_Used", "not used", "false_positive", ""})
        EXPECT_FALSE(dismissReasonOf(other)) << other.toStdString();
}

TEST(SecurityListingTest, OpenAlertsGoBySeverityThenLowerCasedNameThenNewestNumber)
{
    // Four alerts are critical. "A" and "a" are equal once lower-cased, so the higher number goes
    // first: 7, 3. Then come "b" (1) and "ä" (6), which sorts after "b" because names are compared
    // by character code, not by a language's alphabet. The two low ones follow as 5, 4, and the
    // unknown severity "weird" is last.
    const QList<GHDependabotAlert> open{alert(1, "b", "critical"), alert(2, "zeta", "weird"), alert(3, "A", "critical"),
        alert(4, "lodash", "low"), alert(5, "lodash", "low"), alert(6, "Ä", "critical"), alert(7, "a", "critical")};
    EXPECT_EQ(
        numbers(SecurityListing::visibleAlerts(open, {}, false, std::nullopt)), QList<qint64>({7, 3, 1, 6, 5, 4, 2}));
    // Closed alerts keep GitHub's order.
    const QList<GHDependabotAlert> closed{alert(9, "z", "low", "fixed"), alert(8, "a", "critical", "dismissed")};
    // Sorting by severity would put the critical 8 first, so getting 9 first proves that the given
    // order is kept.
    EXPECT_EQ(numbers(SecurityListing::visibleAlerts(open, closed, true, std::nullopt)), QList<qint64>({9, 8}));
    // The filter ignores letter case; one that matches nothing leaves nothing.
    EXPECT_EQ(
        numbers(SecurityListing::visibleAlerts(open, closed, false, QStringLiteral("Lodash"))), QList<qint64>({5, 4}));
    EXPECT_TRUE(SecurityListing::visibleAlerts(open, closed, true, QStringLiteral("nothing")).isEmpty());
}

TEST(SecurityListingTest, HeaderDetailsCountEveryAlertAndSumUpTheTwoWorstSeverities)
{
    // Holds two critical, four high and one low. The header is expected to count all seven but to
    // name just the two worst groups, leaving the low one out.
    QList<GHDependabotAlert> seven;
    for (const QString& severity : QStringList{"high", "critical", "high", "low", "critical", "high", "high"})
        seven << alert(seven.size() + 1, "p", severity);
    const QList<GHDependabotAlert> medium{alert(1, "a", "medium"), alert(2, "b", "medium"), alert(3, "c", "medium")};
    // "Severe" and "other" both have rank 4 and form one group of two, worded after whichever
    // comes first in the list.
    const QList<GHDependabotAlert> odd{alert(1, "a", "low"), alert(2, "b", "Severe"), alert(3, "c", "other")};
    QList<GHDependabotAlert> hundred;
    for (int i = 0; i < 100; ++i)
        hundred << alert(i, "p", "low", "fixed");

    // The failed flag has a default so that only the rows about a failed load need to spell it
    // out.
    struct Case {
        const char* name;
        QList<GHDependabotAlert> open, closed;
        bool showClosed, loaded, closedLoaded;
        std::optional<QString> expected;
        bool failed = false;
    };
    // No detail is expected while the list being shown is still loading, even if alerts are
    // already there, as in "loading closed". The flag of the other list does not matter: "none
    // open" has closedLoaded false. A failed open load also hides the detail, including that of
    // the closed list.
    const QList<Case> cases{
        {"loading open", seven, {}, false, false, true, std::nullopt},
        {"none open", {}, {}, false, true, false, "none open"},
        {"two worst", seven, {}, false, true, false, "7 open · 2 critical, 4 high"},
        {"medium reads moderate", medium, {}, false, true, false, "3 open · 3 moderate"},
        {"unknown takes the first one's word", odd, {}, false, true, false, "3 open · 1 low, 2 Severe"},
        {"loading closed", seven, hundred, true, true, false, std::nullopt},
        {"no closed", seven, {}, true, true, true, "none"},
        {"closed count", seven, hundred, true, true, true, "100 closed"},
        {"failed open load", {}, {}, false, true, false, std::nullopt, true},
        {"failed open load, closed shown", {}, {}, true, true, true, std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecurityListing::headerDetail(c.open, c.closed, c.showClosed, c.loaded, c.closedLoaded, c.failed),
            c.expected)
            << c.name;
}

TEST(SecurityListingTest, RowTextsSayTheVersionsOrHowTheAlertClosed)
{
    // A fixed present time makes the ages below exact: noon on the 7th to noon on the 10th is
    // three days.
    const QDateTime now = QDateTime::fromString("2026-12-10T12:00:00Z", Qt::ISODate);
    GHDependabotAlert full = alert(1, "lodash", "high");
    full.dependency.manifestPath = "package-lock.json";
    full.dependency.scope = "development";
    full.securityVulnerability.vulnerableVersionRange = "< 4.17.21";
    full.securityVulnerability.firstPatchedVersion = GHDependabotAlert::Vulnerability::Version{"4.17.21"};
    GHDependabotAlert bare = alert(2, "flask", "medium");
    // An empty manifest path drops out together with its separator, and the "runtime" scope adds
    // no word, whereas "development" above reads "dev".
    bare.dependency.manifestPath = "";
    bare.dependency.scope = "runtime";
    bare.securityVulnerability.vulnerableVersionRange = "< 2.3";
    EXPECT_EQ(SecurityListing::versionLine(full), "package-lock.json · < 4.17.21 → 4.17.21 · dev");
    EXPECT_EQ(SecurityListing::versionLine(bare), "< 2.3 · no fix yet");

    GHDependabotAlert fixed = alert(3, "a", "low", "fixed");
    fixed.fixedAt = "2026-12-07T12:00:00Z";
    GHDependabotAlert dismissed = alert(4, "a", "low", "dismissed");
    dismissed.dismissedReason = "tolerable_risk";
    dismissed.dismissedBy = GHUser{"octocat", std::nullopt};
    dismissed.dismissedAt = "2026-12-08T12:00:00Z";
    // This code belongs to no known reason, so the line is expected to show it as it stands. With
    // neither a person nor a time set, those parts are left out too.
    GHDependabotAlert unknownReason = alert(5, "a", "low", "dismissed");
    unknownReason.dismissedReason = "false_positive";
    const GHDependabotAlert byRule = alert(6, "a", "low", "auto_dismissed");
    const GHDependabotAlert fixedNoTime = alert(7, "a", "low", "fixed");
    EXPECT_EQ(SecurityListing::closedLine(fixed, now), "fixed 3d ago");
    EXPECT_EQ(SecurityListing::closedLine(fixedNoTime, now), "fixed");
    EXPECT_EQ(SecurityListing::closedLine(dismissed, now), "dismissed: risk is tolerable · octocat · 2d ago");
    EXPECT_EQ(SecurityListing::closedLine(unknownReason, now), "dismissed: false_positive");
    EXPECT_EQ(SecurityListing::closedLine(byRule, now), "dismissed by a rule");
}

TEST(SecurityListingTest, OnlyPushRightsLetTheUserChangeAlerts)
{
    // Each step sets one combination. True in the first field alone is not enough, and an unknown
    // or false second field counts as no right to change alerts.
    GHRepo repo;
    EXPECT_FALSE(SecurityListing::canChange(repo));
    repo.permissions = GHRepo::Permissions{true, std::nullopt};
    EXPECT_FALSE(SecurityListing::canChange(repo));
    repo.permissions = GHRepo::Permissions{std::nullopt, false};
    EXPECT_FALSE(SecurityListing::canChange(repo));
    repo.permissions = GHRepo::Permissions{std::nullopt, true};
    EXPECT_TRUE(SecurityListing::canChange(repo));
}

} // namespace
