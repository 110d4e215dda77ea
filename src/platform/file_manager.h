#pragma once

#include <QString>

// The desktop's file manager. GUI thread.
namespace FileManager {
// Asks the file manager (freedesktop FileManager1 over the session bus) to
// show `path` selected in its folder; when no file manager answers, opens
// `fallbackFolder` instead. Reports nothing, also when both fail.
void showItem(const QString& path, const QString& fallbackFolder);
}
