#pragma once

#include "records/conversation.h"
#include "inbox/inbox_reason.h"

#include <QString>

#include <optional>

// The short label of an inbox row: a one-character glyph, a few words, and a
// tone the row paints them in (amber, green, red, faint text). Pure; any
// thread.
struct ReasonLabel {
    enum class Tone { attention, good, bad, quiet };

    QString glyph;
    QString text;
    Tone tone = Tone::quiet;

    friend bool operator==(const ReasonLabel&, const ReasonLabel&) = default;
};

// The label of `item`, waiting for `reason` (none for a plain list entry),
// seen by the signed-in `me` (empty when nobody is): merged, then closed,
// then the reason, then for an open item without one that needs the user
// the version step of a dependency update, an update ("↑ " leads
// `condensedTitle`, the row's shortened title), a draft, "you", or the
// author.
ReasonLabel reasonLabel(
    const Conversation& item, std::optional<InboxReason> reason, const QString& me, const QString& condensedTitle);

// The version step a dependency-update title names: "4.17.20 → 4.17.21" for
// "Bump lodash from 4.17.20 to 4.17.21", or "→ " and the new version alone
// when the pair would take 19 characters or more; a "v" before either
// version is left out. None without "from <version> to <version>" after a
// word boundary.
std::optional<QString> bumpVersions(const QString& title);
