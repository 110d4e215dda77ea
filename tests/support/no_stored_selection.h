#pragma once

#include "platform/defaults.h"

// A fixture base that forgets the repository selection an earlier test of the
// program stored, before the fixture's model is made and reads it back.
struct NoStoredSelection {
    NoStoredSelection()
    {
        Defaults::shared().remove(QStringLiteral("repo"));
        Defaults::shared().remove(QStringLiteral("recentRepos"));
    }
};
