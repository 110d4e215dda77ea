#pragma once

#include "inbox/conversation.h"
#include "inbox/inbox_reason.h"

#include <QString>

#include <optional>

// The label of an inbox row: a one-character glyph that says why the item
// waits or what became of it, a short text, and its tone. Pure; any thread.
struct ReasonLabel {
    enum class Tone { attention, good, bad, quiet };
    QString glyph;
    QString text;
    Tone tone = Tone::quiet;
    friend bool operator==(const ReasonLabel&, const ReasonLabel&) = default;
};

// Merged and closed win over every reason; an open item shows its reason,
// or without one (or only "in your repository") what it is: a version step,
// an update, a draft, the user's own, or its author.
ReasonLabel reasonLabel(const Conversation& item, std::optional<InboxReason> reason, const QString& me);

// The version step of a dependency update's title ("4.17.20 → 4.17.21", or
// "→ " and the new version when the pair would be 19 characters or more);
// none when the title names no "from x to y" with versions that start with a
// digit.
std::optional<QString> bumpVersions(const QString& title);
