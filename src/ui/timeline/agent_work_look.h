#pragma once

#include "agents/mission_line.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the card of one agent run shows, worked out from the run's log lines
// and its mission's state. Pure; any thread.
namespace AgentWorkLook {

// Folded, the card shows this many of the newest visible lines.
constexpr qsizetype foldedLines = 6;

// The lines that show as rows: no info or prompt lines, no agent start or
// working-copy steps, no closing "finished" line, and what the agent said
// only while the card is expanded.
QList<MissionLine> visible(const QList<MissionLine>& lines, bool expanded);

struct Shown {
    QList<MissionLine> lines;
    qsizetype hidden = 0; // visible lines not shown
};
Shown shown(const QList<MissionLine>& lines, bool expanded);

// "3 steps · 01:05"; "1 step · …".
QString countText(const QList<MissionLine>& lines, const QString& elapsed);

// The closing line: the last success line that begins with "finished".
std::optional<MissionLine> finishedLine(const QList<MissionLine>& lines);

// From the first line to `now` while the run goes on, else to the last line:
// "07:05", "59:59", "1:02:03"; "00:00" without lines.
QString elapsed(const QList<MissionLine>& lines, bool ongoing, const QDateTime& now);

// The header's mark: a spinner, or a glyph in a colour.
struct Mark {
    bool spinner = false;
    QString text;
    QColor colour;
};
enum class RunState { active, stopped, done, failed };
Mark mark(bool last, RunState state);

// One run of text in a row, in its colour.
struct Piece {
    QString text;
    QColor colour;
};
// One row: its mark (empty for none), its text in pieces, and the counts of
// an edit ("+12" and "−3").
struct Row {
    QString mark;
    QList<Piece> pieces;
    std::optional<std::pair<qint64, qint64>> counts;
};
Row row(const MissionLine& line);

// The last two parts of a working copy's path, "/" between them.
QString shortPath(const QString& path);

}
