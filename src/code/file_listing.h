#pragma once

#include "github/gh_content.h"

#include <QList>
#include <QString>

// The Files tab's reading of a folder listing. Pure; any thread.

// A listing entry of type "dir"; every other type is a file.
bool isFolder(const GHContent& entry);

// "empty", "1 folder", "2 folders · 1 file", "3 files".
QString listingSummary(const QList<GHContent>& entries);
