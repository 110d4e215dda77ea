/*
 * Derives the card's texts, colours and fold arithmetic from plain values, without keeping any
 * state.
 */
#include "ui/timeline/shell_block_look.h"

#include "ui/kit/palette.h"

namespace ShellBlockLook {

// 20 lines folded give 12, so indexes 12 to 19 are shown; 8 lines give 0.
qsizetype firstShown(qsizetype lines, bool expanded) { return expanded || !foldable(lines) ? 0 : lines - foldedLines; }

bool foldable(qsizetype lines) { return lines > foldedLines; }

QString omittedText(qsizetype omitted)
{
    return QStringLiteral("\u2026 ") + QString::number(omitted) + QStringLiteral(" more lines");
}

Status status(std::optional<int> exit, bool stopped)
{
    if (!exit)
        return {true, {}, Palette::dim};
    // Tested before the code, so a stopped command reads "stopped" even when it exited with a
    // nonzero code.
    if (stopped)
        return {false, QStringLiteral("stopped"), Palette::dim};
    if (*exit != 0)
        return {false, QStringLiteral("exit ") + QString::number(*exit), Palette::danger};
    return {false, QStringLiteral("\u2713"), Palette::success};
}

QString elapsed(const QDateTime& at, const QDateTime& end)
{
    // An end before the start counts as 0; 7504 seconds give 125 and 4.
    const qint64 seconds = std::max<qint64>(0, at.msecsTo(end) / 1000);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool marked(const QString& line)
{
    return line.startsWith(QLatin1String("FAIL")) || line.startsWith(QLatin1String("--- FAIL"))
        || line.contains(QLatin1String("error:"));
}

}
