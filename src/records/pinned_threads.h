#pragma once

#include "records/conversation.h"

#include <QList>
#include <QString>

// `list` followed by the conversations of `pinned` that belong to repository
// `fullName` (letter case ignored) and whose number `list` lacks, in pinned
// order; the list's own entries win. Pure; any thread.
QList<Conversation> mergePinned(
    const QList<Conversation>& list, const QList<Conversation>& pinned, const QString& fullName);
