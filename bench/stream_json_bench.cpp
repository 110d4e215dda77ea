#include "agents/agent.h"
#include "agents/mission.h"
#include "support/mission_access.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace {

const QString worktree = QStringLiteral("/home/dev/missions/octo/parser/quillmore-fix-header");

// A recorded editing session (init, text, Read, Grep, Bash with failing and
// passing output, Edit, MultiEdit, Write, result) repeated to `count` lines,
// with fresh tool-call ids in each repetition so that every result finds its call.
QStringList recordedSession(int count)
{
    QFile file(QStringLiteral(QUILLMORE_AGENT_FIXTURES "/claude_edit_session.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the recorded session is missing");
    const QStringList recorded =
        QString::fromUtf8(file.readAll()).replace(QStringLiteral("@WORKTREE@"), worktree).split(u'\n', Qt::SkipEmptyParts);
    QStringList lines;
    lines.reserve(count);
    for (int round = 0; lines.size() < count; ++round) {
        for (QString line : recorded) {
            if (lines.size() == count)
                break;
            lines.append(line.replace(QStringLiteral("\"toolu_"), QStringLiteral("\"toolu_%1_").arg(round)));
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
void handleClaudeLine(benchmark::State& state)
{
    const QStringList lines = recordedSession(100000);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Mission> mission = newMission();
        state.ResumeTiming();
        for (const QString& line : lines)
            mission->handleClaudeLine(line);
        benchmark::DoNotOptimize(mission->log().size());
        state.PauseTiming();
        mission.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

} // namespace

BENCHMARK(handleClaudeLine)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
