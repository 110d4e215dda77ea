#pragma once

#include "records/conversation.h"

#include <QList>

// The numbers of a list of conversations, in order: what list tests compare.
inline QList<qint64> numbersOf(const QList<Conversation>& list)
{
    QList<qint64> out;
    for (const Conversation& c : list)
        out.append(c.number);
    return out;
}
