#pragma once

#include "agents/mission_line.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

// A mission's flat log folded into the rows its page draws: every message the
// person sent on its own, the steps between them in foldable groups, the
// agent's last words of a run in one reply row, and success and error lines
// always in sight. Pure functions over the log; no state. Any thread.
namespace MissionLog {

struct Prompt {
    MissionLine line;
};
// Two or more consecutive lines of one run; `open` when the person unfolded it.
struct Steps {
    QList<MissionLine> lines;
    bool open = false;
};
// A line on its own; `nested` inside an unfolded group, right after its row.
struct Single {
    MissionLine line;
    bool nested = false;
};
// The agent's last block of text in a run: who ran it, and whether the run
// ended with a result.
struct Said {
    QList<MissionLine> lines;
    std::optional<QString> who;
    bool answered = false;
};

using Row = std::variant<Prompt, Steps, Single, Said>;

// Stable while the log grows: a line's id (upper-case UUID text), or
// "steps-"/"said-" and the id of the group's first line.
QString rowId(const Row& row);

// The rows of `log` in order. `live` (the mission is preparing or running)
// keeps the last four lines of the last run as single rows; `opened` holds
// line ids of unfolded groups (any member opens its group).
QList<Row> rows(const QList<MissionLine>& log, bool live, const QSet<QUuid>& opened);

// The rows of a growing log, kept between calls: the runs a prompt has closed
// never change again, so only the lines after the last prompt are folded anew.
// `rows` gives what MissionLog::rows gives for the same arguments; a change
// of `opened`, or a log that is not the last one grown, folds from the start.
class Fold {
public:
    const QList<Row>& rows(const QList<MissionLine>& log, bool live, const QSet<QUuid>& opened);
    // How many log lines the last call folded.
    qsizetype foldedByLastCall() const { return m_folded; }

private:
    QList<Row> m_settled; // the rows of the lines before m_settledLines
    qsizetype m_settledLines = 0; // up to and including the last prompt
    QUuid m_lastSettled;
    std::optional<QString> m_who;
    QSet<QUuid> m_opened;
    QList<Row> m_rows;
    qsizetype m_folded = 0;
};

struct Summary {
    QString title;
    QString detail;
};
// "5 steps" / "4 commands · 1 edit" for the lines of a group.
Summary stepsSummary(const QList<MissionLine>& lines);

// The agent a run-opening line names ("Claude Code started · model opus" →
// "Claude Code"), or none.
std::optional<QString> runAgentName(const MissionLine& line);

}
