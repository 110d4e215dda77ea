// The page of a batch of 200 pull requests, a third of them at work and the
// rest ready, failed, queued or merged, as the person watching a big batch
// meets it: the page is built and painted (first_paint_ms), then ten seconds
// pass on the model clock in the page's own ticks, every running row's
// spinner stepping and its time moving on each second (max_tick_ms: the
// longest stretch the GUI thread was busy with one tick, layout and paint
// included, the worst of all runs; mean_tick_ms over the ticks is steadier on
// a busy machine). Then one mission's log grows by a line (log_line_ms), which
// redraws the page's states.

#include "agents/agent.h"
#include "agents/mission.h"
#include "batches/batch.h"
#include "batches/batches.h"
#include "missions/mission_list.h"
#include "root/app_model.h"
#include "model/session.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "ui/batches/batch_view.h"
#include "ui/kit/overlay_layer.h"

#include "bench_home.h"
#include "busy_time.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>

namespace {

constexpr int itemCount = 200;
constexpr qint64 tickMs = 80;

Mission* makeMission(AppModel& model, ManualClock& clock, int i)
{
    using Kind = Mission::Status::Kind;
    auto* mission =
        new Mission(Mission::Options{.prompt = QStringLiteral("Update the dependency of pull request %1").arg(i),
                        .agent = Agent::find(QStringLiteral("claude")).value(),
                        .repo = Records::repo(QStringLiteral("octo/service-%1").arg(i % 7)),
                        .slug = QStringLiteral("bump-%1").arg(i),
                        .branch = QStringLiteral("dependabot/npm/bump-%1").arg(i),
                        .clock = &clock},
            &model.missions());
    const MissionAccess access(mission);
    access.setStartedAt(clock.now().addSecs(-37 * i - 5));
    QList<MissionLine> log;
    for (int line = 0; line < 40; ++line)
        log.append({QUuid::createUuid(), clock.now(), QStringLiteral("Running step %1 of the update").arg(line),
            line % 2 ? MissionLine::Kind::step : MissionLine::Kind::agent, std::nullopt});
    access.setLog(log);
    access.setCost(0.05);
    const int kind = i % 6;
    if (kind < 2) {
        access.setStatus(Mission::Status::of(Kind::running));
        return mission;
    }
    access.setEndedAt(clock.now().addSecs(-37 * i + 200));
    access.setStatus(kind == 2 ? Mission::Status::failed(QStringLiteral("the agent exited with code 1"))
                               : Mission::Status::of(Kind::done));
    return mission;
}

void BM_BatchPageTicks(benchmark::State& state)
{
    double firstPaint = 0;
    double tick = 0;
    double meanTick = 0;
    double logLine = 0;
    for (auto _ : state) {
        ManualClock clock;
        AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
        model.session().setMe(Records::user(QStringLiteral("me")));
        QList<Mission*> missions;
        QList<Batch::Item> items;
        for (int i = 0; i < itemCount; ++i) {
            Batch::Item item;
            item.repo = QStringLiteral("octo/service-%1").arg(i % 7);
            item.number = 1000 + i;
            item.title = QStringLiteral("Bump package-%1 from 1.%2.0 to 1.%3.0").arg(i).arg(i).arg(i + 1);
            item.author = QStringLiteral("dependabot[bot]");
            if (i % 6 == 5) {
                items.append(item); // queued: no mission yet
                continue;
            }
            Mission* mission = makeMission(model, clock, i);
            missions.append(mission);
            item.mission = mission->id();
            if (i % 12 == 4)
                item.phase = Batch::Phase::merged;
            items.append(item);
        }
        model.missions().setMissions(missions);
        auto* batch = new Batch({.id = QUuid::createUuid(),
            .ask = QStringLiteral("Update the dependency and fix what breaks"),
            .query = QStringLiteral("Dependency updates · all your repositories"),
            .agentID = QStringLiteral("claude"),
            .atOnce = 4,
            .createdAt = clock.now().addSecs(-7200),
            .items = items});
        model.batches().setBatches({batch});

        QWidget window;
        window.resize(1320, 810);
        new OverlayLayer(&window, model.overlays(), clock);
        BatchView* page = nullptr;
        firstPaint = std::max(firstPaint, busyMilliseconds([&] {
            auto* row = new QHBoxLayout(&window);
            row->setContentsMargins(0, 0, 0, 0);
            page = new BatchView({model.batches(), model.missions()}, *batch);
            row->addWidget(page);
            window.show();
        }));
        // Two rows open, as a person reading along would have them.
        page->toggleOpen(items[0].id());
        page->toggleOpen(items[1].id());
        QCoreApplication::processEvents();

        double ticked = 0;
        const int ticks = int(10'000 / tickMs);
        for (int at = 0; at < ticks; ++at) {
            const double busy = busyMilliseconds([&] { clock.advance(tickMs); });
            tick = std::max(tick, busy);
            ticked += busy;
        }
        meanTick = std::max(meanTick, ticked / ticks);

        logLine = std::max(logLine, busyMilliseconds([&] {
            QList<MissionLine> log = missions.first()->log();
            log.append({QUuid::createUuid(), clock.now(), QStringLiteral("Running the tests"), MissionLine::Kind::step,
                std::nullopt});
            MissionAccess(missions.first()).setLog(log);
            QCoreApplication::processEvents();
        }));
    }
    state.counters["items"] = itemCount;
    state.counters["first_paint_ms"] = firstPaint;
    state.counters["max_tick_ms"] = tick;
    state.counters["mean_tick_ms"] = meanTick;
    state.counters["log_line_ms"] = logLine;
}
BENCHMARK(BM_BatchPageTicks)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
