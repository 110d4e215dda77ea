#pragma once

#include <QString>

// Moves a file or folder to the desktop's Trash (the freedesktop trash in the
// user's data folder). Returns false, leaving the item in place, when it can't.
namespace Trash {
bool moveToTrash(const QString& path);
}
