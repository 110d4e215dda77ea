#include "pulls/timeline/agent_entries.h"

#include "pulls/replies/shell_run.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_entries_test {

const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

AgentEntry asked(const QString& id, qint64 ms)
{
    return AgentEntry {.id = id, .at = start.addMSecs(ms), .kind = AgentEntry::Kind::asked};
}

QStringList ids(const QList<AgentEntry>& entries, const QList<ShellRun*>& runs)
{
    QStringList out;
    for (const AgentEntry& entry : entries) {
        QString id = entry.id;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (entry.run == runs[i])
                id = QStringLiteral("run%1").arg(i);
        }
        out << id;
    }
    return out;
}

TEST(AgentEntries, CommandsAndMissionEntriesFollowTimeWithCommandsFirstOnATie)
{
    QObject owner;
    // Started in this order, but the clock went back before the second.
    const QList<ShellRun*> runs {new ShellRun("make", "/w", start.addMSecs(5000), &owner),
        new ShellRun("ls", "/w", start.addMSecs(1000), &owner), new ShellRun("pwd", "/w", start.addMSecs(3000), &owner)};
    const QList<AgentEntry> mission {asked("ask-0", 1000), asked("work-0", 1001), asked("ask-1", 4000)};
    struct Case {
        const char* name;
        QList<ShellRun*> runs;
        std::optional<QList<AgentEntry>> mission;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing at all", {}, std::nullopt, {}},
        {"commands alone keep their order", runs, std::nullopt, {"run0", "run1", "run2"}},
        {"a mission with nothing to show still orders the commands", runs, QList<AgentEntry> {}, {"run1", "run2", "run0"}},
        {"mixed by time, a command first at the same instant", runs, mission,
            {"run1", "ask-0", "work-0", "run2", "ask-1", "run0"}},
        {"the mission alone", {}, mission, {"ask-0", "work-0", "ask-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(agentEntries(c.runs, c.mission), runs), c.expected);
    }
}

TEST(AgentEntries, ACommandsEntryIsNamedAfterItsRunInUpperCase)
{
    QObject owner;
    auto* run = new ShellRun("ls", "/w", start, &owner);
    const AgentEntry entry = shellEntry(run);
    EXPECT_EQ(entry.kind, AgentEntry::Kind::shell);
    EXPECT_EQ(entry.id, QStringLiteral("shell-") + run->id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(entry.at, start);
}

} // namespace agent_entries_test
} // namespace
