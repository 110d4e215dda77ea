#pragma once

#include "root/app_model.h"
#include "support/records.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"

// The model showing `fullName` as its one repository, its conversations and
// the waiting items loaded; and a conversations screen for it over the
// model's state objects.
inline void showOnlyRepository(AppModel& model, const QString& fullName)
{
    model.repositories().setRepos({Records::repo(fullName)});
    model.repositories().setSelectedRepo(fullName);
    model.repositories().setConversationsLoaded(true);
    model.inbox().setEverywhereLoaded(true);
}

inline ConversationsScreen* screenFor(AppModel& model, ModelClock& clock, const QString& fullName)
{
    return new ConversationsScreen(model.inbox(), model.repositories(), model.navigation(), model.session(),
        model.overlays(), model.opener(), model.missions(), clock, model.attention(), model.bulkMerge(),
        model.featureGate(), Records::repo(fullName));
}

// The keys of the rows the screen's list shows, in order.
inline QStringList shownRowKeys(const ConversationsScreen& screen)
{
    QStringList keys;
    for (const ConversationList::Entry& entry : screen.listView()->entries())
        if (entry.kind == ConversationList::Entry::Kind::row)
            keys << entry.key;
    return keys;
}
