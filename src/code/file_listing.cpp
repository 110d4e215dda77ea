/*
 * Counts a listing's folders, takes the remainder as files, and joins the counts that aren't zero.
 */
#include "code/file_listing.h"

#include <QStringList>

#include <algorithm>

bool isFolder(const GHContent& entry) { return entry.type == QLatin1String("dir"); }

QString listingSummary(const QList<GHContent>& entries)
{
    const auto folders = std::count_if(entries.cbegin(), entries.cend(), isFolder);
    const auto files = entries.size() - folders;
    QStringList parts;
    if (folders > 0)
        parts << QStringLiteral("%1 folder%2").arg(folders).arg(folders == 1 ? QString() : QStringLiteral("s"));
    if (files > 0)
        parts << QStringLiteral("%1 file%2").arg(files).arg(files == 1 ? QString() : QStringLiteral("s"));
    // No parts means no entries, since each entry counts as either a folder or a file.
    return parts.isEmpty() ? QStringLiteral("empty") : parts.join(QStringLiteral(" · "));
}
