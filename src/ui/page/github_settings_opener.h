#pragma once

#include <functional>

class Navigation;
class SettingsState;

// Opens the settings on the GitHub pane, where the saved replies are edited;
// without `settings` on the pane chosen last.
std::function<void()> githubSettingsOpener(Navigation& navigation, SettingsState* settings);
