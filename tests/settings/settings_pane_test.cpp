/*
 * Checks the six settings panes against a table: raw value and back, key number, title and
 * subtitle, and the wording that depends on the flags and counts handed in. The table's order
 * counts too, as it is compared with allSettingsPanes() index by index.
 */
#include "settings/settings_pane.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace settings_pane_test {

TEST(SettingsPaneTest, PanesHaveTheirRawValuesKeysTitlesAndSubtitles)
{
    const struct {
        SettingsPane pane;
        const char* raw;
        int key;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {SettingsPane::general, "general", 1, "general", "this computer, text size"},
        {SettingsPane::github, "github", 2, "github", "account, replies"},
        {SettingsPane::notifications, "notifications", 3, "notifications", "desktop banners"},
        {SettingsPane::missions, "missions", 4, "missions", "agents, folders"},
        {SettingsPane::shortcuts, "shortcuts", 5, "shortcuts", "keyboard"},
        {SettingsPane::updates, "updates", 6, "what's new", "2 releases"},
    };
    // Stops here on a different count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(allSettingsPanes().size(), std::size(cases));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(allSettingsPanes()[i], c.pane);
        EXPECT_EQ(rawValue(c.pane), QLatin1String(c.raw));
        EXPECT_EQ(settingsPaneFromRaw(QLatin1String(c.raw)), c.pane);
        EXPECT_EQ(paneKey(c.pane), c.key);
        EXPECT_EQ(paneTitle(c.pane, false), QString::fromUtf8(c.title));
        EXPECT_EQ(paneSubtitle(c.pane, false, 2), QString::fromUtf8(c.subtitle));
    }
    // The raw value must match in case, and a title doesn't pass for it: the updates pane is
    // titled what's new but read from updates.
    for (const char* other : {"General", "", "keys", "what's new"})
        EXPECT_EQ(settingsPaneFromRaw(QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(SettingsPaneTest, MissionsPaneSaysAgentsWhileMissionsWaitAndReleasesCountToFive)
{
    EXPECT_EQ(paneTitle(SettingsPane::missions, true), QStringLiteral("agents"));
    EXPECT_EQ(paneSubtitle(SettingsPane::missions, true, 0), QStringLiteral("draft reviews, folders"));
    EXPECT_EQ(paneTitle(SettingsPane::general, true), QStringLiteral("general"));
    // The count is capped at five, so 7 releases read as 5, while 0 is written as it is.
    EXPECT_EQ(paneSubtitle(SettingsPane::updates, false, 7), QStringLiteral("5 releases"));
    EXPECT_EQ(paneSubtitle(SettingsPane::updates, false, 0), QStringLiteral("0 releases"));
}

}
}
