/*
 * Appends the pinned threads of the given repository, matched without regard to case, that the
 * list does not already hold by number; existing rows keep their order.
 */
#include "model/app_model.h"

#include <QSet>

QList<Conversation> AppModel::mergePinned(const QList<Conversation>& list, const QString& fullName) const
{
    QSet<qint64> numbers;
    for (const Conversation& c : list)
        numbers.insert(c.number);
    const QString repo = fullName.toLower();
    QList<Conversation> merged = list;
    for (const Conversation& pinned : m_pinnedThreads) {
        if (pinned.repo.toLower() == repo && !numbers.contains(pinned.number))
            merged.append(pinned);
    }
    return merged;
}
