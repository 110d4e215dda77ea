#pragma once

#include "github/gh_pull.h"

#include <QString>

#include <optional>

// The texts of the conversation's head: who opened it and from which branch
// into which. Pure; any thread.

// "you" for the signed-in login, a bot's login without "[bot]", else the login.
QString authorName(const QString& author, const QString& me);

// The login ends in "[bot]": the author line adds the word "bot".
bool authorIsBot(const QString& author);

// The branch line's hover tip: the head branch, " → " and the base branch in
// full; none until the pull request has loaded.
std::optional<QString> branchTip(const std::optional<GHPull>& pull);
