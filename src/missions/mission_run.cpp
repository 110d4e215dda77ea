/*
 * Cuts a mission's log rows into runs and sums up the rows of one run. split puts each prompt into
 * the head of a new run, so summary meets only steps, single lines and replies in the rows it
 * makes.
 */
#include "missions/mission_run.h"

QList<MissionRun> MissionRun::split(const QList<MissionLog::Row>& rows, const QString& brief, const QDateTime& firstAt)
{
    // The brief's run exists before the loop, so runs.last() is valid even when no prompt comes
    // first.
    QList<MissionRun> runs{MissionRun{QStringLiteral("brief"), QStringLiteral("asked"), brief, firstAt, {}}};
    for (const MissionLog::Row& row : rows) {
        if (const auto* prompt = std::get_if<MissionLog::Prompt>(&row))
            runs.append(MissionRun{
                MissionLog::rowId(row), QStringLiteral("followed up"), prompt->line.text, prompt->line.at, {}});
        else
            runs.last().rows.append(row);
    }
    return runs;
}

QString MissionRun::summary(const QList<MissionLog::Row>& rows)
{
    qsizetype steps = 0;
    bool failed = false;
    bool answered = false;
    for (const MissionLog::Row& row : rows) {
        if (const auto* group = std::get_if<MissionLog::Steps>(&row)) {
            steps += group->lines.size();
        } else if (const auto* single = std::get_if<MissionLog::Single>(&row)) {
            // A nested line counts neither as a step nor as a failure.
            if (single->nested)
                continue;
            if (single->line.kind == MissionLine::Kind::step)
                ++steps;
            failed = failed || single->line.kind == MissionLine::Kind::error;
        } else if (std::holds_alternative<MissionLog::Said>(row)) {
            answered = true;
        }
    }
    QStringList parts;
    if (steps > 0)
        parts.append(QString::number(steps) + (steps == 1 ? QStringLiteral(" step") : QStringLiteral(" steps")));
    // A failure hides a reply. A group of 3 steps, one single step and a reply give "4 steps ·
    // answered"; an error line on its own turns that into "4 steps · failed".
    if (failed)
        parts.append(QStringLiteral("failed"));
    else if (answered)
        parts.append(QStringLiteral("answered"));
    return parts.join(QStringLiteral(" · "));
}
