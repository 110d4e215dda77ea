/*
 * Adds to a repository's list the pinned conversations it lacks, using a set of the list's numbers
 * for the lookup.
 */
#include "records/pinned_threads.h"

#include <QSet>

QList<Conversation> mergePinned(
    const QList<Conversation>& list, const QList<Conversation>& pinned, const QString& fullName)
{
    QSet<qint64> numbers;
    for (const Conversation& c : list)
        numbers.insert(c.number);
    const QString repo = fullName.toLower();
    QList<Conversation> merged = list;
    for (const Conversation& item : pinned) {
        // Numbers repeat across repositories, so the repository must match too.
        if (item.repo.toLower() == repo && !numbers.contains(item.number))
            merged.append(item);
    }
    return merged;
}
