#pragma once

#include "github/gh_notification.h"
#include "model/code_target.h"

#include <QString>

#include <optional>

// Where opening a notification leads.

// What it shows in the code views, by subject type: releases (with the release
// id read from the subject URL when it is a number), commit (its SHA from the
// URL), actions, security; none for pull requests, issues and every other type.
std::optional<CodeTarget> codeTargetOf(const GHNotification& notification);

// The web address to open in a browser; the repository's address when nothing
// more precise is known, so never empty when that is not.
QString webURLOf(const GHNotification& notification);
