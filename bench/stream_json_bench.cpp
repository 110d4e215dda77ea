/*
 * Measures how many lines of recorded agent output are handled per second, once by a whole mission
 * and once by the decoder alone. Both benchmarks build the same 100,000 lines before their timed
 * loops and start each pass with fresh state, so their rates can be compared, and the gap between
 * them shows what the mission adds to decoding. The program's main parses the benchmark flags and
 * runs both.
 */
#include "agents/agent.h"
#include "agents/agent_stream_decoder.h"
#include "agents/mission.h"
#include "support/mission_access.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace {

// Written into the recorded lines, the mission and the decoder's context alike; the three must
// agree for paths in the output to lie inside the worktree.
const QString worktree = QStringLiteral("/home/dev/missions/octo/parser/quillmore-fix-header");

// A recorded editing session (init, text, Read, Grep, Bash with failing and
// passing output, Edit, MultiEdit, Write, result) repeated to `count` lines,
// with fresh tool-call ids in each repetition so that every result finds its call.
QByteArrayList recordedSession(int count)
{
    QFile file(QStringLiteral(QUILLMORE_AGENT_FIXTURES "/claude_edit_session.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the recorded session is missing");
    // The placeholder is replaced in the whole text before it is split, and empty parts are
    // dropped so that a final newline adds no blank line. At least one line must remain, as the
    // loop below ends by appending.
    const QStringList recorded = QString::fromUtf8(file.readAll())
                                     .replace(QStringLiteral("@WORKTREE@"), worktree)
                                     .split(u'\n', Qt::SkipEmptyParts);
    QByteArrayList lines;
    lines.reserve(count);
    for (int round = 0; lines.size() < count; ++round) {
        for (QString line : recorded) {
            // Ends the last repetition at the exact count, which may be in the middle of a
            // session.
            if (lines.size() == count)
                break;
            // The opening quote is part of the match, so the prefix changes where a JSON string
            // begins with it. In round 2, an id toolu_ab becomes toolu_2_ab, in the call and in
            // its result alike.
            lines.append(line.replace(QStringLiteral("\"toolu_"), QStringLiteral("\"toolu_%1_").arg(round)).toUtf8());
        }
    }
    return lines;
}

std::unique_ptr<Mission> newMission()
{
    GHRepo repo;
    repo.name = QStringLiteral("parser");
    repo.fullName = QStringLiteral("octo/parser");
    repo.defaultBranch = QStringLiteral("main");
    auto mission = std::make_unique<Mission>(Mission::Options{
        .prompt = QStringLiteral("Fix the header parser"),
        .agent = *Agent::find(QStringLiteral("claude")),
        .repo = repo,
        .slug = QStringLiteral("fix-header"),
        .branch = QStringLiteral("quillmore/fix-header"),
    });
    MissionAccess(mission).setWorktree(worktree);
    return mission;
}

// Lines per second through the stream reader, log appends included.
void handleOutputLine(benchmark::State& state)
{
    const QByteArrayList lines = recordedSession(100000);
    for (auto _ : state) {
        state.PauseTiming();
        // A new mission for each pass, as the log would otherwise grow from one pass to the next;
        // making it is not timed.
        std::unique_ptr<Mission> mission = newMission();
        state.ResumeTiming();
        for (const QByteArray& line : lines)
            mission->handleOutputLine(line);
        benchmark::DoNotOptimize(mission->log().size());
        state.PauseTiming();
        // Destroyed by hand while the timer is paused; left to the end of the scope, freeing the
        // log would be counted.
        mission.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

// The same lines through the decoder alone, without the mission's log.
void decodeAgentLines(benchmark::State& state)
{
    const QByteArrayList lines = recordedSession(100000);
    const AgentStreamContext context{
        .streamsJSON = true, .agentName = QStringLiteral("Claude Code"), .worktree = worktree};
    for (auto _ : state) {
        // Carried from line to line within a pass and made anew for the next, so no pass sees
        // calls remembered from an earlier one.
        AgentStreamState stream;
        qsizetype shown = 0;
        for (const QByteArray& line : lines)
            shown += decodeAgentLine(line, context, stream).lines.size();
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

} // namespace

BENCHMARK(handleOutputLine)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeAgentLines)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the flags it knows out of the arguments, so whatever is left afterwards is unknown and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
