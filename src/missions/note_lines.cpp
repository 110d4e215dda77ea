/*
 * Walks the diff once, remembering the file named by the latest file line, and collects the texts
 * of lines whose side and number fit the note.
 */
#include "missions/note_lines.h"

#include <algorithm>

namespace {

constexpr qsizetype mostQuoted = 6;

}

QStringList noteLines(const PendingComment& note, const QList<DiffLine>& diff)
{
    const int from = std::min(note.startLine.value_or(note.line), note.line);
    const int to = std::max(note.startLine.value_or(note.line), note.line);
    const bool oldSide = note.side == QLatin1String("LEFT");
    QStringList texts;
    QString file;
    for (const DiffLine& line : diff) {
        if (line.kind == DiffKind::file) {
            file = line.text;
            continue;
        }
        if (line.kind == DiffKind::hunk || file != note.path || (line.kind == DiffKind::del) != oldSide)
            continue;
        const qint64 number = oldSide ? line.oldLine : line.newLine;
        if (number >= from && number <= to) {
            texts.append(line.text);
            if (texts.size() == mostQuoted)
                break;
        }
    }
    return texts;
}
