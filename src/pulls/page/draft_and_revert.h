#pragma once

#include "inbox/conversation.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Overlays;
class PullActions;

// The draft switch and the revert of a pull request, sent through the
// action runner (busy, the error toast, the refresh). GUI thread only.
namespace DraftAndRevert {

// Converts the pull request to a draft (true) or marks it ready for review
// (false): "#N is now a draft" / "#N is ready for review", with an undo that
// switches back (and offers its own undo). True when GitHub took it.
QCoro::Task<bool> setPullDraft(PullActions& actions, Conversation conversation, QString nodeId, bool draft);

// Asks GitHub for a pull request that undoes this one; after the refresh,
// "Opened #M to revert #N". The new number, or none.
QCoro::Task<std::optional<qint64>> revert(PullActions& actions, Overlays& overlays, Conversation conversation,
                                          QString nodeId);

// The documents they send, with the variable "id".
QString draftDocument(bool draft);
QString revertDocument();

} // namespace DraftAndRevert
