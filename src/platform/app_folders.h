#pragma once

#include <QString>

// The application's own folders. The data folder stands in for Application
// Support, the cache folder for Caches; both are named after the application.
namespace AppFolders {

// Paths only; nothing is created.
QString applicationSupportPath();
QString cachesPath();
// In the runtime folder, which ends with the session or the boot.
QString runtimePath();

// The same folders, created owner-only (0700) when missing. Empty when the
// folder cannot be created.
QString applicationSupport();
QString caches();

}
