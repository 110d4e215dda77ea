#pragma once

#include "model/app_section.h"

#include <QString>

#include <optional>

// The section a route word of an app link names: "inbox" and the five list
// tab names the inbox; "missions"; "code", "repos", "releases", "members",
// "activity" and "logs" the Code section; "changes" and "commit" the Changes
// section; "settings" and "preferences" the settings. Exact comparison
// (letter case matters); none for any other word. Pure; any thread.
std::optional<AppSection> routeNamed(const QString& word);
