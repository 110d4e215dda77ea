// One scheduler cycle's start step over a batch of 200 items: dependency
// updates of 20 packages (so most items wait behind an earlier update of
// theirs), 3 items working, 40 done and 40 merged; its places are full, so
// the step only works out every item's state. The GUI thread's time for it.

#include "agents/agent.h"
#include "agents/mission.h"
#include "batches/batches.h"
#include "root/app_model.h"
#include "support/mission_access.h"
#include "support/records.h"

#include "bench_home.h"
#include "busy_time.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

Batch* fill(AppModel& model)
{
    const GHRepo repo = Records::repo(QStringLiteral("octo/app"));
    model.repositories().setRepos({repo});
    model.missions().setAgents({*Agent::find(QStringLiteral("claude"))});
    QList<Mission*> missions;
    QList<Batch::Item> items;
    for (qint64 number = 1; number <= 200; ++number) {
        Batch::Item item;
        item.repo = repo.fullName;
        item.number = number;
        item.title = QStringLiteral("Bump package-%1 from 1.%2 to 1.%3").arg(number % 20).arg(number).arg(number + 1);
        item.author = QStringLiteral("dependabot[bot]");
        if (number <= 43) {
            auto* mission = new Mission(
                Mission::Options{
                    .prompt = QStringLiteral("Fix it"), .agent = *Agent::find(QStringLiteral("claude")), .repo = repo},
                &model.missions());
            MissionAccess(mission).setStatus(
                Mission::Status::of(number <= 3 ? Mission::Status::Kind::running : Mission::Status::Kind::done));
            MissionAccess(mission).setChangedFiles({QStringLiteral("package.json")});
            missions.append(mission);
            item.mission = mission->id();
        } else if (number <= 83) {
            item.phase = Batch::Phase::merged;
        }
        items.append(item);
    }
    model.missions().setMissions(missions);
    model.batches().startBatch(QStringLiteral("Fix the build"), QStringLiteral("deps"), 3, items);
    return model.batches().batches().first();
}

void BM_BatchCycle(benchmark::State& state)
{
    AppModel model(AppModel::Setup{.showcase = QStringList{}});
    fill(model);
    double longest = 0;
    for (auto _ : state)
        longest = std::max(longest, busyMilliseconds([&] { model.batches().step(); }));
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_BatchCycle)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
