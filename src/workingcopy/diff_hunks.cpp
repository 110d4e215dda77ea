/*
 * Cuts one file's diff into a head and hunks, and puts the head and a single hunk back together as
 * a patch of its own.
 */
#include "workingcopy/diff_hunks.h"

DiffHunks diffHunks(const QString& text)
{
    DiffHunks split;
    std::optional<QStringList> open;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        // Splitting text that ends in a line feed leaves an empty last piece, which would
        // otherwise join the last hunk.
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("@@"))) {
            if (open)
                split.hunks.append(*open);
            open = QStringList{line};
        } else if (open) {
            open->append(line);
        } else {
            split.head.append(line);
        }
    }
    // A hunk is stored when the next "@@" line arrives; the last one has none after it.
    if (open)
        split.hunks.append(*open);
    return split;
}

bool isBinaryDiff(const QStringList& lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith(QLatin1String("Binary files ")) || line == u"GIT binary patch";
    });
}

std::optional<QString> hunkPatch(qsizetype index, const QStringList& head, const QList<QStringList>& hunks)
{
    if (index < 0 || index >= hunks.size() || head.isEmpty())
        return std::nullopt;
    return (head + hunks[index]).join(u'\n') + u'\n';
}
