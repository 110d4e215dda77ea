// A save of the missions file with 30 and 120 missions of 400 log lines each:
// the time the GUI thread spends in MissionList::save() (the benchmark's own
// time), and the time the writer's thread then needs to format, merge and
// write the file (writer_ms, awaited outside the timing). After each save
// every mission logs one line, as running agents do, so that the next save
// starts from a log that moved on.

#include "agents/agent.h"
#include "agents/mission.h"
#include "missions/mission_list.h"
#include "root/app_model.h"
#include "model/repositories.h"
#include "platform/json_file_writer.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"

#include "bench_home.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

namespace {

constexpr int linesPerMission = 400;

const QString site = QStringLiteral("octo/site");

void BM_MissionsSave(benchmark::State& state)
{
    const int missionCount = int(state.range(0));
    ManualClock clock;
    clock.advance(10000);
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    model.repositories().setRepos({Records::repo(site)});

    QList<Mission*> missions;
    for (int i = 0; i < missionCount; ++i) {
        auto* mission = new Mission(Mission::Options{.prompt = QStringLiteral("Make page %1 load lazily").arg(i),
                                        .agent = Agent::find(QStringLiteral("claude")).value(),
                                        .repo = Records::repo(site),
                                        .slug = QStringLiteral("lazy-%1").arg(i),
                                        .branch = QStringLiteral("mission/lazy-%1").arg(i),
                                        .clock = &clock},
            &model.missions());
        MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::running));
        for (int line = 0; line < linesPerMission; ++line) {
            clock.advance(7);
            mission->addLine(QStringLiteral("read src/pages/page%1/section%2.ts").arg(i).arg(line),
                line % 3 ? MissionLine::Kind::step : MissionLine::Kind::output,
                line % 3 ? std::optional(QStringLiteral("Read section %1").arg(line)) : std::nullopt);
        }
        missions.append(mission);
    }
    model.missions().setMissions(missions);
    // The list saves only once it has read the file (there is none here).
    const QCoro::Task<> load = model.missions().load();
    while (!model.missions().restored())
        QCoreApplication::processEvents();

    double writerMs = 0;
    int step = 0;
    for (auto _ : state) {
        model.missions().save();
        state.PauseTiming();
        QElapsedTimer writer;
        writer.start();
        model.fileWriter().flush();
        writerMs += writer.nsecsElapsed() / 1e6;
        for (Mission* mission : missions)
            mission->addLine(QStringLiteral("bash npm test -- step%1").arg(step), MissionLine::Kind::step);
        ++step;
        state.ResumeTiming();
    }
    state.counters["missions"] = missionCount;
    state.counters["lines_per_mission"] = linesPerMission;
    state.counters["writer_ms"] = writerMs / double(state.iterations());
}
BENCHMARK(BM_MissionsSave)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(100);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
