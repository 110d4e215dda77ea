#pragma once

#include "records/conversation.h"

#include <QList>
#include <QMap>
#include <QString>

class Defaults;

// Who counts as a bot: GitHub's bot accounts by their login, unless the user
// moved a login to the other side. The user's choices are a map from the
// lower-cased login to true (a bot) or false (a person); only logins that
// differ from the built-in rule have an entry.
//
// The settings functions run on the GUI thread, as the settings store does;
// the rest is pure.
using Senders = QMap<QString, bool>;

// The user's choice for the lower-cased login when there is one; otherwise
// whether the login as given ends in "[bot]" (letter case matters, so
// "Dependabot[Bot]" is a person).
bool isBotLogin(const QString& login, const Senders& senders);

// The same conversations, those by people first and those by bots after,
// each group in its old order.
QList<Conversation> peopleBeforeBots(const QList<Conversation>& list, const Senders& senders);

// The choices stored under the settings key "inbox.senders" (an object from
// login to a Boolean). Empty when the key is missing, holds no object, or any
// of its values is not a Boolean: the whole stored map is then ignored, and
// left as it is.
Senders loadSenders();
Senders loadSenders(const Defaults& defaults);
// Writes the whole map under "inbox.senders"; a failed write is not reported.
void storeSenders(const Senders& senders, Defaults& defaults);
