/*
 * Turns review notes on a diff into one numbered message: notesFollowUpText sorts the notes,
 * noteText writes each with its place, the quoted lines and the body.
 */
#include "missions/follow_up_notes.h"

#include <algorithm>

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
    // Stable, so notes on the same line keep their given order; numbering follows the sort.
    std::stable_sort(ordered.begin(), ordered.end(), [](const PendingComment& a, const PendingComment& b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
    QStringList parts;
    for (int i = 0; i < ordered.size(); ++i)
        parts.append(noteText(i, ordered[i], diff));
    return QStringLiteral("Changes to make, from my review of the diff:\n\n") + parts.join(QStringLiteral("\n\n"));
}
