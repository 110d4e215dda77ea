/*
 * Returns a callback that selects the GitHub pane before switching sections; it holds plain
 * pointers, so both objects must outlive it.
 */
#include "ui/page/github_settings_opener.h"

#include "model/navigation.h"
#include "settings/settings_state.h"

std::function<void()> githubSettingsOpener(Navigation& navigation, SettingsState* settings)
{
    return [navigation = &navigation, settings] {
        if (settings)
            settings->setPane(SettingsPane::github);
        navigation->setSection(AppSection::settings);
        navigation->setShowWelcome(false);
    };
}
