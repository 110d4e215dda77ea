/*
 * Builds display texts from plain values: the functions keep no state and don't call one another,
 * so a text depends on its arguments alone.
 */
#include "missions/mission_column_words.h"

#include <QStringList>

namespace MissionColumnWords {

QString stateCounts(qsizetype changedFiles, int added, int removed, double cost, const QString& statusWord)
{
    const QString none = QStringLiteral("no changes");
    QStringList parts;
    if (changedFiles == 0) {
        // A status word that already reads "no changes" leaves the list empty, so without a cost
        // the result is an empty string.
        if (statusWord != none)
            parts.append(none);
    } else {
        parts.append(QString::number(changedFiles)
            + (changedFiles == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) + QStringLiteral(" changed"));
        parts.append(QStringLiteral("+%1 −%2").arg(added).arg(removed));
    }
    // One file, 12 and 3 lines and a cost of 0.42 give "1 file changed · +12 −3 · $0.42"; a cost
    // of zero adds no part, so no separator is left dangling.
    if (cost > 0)
        parts.append(QStringLiteral("$") + QString::number(cost, 'f', 2));
    return parts.join(QStringLiteral(" · "));
}

QString working(const QString& agentName, bool planning)
{
    return agentName + (planning ? QStringLiteral(" is planning…") : QStringLiteral(" is working…"));
}

QString speaker(const std::optional<QString>& who, const QString& agentName, const QString& agentId)
{
    // The comparison is exact, letter case included; a run that named nobody falls through to the
    // id.
    if (who && *who != agentName)
        return who->toLower();
    return agentId;
}

QString runCount(qsizetype runs)
{
    return QString::number(runs) + (runs == 1 ? QStringLiteral(" run") : QStringLiteral(" runs"));
}

QString noChanges(bool live, bool planning, const QString& agentName, const QStringList& changedFiles)
{
    if (!live && changedFiles.isEmpty())
        return QStringLiteral("No changes.");
    if (!live) {
        const QString files = changedFiles.size() == 1
            ? QStringLiteral("1 changed file")
            : QString::number(changedFiles.size()) + QStringLiteral(" changed files");
        // Reached only when the mission isn't live and has at least one file; each path goes on
        // its own line.
        return QStringLiteral("The diff of ") + files + QStringLiteral(" can't be read here:\n")
            + changedFiles.join(u'\n');
    }
    if (planning)
        return agentName + QStringLiteral(" is only planning: nothing changes yet.");
    return QStringLiteral("Nothing has changed yet. Files show up here as ") + agentName
        + QStringLiteral(" changes them.");
}

QString noteHint(const QString& agentName)
{
    return QStringLiteral("Click a line number to leave ") + agentName + QStringLiteral(" a note.");
}

}
