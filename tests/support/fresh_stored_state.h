#pragma once

#include "inbox/reply_draft.h"
#include "platform/defaults.h"

#include <QFile>

// Clears what a new model reads back (the settings keys and drafts.json), so
// that a model made after it starts as on a first run, whatever earlier tests
// of the same program stored. Declare it before the model in a fixture: the
// model reads at creation.
struct FreshStoredState {
    FreshStoredState()
    {
        for (const char* key : {"inbox.hidden", "search.recent", "inbox.senders", "search.saved", "listPanel",
                 "missionPanel", "missionsInOnePlace", "missionAgent", "recentRepos", "repo"})
            Defaults::shared().remove(QString::fromLatin1(key));
        QFile::remove(draftsFilePath());
    }
};
