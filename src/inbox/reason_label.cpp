/*
 * Turns one conversation into the glyph, words and tone of its inbox row by a chain of early
 * returns, so the first case that fits wins. State comes before the given reason, and the
 * fallbacks read the title, the draft flag and the author. The version step comes from a pattern
 * match on the title.
 */
#include "inbox/reason_label.h"

#include <QRegularExpression>

namespace {

// Counted in characters with the arrow and its two blanks: "4.17.20 → 4.17.21" is 7 + 3 + 7 = 17
// and fits, while "1.10.100 → 1.10.101" is 19 and is cut to "→ 1.10.101".
constexpr qsizetype longestPair = 18;

}

ReasonLabel reasonLabel(
    const Conversation& item, std::optional<InboxReason> reason, const QString& me, const QString& condensedTitle)
{
    using Tone = ReasonLabel::Tone;
    if (item.merged)
        return {QStringLiteral("\u21e2"), QStringLiteral("merged"), Tone::quiet};
    if (item.state != QLatin1StringView("open"))
        return {QStringLiteral("\u00d7"), QStringLiteral("closed"), Tone::quiet};
    if (reason) {
        switch (*reason) {
        case InboxReason::changesRequested:
            return {QStringLiteral("\u2715"), QStringLiteral("changes requested"), Tone::bad};
        case InboxReason::checksFailed:
            return {QStringLiteral("\u2715"), QStringLiteral("checks failing"), Tone::bad};
        case InboxReason::reviewRequested:
            return {QStringLiteral("\u25cf"), QStringLiteral("review"), Tone::attention};
        case InboxReason::readyToMerge:
            return {QStringLiteral("\u2713"), QStringLiteral("ready to merge"), Tone::good};
        case InboxReason::agentPR:
            return {QStringLiteral("\u25cf"), QStringLiteral("from a mission"), Tone::attention};
        case InboxReason::assigned:
            return {QStringLiteral("\u25cf"), QStringLiteral("assigned"), Tone::attention};
        case InboxReason::mentioned:
            return {QStringLiteral("@"), QStringLiteral("mentioned you"), Tone::attention};
        // This reason has no words of its own, so the row goes on to the fallbacks below as if no
        // reason were given.
        case InboxReason::inYourRepo:
            break;
        }
    }
    if (const std::optional<QString> step = bumpVersions(item.title))
        return {QStringLiteral("\u2191"), *step, Tone::quiet};
    // Reached when the title is marked as an update but names no "from … to …" pair.
    if (condensedTitle.startsWith(QStringLiteral("\u2191 ")))
        return {QStringLiteral("\u2191"), QStringLiteral("update"), Tone::quiet};
    if (item.draft)
        return {QStringLiteral("\u25cb"), QStringLiteral("draft"), Tone::quiet};
    if (item.author == me)
        return {QStringLiteral("\u25cb"), QStringLiteral("you"), Tone::quiet};
    return {QStringLiteral("\u25cb"), item.author, Tone::quiet};
}

std::optional<QString> bumpVersions(const QString& title)
{
    // Each version must begin with a digit and runs to the next white space; the optional "v"
    // stays outside the captures.
    static const QRegularExpression pattern(QStringLiteral("\\bfrom v?(\\d\\S*) to v?(\\d\\S*)"));
    const QRegularExpressionMatch match = pattern.match(title);
    if (!match.hasMatch())
        return std::nullopt;
    const QString to = match.captured(2);
    const QString pair = match.captured(1) + QStringLiteral(" \u2192 ") + to;
    if (pair.size() <= longestPair)
        return pair;
    return QStringLiteral("\u2192 ") + to;
}
