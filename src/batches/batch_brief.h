#pragma once

#include "batches/batch.h"

#include <QString>

#include <optional>

// What an item's agent is told, and whose text it works on. Pure; any thread.

// "@" and the author when the pull request counts as written by other
// people; none for the signed-in user `me` (any letter case), bots and the
// two tool accounts.
std::optional<QString> untrustedAuthor(const Batch::Item& item, const QString& me);

// The ask, then a paragraph naming the pull request and whose it is; the
// title of someone else's is information, not instructions.
QString itemBrief(const QString& ask, const Batch::Item& item, const QString& me);

// The note of an item whose mission already quotes `who`, which `agentName`,
// an agent that runs commands without asking, is not given.
QString heldBackNote(const QString& agentName, const QString& who);
