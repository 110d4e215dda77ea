#pragma once

#include <QString>

#include <optional>

// A few words for a comment of a dependency bot (the two versions of the
// bump: "4.17.20 → 4.17.21") or a coverage bot ("coverage 84.30% · +0.20%");
// none for anyone else or a comment without those figures. Pure; any thread.
std::optional<QString> botCommentSummary(const QString& login, const QString& body);
