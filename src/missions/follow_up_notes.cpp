#include "missions/follow_up_notes.h"

#include <algorithm>

QStringList noteLines(const PendingComment& note, const QList<DiffLine>& diff)
{
    constexpr qsizetype quoted = 6;
    const int first = note.startLine.value_or(note.line);
    const int last = note.line;
    const bool oldSide = note.side == QLatin1String("LEFT");
    QStringList texts;
    QString file;
    for (const DiffLine& line : diff) {
        if (line.kind == DiffKind::file) {
            file = line.text;
            continue;
        }
        if (line.kind == DiffKind::hunk || file != note.path)
            continue;
        if (oldSide != (line.kind == DiffKind::del))
            continue;
        const qint64 number = oldSide ? line.oldLine : line.newLine;
        if (number >= first && number <= last)
            texts.append(line.text);
        if (texts.size() == quoted)
            break;
    }
    return texts;
}

QString noteText(int position, const PendingComment& note, const QList<DiffLine>& diff)
{
    QString text = QString::number(position + 1) + QStringLiteral(". ") + note.path;
    if (note.startLine)
        text += QStringLiteral(", lines %1\u2013%2").arg(*note.startLine).arg(note.line);
    else
        text += QStringLiteral(", line %1").arg(note.line);
    if (note.side == QLatin1String("LEFT"))
        text += QStringLiteral(" (a removed line)");
    text += u'\n';
    const QStringList quoted = noteLines(note, diff);
    for (const QString& line : quoted)
        text += QStringLiteral("   > ") + line + u'\n';
    return text + QStringLiteral("   ") + note.body;
}

QString notesFollowUpText(const QList<PendingComment>& notes, const QList<DiffLine>& diff)
{
    QList<PendingComment> ordered = notes;
    std::stable_sort(ordered.begin(), ordered.end(), [](const PendingComment& a, const PendingComment& b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
    QStringList parts;
    for (int i = 0; i < ordered.size(); ++i)
        parts.append(noteText(i, ordered[i], diff));
    return QStringLiteral("Changes to make, from my review of the diff:\n\n") + parts.join(QStringLiteral("\n\n"));
}
