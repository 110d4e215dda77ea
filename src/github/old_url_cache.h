#pragma once

#include <QString>

class Defaults;

// Removes, once per user account, the URL-cache files older builds left in the
// folder named after the application's identifier inside the user's cache
// folder ("Cache.db", "Cache.db-shm", "Cache.db-wal", "fsCachedData"); the
// folder itself stays. Failures are ignored; `clearedOldURLCache` is set once
// the removal was tried. A set flag means nothing is touched.
//
// GUI thread (it writes the settings store). The two-argument form serves tests.
void clearOldURLCache();
void clearOldURLCache(Defaults& defaults, const QString& cachesFolder);
