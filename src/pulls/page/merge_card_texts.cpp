/*
 * Builds the sentences and labels of the merge, queue and update cards from plain counts, names
 * and flags. The functions keep no state; both warnings share checkCount for their wording, and an
 * empty optional means there is nothing to warn about.
 */
#include "pulls/page/merge_card_texts.h"

#include "core/text_shortening.h"

namespace MergeCardTexts {

// The count picks both the plural and the verb: 1 gives "1 check is failing", 2 gives "2 checks
// are failing".
QString checkCount(int count, const QString& rest)
{
    return QString::number(count) + QStringLiteral(" check")
        + (count == 1 ? QStringLiteral(" is ") : QStringLiteral("s are ")) + rest;
}

std::optional<QString> mergeWarning(
    const QStringList& hardBlockers, int failing, int running, const std::optional<QString>& dependencies)
{
    std::optional<QString> warning;
    // Only the first matching reason is told: with 2 failing and 3 running checks the text is "2
    // checks are failing", and a hard blocker hides both counts.
    if (!hardBlockers.isEmpty())
        warning = QStringLiteral("Blocked: ") + hardBlockers.join(u' ')
            + QStringLiteral(" You're an admin, so it can merge anyway.");
    else if (failing >= 1)
        warning = checkCount(failing, QStringLiteral("failing"));
    else if (running >= 1)
        warning = checkCount(running, QStringLiteral("still running"));
    if (!dependencies)
        return warning;
    if (!warning)
        return dependencies;
    QString joined = *warning;
    // Check counts end without a full stop while the blocked text has one, so it is added only
    // where missing before the dependency sentence follows.
    if (!joined.endsWith(u'.'))
        joined += u'.';
    return joined + u' ' + *dependencies;
}

QString mergeMessage(bool warned, bool autoOffered)
{
    if (!warned)
        return QStringLiteral("Merges on GitHub.");
    return autoOffered ? QStringLiteral("Merge now anyway, or wait for checks.")
                       : QStringLiteral("Merges on GitHub anyway.");
}

QString mergeLabel(bool autoMerge, const QString& method, const QStringList& methods)
{
    if (autoMerge)
        return QStringLiteral("auto-merge");
    // With fewer than two methods there is no choice to name, so even a sole "squash" reads
    // "merge".
    if (method == QLatin1String("merge") || methods.size() < 2)
        return QStringLiteral("merge");
    return method;
}

std::optional<QString> queueWarning(int failing)
{
    if (failing < 1)
        return std::nullopt;
    return checkCount(failing, QStringLiteral("failing: the queue will likely take it back out"));
}

QString updateMessage(int behindBy, const QString& base)
{
    return QStringLiteral("Merges ") + QString::number(behindBy) + QStringLiteral(" new commit")
        + (behindBy == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" from ") + base
        + QStringLiteral(" into this branch, on GitHub. Its checks run again.");
}

QString suggestionLines(std::optional<qint64> startLine, std::optional<qint64> line)
{
    // A start line selects the range form, so 10 and 12 give "10–12"; without one only the end
    // line is written.
    if (startLine)
        return QString::number(*startLine) + QChar(0x2013) + QString::number(line.value_or(*startLine));
    return QString::number(line.value_or(0));
}

QString shortPath(const QString& path) { return keepEnds(path, 40, 23, 16); }

} // namespace MergeCardTexts
