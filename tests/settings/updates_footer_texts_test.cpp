// What the updates footer says: the version label, the status line in each
// state and the age of the last check.

#include "settings/updates_footer_texts.h"

#include <gtest/gtest.h>

namespace {
namespace updates_footer_texts_test {

using Dot = UpdatesFooterTexts::Status::Dot;

// A beta suffix turns into beta 3 or, in the short form, β3, and a trailing -dev is set apart by a
// dot. A version that doesn't fit, such as one with two beta parts, keeps its text and just gets
// the v in front.
TEST(UpdatesFooterTextsTest, VersionLabels)
{
    const struct {
        const char* version;
        const char* longLabel;
        const char* shortLabel;
    } cases[] = {
        {"0.6.0-beta.3", "v0.6.0 beta 3", "v0.6.0 β3"},
        {"0.6.0-beta.3-dev", "v0.6.0 beta 3 · dev", "v0.6.0 β3 · dev"},
        {"1.2", "v1.2", "v1.2"},
        {"1.2-dev", "v1.2 · dev", "v1.2 · dev"},
        {"1.0-beta.1-beta.2", "v1.0-beta.1-beta.2", "v1.0-beta.1-beta.2"},
    };
    for (const auto& c : cases) {
        // Here false asks for the long label, the other way round from status below, where true
        // asks for the long text.
        EXPECT_EQ(
            UpdatesFooterTexts::versionLabel(QString::fromUtf8(c.version), false), QString::fromUtf8(c.longLabel));
        EXPECT_EQ(
            UpdatesFooterTexts::versionLabel(QString::fromUtf8(c.version), true), QString::fromUtf8(c.shortLabel));
    }
}

// The order of the cases is the rule under test: a build that doesn't check says so even with a
// version available, and an available version comes before a running check and before a failed
// one.
TEST(UpdatesFooterTextsTest, StatusLineTakesTheFirstCaseThatHolds)
{
    // A fixed time makes the ages exact: 2 h 59 min before it is 10740 seconds, which is still
    // shown as 2h.
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);
    using State = UpdatesFooterTexts::UpdaterState;
    // Fields left out of a state keep their defaults, so a row names just what sets it apart.
    const struct {
        State state;
        const char* longText;
        const char* shortText;
        Dot dot;
        bool bright;
    } cases[] = {
        {{.enabled = false, .available = QStringLiteral("1.0")}, "this build doesn't look for updates",
            "no update checks", Dot::none, false},
        {{.enabled = true, .managedOff = true}, "updates come from your organization", "updates by your organization",
            Dot::none, false},
        {{.enabled = true, .available = QStringLiteral("0.5.2"), .checking = true}, "0.5.2 is available",
            "0.5.2 is available", Dot::bright, true},
        {{.enabled = true, .checking = true}, "looking for a new version…", "looking for a new version…", Dot::none,
            false},
        {{.enabled = true}, "up to date", "up to date", Dot::dim, false},
        {{.enabled = true, .lastChecked = now.addSecs(-30)}, "up to date · checked just now", "up to date", Dot::dim,
            false},
        {{.enabled = true, .lastChecked = now.addSecs(-(2 * 3600 + 59 * 60))}, "up to date · checked 2h ago",
            "up to date", Dot::dim, false},
        {{.enabled = true, .lastChecked = now.addDays(-3)}, "up to date · checked 3d ago", "up to date", Dot::dim,
            false},
        // A check that learnt nothing is never called up to date.
        {{.enabled = true,
             .lastChecked = now.addSecs(-30),
             .lastFailure = QStringLiteral("the release feed didn't answer")},
            "couldn't check just now: the release feed didn't answer", "couldn't check", Dot::none, false},
        {{.enabled = true,
             .available = QStringLiteral("0.5.2"),
             .lastFailure = QStringLiteral("the release feed didn't answer")},
            "0.5.2 is available", "0.5.2 is available", Dot::bright, true},
    };
    for (const auto& c : cases) {
        const UpdatesFooterTexts::Status longForm = UpdatesFooterTexts::status(c.state, true, now);
        const UpdatesFooterTexts::Status shortForm = UpdatesFooterTexts::status(c.state, false, now);
        EXPECT_EQ(longForm.text, QString::fromUtf8(c.longText));
        EXPECT_EQ(shortForm.text, QString::fromUtf8(c.shortText));
        EXPECT_EQ(longForm.dot, c.dot) << c.longText;
        EXPECT_EQ(longForm.bright, c.bright) << c.longText;
    }
}

TEST(UpdatesFooterTextsTest, TheReportOfACheckAskedForByHand)
{
    using State = UpdatesFooterTexts::UpdaterState;
    // The running version is named when nothing newer is known; otherwise the report names the
    // available one, or passes on the failure's own text.
    const QString running = QStringLiteral("0.5.1");
    EXPECT_EQ(UpdatesFooterTexts::checkReport(State{.enabled = true}, running),
        QStringLiteral("Quillmore 0.5.1 is up to date"));
    EXPECT_EQ(UpdatesFooterTexts::checkReport(State{.enabled = true, .available = QStringLiteral("0.5.2")}, running),
        QStringLiteral("Quillmore 0.5.2 is available: download it from the foot of the window"));
    EXPECT_EQ(UpdatesFooterTexts::checkReport(
                  State{.enabled = true, .lastFailure = QStringLiteral("the release feed couldn't be read")}, running),
        QStringLiteral("Couldn't check for updates: the release feed couldn't be read"));
}

TEST(UpdatesFooterTextsTest, LastCheckAge)
{
    // Ages are cut down to whole units, so 119 seconds is 1m and 86399 is 23h, while hours and
    // days start exactly at 3600 and 86400. A negative age, from a last check later than now,
    // reads as just now.
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {-5, "just now"},
        {59, "just now"},
        {119, "1m ago"},
        {3599, "59m ago"},
        {3600, "1h ago"},
        {86399, "23h ago"},
        {86400, "1d ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatesFooterTexts::lastCheckAge(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

} // namespace updates_footer_texts_test
} // namespace
