/*
 * Turns an inbox item and the reason it waits into the glyph, text and tone of its row. The checks
 * run in order and the first that fits returns, so an early one hides the later ones. The version
 * step comes from the title alone, by a pattern match.
 */
#include "ui/inbox/reason_label.h"

#include "pulls/diff/condensed_title.h"

#include <QRegularExpression>

std::optional<QString> bumpVersions(const QString& title)
{
    // The optional "v" stands outside the captures, so "from v1.2 to v1.3" gives "1.2" and "1.3".
    // Static, so the pattern is built once.
    static const QRegularExpression step(QStringLiteral(R"(\bfrom v?(\d\S*) to v?(\d\S*))"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = step.match(title);
    if (!match.hasMatch())
        return std::nullopt;
    const QString pair = match.captured(1) + QStringLiteral(" → ") + match.captured(2);
    // The length counts the arrow and its two blanks: 7 + 3 + 7 = 17 keeps the pair, 8 + 3 + 8 =
    // 19 drops the old version.
    if (pair.size() < 19)
        return pair;
    return QStringLiteral("→ ") + match.captured(2);
}

ReasonLabel reasonLabel(const Conversation& item, std::optional<InboxReason> reason, const QString& me)
{
    using Tone = ReasonLabel::Tone;
    if (item.merged)
        return {QStringLiteral("⇢"), QStringLiteral("merged"), Tone::quiet};
    if (item.state != QLatin1String("open"))
        return {QStringLiteral("×"), QStringLiteral("closed"), Tone::quiet};
    if (reason) {
        switch (*reason) {
        case InboxReason::changesRequested:
            return {QStringLiteral("✕"), QStringLiteral("changes requested"), Tone::bad};
        case InboxReason::checksFailed:
            return {QStringLiteral("✕"), QStringLiteral("checks failing"), Tone::bad};
        case InboxReason::reviewRequested:
            return {QStringLiteral("●"), QStringLiteral("review"), Tone::attention};
        case InboxReason::readyToMerge:
            return {QStringLiteral("✓"), QStringLiteral("ready to merge"), Tone::good};
        case InboxReason::agentPR:
            return {QStringLiteral("●"), QStringLiteral("from a mission"), Tone::attention};
        case InboxReason::assigned:
            return {QStringLiteral("●"), QStringLiteral("assigned"), Tone::attention};
        case InboxReason::mentioned:
            return {QStringLiteral("@"), QStringLiteral("mentioned you"), Tone::attention};
        // Leaves the switch without a label, so the item is described by the checks below, as if
        // it had no reason.
        case InboxReason::inYourRepo:
            break;
        }
    }
    if (const auto step = bumpVersions(item.title))
        return {QStringLiteral("↑"), *step, Tone::quiet};
    // Catches titles that condense to an update but name no step that bumpVersions can read.
    if (condensedTitle(item.title).startsWith(QStringLiteral("↑ ")))
        return {QStringLiteral("↑"), QStringLiteral("update"), Tone::quiet};
    if (item.draft)
        return {QStringLiteral("○"), QStringLiteral("draft"), Tone::quiet};
    if (item.author == me)
        return {QStringLiteral("○"), QStringLiteral("you"), Tone::quiet};
    return {QStringLiteral("○"), item.author, Tone::quiet};
}
