/*
 * Turns a mission's log and the user's command runs into one list of chat entries in time order.
 * runsOf() cuts the log at its prompt lines, missionEntries() splits each run into question, work
 * and answer, and agentEntries() merges these with the entries from shellEntry(). Ids come from
 * the mission's or command run's own id, with the run's index for a mission, so rebuilding the
 * list from a grown log keeps the ids of earlier entries.
 */
#include "pulls/timeline/agent_entries.h"

#include "agents/mission_face.h"
#include "process/shell_run.h"
#include "pulls/timeline/agent_texts.h"

#include <algorithm>

namespace {

struct Run {
    QString text;
    QDateTime at;
    QList<MissionLine> lines;
};

QList<Run> runsOf(const MissionFace& mission)
{
    const QList<MissionLine>& log = mission.log();
    // The first run exists before any line is read, so last() below is valid even when the log
    // opens with a step. A log of step, prompt, agent gives run 0 with the step and run 1 with the
    // agent's line.
    QList<Run> runs{Run{mission.prompt(), log.isEmpty() ? mission.startedAt() : log.first().at, {}}};
    for (const MissionLine& line : log) {
        if (line.kind == MissionLine::Kind::prompt)
            runs.append(Run{line.text, line.at, {}});
        else
            runs.last().lines.append(line);
    }
    return runs;
}

}

bool isAgentStartStep(const MissionLine& line)
{
    if (line.kind != MissionLine::Kind::step)
        return false;
    const qsizetype model = line.text.indexOf(QStringLiteral(" \u00b7 model "));
    const QString head = model < 0 ? line.text : line.text.left(model);
    return head.endsWith(QStringLiteral(" started")) || head.endsWith(QStringLiteral(" is planning"));
}

// The run is read at once, so it must not be null. The entry keeps a QPointer and does not own it.
AgentEntry shellEntry(ShellRun* run)
{
    return AgentEntry{.id = QStringLiteral("shell-") + run->id().toString(QUuid::WithoutBraces).toUpper(),
        .at = run->at(),
        .kind = AgentEntry::Kind::shell,
        .run = run};
}

QList<AgentEntry> missionEntries(MissionFace& mission)
{
    const QList<Run> runs = runsOf(mission);
    const QString id = mission.id().toString(QUuid::WithoutBraces).toUpper();
    const std::optional<QString> label =
        workingCopyLabel(mission.target() ? std::optional(mission.target()->pr) : std::nullopt, mission.issue());
    const QString agent = mission.agent().id;
    QList<AgentEntry> entries;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        const bool started = std::any_of(run.lines.begin(), run.lines.end(), isAgentStartStep);
        // A run left out here still uses up its index, so the ids of later runs do not shift when
        // an agent starts in it and it appears.
        if (label && run.text == *label && !started)
            continue;
        const QString index = u'-' + QString::number(i);
        const bool last = i == runs.size() - 1;
        entries.append(AgentEntry{.id = QStringLiteral("ask-") + id + index,
            .at = run.at,
            .kind = AgentEntry::Kind::asked,
            .agent = agent,
            .text = run.text});
        // The answer: the last line the agent wrote and the unbroken lines of its words before it.
        qsizetype end = run.lines.size();
        while (end > 0 && run.lines[end - 1].kind != MissionLine::Kind::agent)
            --end;
        qsizetype begin = end;
        while (begin > 0 && run.lines[begin - 1].kind == MissionLine::Kind::agent)
            --begin;
        QList<MissionLine> work = run.lines.mid(0, begin) + run.lines.mid(end);
        // Added even when the run has no work lines, so every question that is shown has its work
        // entry.
        entries.append(AgentEntry{.id = QStringLiteral("work-") + id + index,
            .at = run.at.addMSecs(1),
            .kind = AgentEntry::Kind::work,
            .agent = agent,
            .mission = &mission,
            .lines = std::move(work),
            .last = last});
        if (begin < end) {
            QStringList said;
            for (qsizetype j = begin; j < end; ++j)
                said.append(run.lines[j].text);
            entries.append(AgentEntry{.id = QStringLiteral("answer-") + id + index,
                .at = run.lines[begin].at,
                .kind = AgentEntry::Kind::answer,
                .agent = agent,
                .text = said.join(QStringLiteral("\n\n")),
                .mission = &mission,
                .last = last});
        }
    }
    return entries;
}

QList<AgentEntry> agentEntries(const QList<ShellRun*>& runs, const std::optional<QList<AgentEntry>>& mission)
{
    QList<AgentEntry> entries;
    for (ShellRun* run : runs)
        entries.append(shellEntry(run));
    if (!mission)
        return entries;
    entries.append(*mission);
    // Stability matters for equal times: command runs were appended first and stay first, and a
    // mission's entries keep the order they were built in.
    std::stable_sort(
        entries.begin(), entries.end(), [](const AgentEntry& a, const AgentEntry& b) { return a.at < b.at; });
    return entries;
}
