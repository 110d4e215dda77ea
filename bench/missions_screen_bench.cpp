// The Missions screen with 200 or 2,000 missions (the argument) of five repositories in every
// section (a tenth of them running), as a person who keeps many missions
// meets it: the screen is built and painted (first_paint_ms), the list is
// scrolled from top to bottom one wheel step at a time, each step painted
// (max_scroll_step_ms), and then ten seconds pass on the model clock, one
// second at a time, so that every row's time moves on (max_tick_ms). Each is
// the longest stretch the GUI thread was busy with one step, the worst of all
// runs, in milliseconds; the 99th percentile of the scroll steps and the
// means over the steps (mean_*) are steadier on a busy machine. Beside them,
// a stock list of as many rows scrolled as many steps. The pane on the right stays empty: the list is what
// is measured.

#include "agents/agent.h"
#include "agents/mission.h"
#include "missions/mission_list.h"
#include "root/app_model.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "ui/kit/overlay_layer.h"
#include "ui/missions/missions_screen.h"

#include "bench_home.h"
#include "busy_time.h"
#include "stock_scroll.h"
#include "wheel_scroll.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>

namespace {

// Mission `i`: running, failed, stopped, done with changes and a pull
// request, done with changes to review, or waiting with its plan; started
// `i` quarters of an hour before now.
void shape(Mission* mission, int i, const QDateTime& now)
{
    using Kind = Mission::Status::Kind;
    const MissionAccess access(mission);
    access.setStartedAt(now.addSecs(-900 * i - 37));
    const int kind = i % 10;
    if (kind == 0) {
        access.setStatus(Mission::Status::of(Kind::running));
        return;
    }
    access.setEndedAt(now.addSecs(-900 * i + 600));
    if (kind == 1) {
        access.setStatus(Mission::Status::failed(QStringLiteral("the agent exited with code 1")));
        return;
    }
    access.setStatus(Mission::Status::of(kind == 2 ? Kind::stopped : Kind::done));
    access.setChangedFiles({QStringLiteral("src/page%1.ts").arg(i)});
    if (kind % 3 == 0)
        access.setPrURL(QStringLiteral("https://github.com/octo/site/pull/%1").arg(i));
    if (kind == 4) {
        access.setPlanning(true);
        access.setPlan(QStringLiteral("1. Move the pages\n2. Fix the links"));
    }
}

void BM_MissionsScreenScrollAndTick(benchmark::State& state)
{
    const int missionCount = int(state.range(0));
    double firstPaint = 0;
    WheelScroll scroll;
    WheelScroll stock;
    double meanScrollStep = 0;
    double tick = 0;
    double ticks = 0;
    for (auto _ : state) {
        ManualClock clock;
        AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setSelectedRepo(QStringLiteral("octo/site"));
        QList<Mission*> missions;
        for (int i = 0; i < missionCount; ++i) {
            auto* mission = new Mission(
                Mission::Options{
                    .prompt = QStringLiteral("Make page %1 of the settings load its sections lazily").arg(i),
                    .agent = Agent::find(i % 4 == 0 ? QStringLiteral("codex") : QStringLiteral("claude")).value(),
                    .repo = Records::repo(QStringLiteral("octo/repository-with-a-long-name-%1").arg(i % 5)),
                    .slug = QStringLiteral("page-%1").arg(i),
                    .branch = QStringLiteral("mission/page-%1").arg(i)},
                &model.missions());
            shape(mission, i, clock.now());
            missions.append(mission);
        }
        model.missions().setMissions(missions);

        QWidget window;
        window.resize(1320, 810);
        new OverlayLayer(&window, model.overlays(), clock);
        firstPaint = std::max(firstPaint, busyMilliseconds([&] {
            auto* row = new QHBoxLayout(&window);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(new MissionsScreen({model.missions(), model.navigation(), model.repositories(),
                                                  model.overlays(), model.composer(), model.batches()},
                {}));
            window.show();
        }));

        const WheelScroll pass = wheelToEnd(*window.findChild<QAbstractScrollArea*>());
        scroll.keepWorse(pass);
        meanScrollStep = std::max(meanScrollStep, pass.steps > 0 ? pass.totalMs / pass.steps : 0);
        double ticked = 0;
        for (int second = 0; second < 10; ++second) {
            const double busy = busyMilliseconds([&] { clock.advance(1000); });
            tick = std::max(tick, busy);
            ticked += busy;
        }
        ticks = std::max(ticks, ticked / 10);
        stock.keepWorse(stockListScroll(missionCount, {1320, 810}, pass.steps));
    }
    reportAgainstStock(state, scroll, stock);
    state.counters["missions"] = missionCount;
    state.counters["first_paint_ms"] = firstPaint;
    state.counters["mean_scroll_step_ms"] = meanScrollStep;
    state.counters["max_tick_ms"] = tick;
    state.counters["mean_tick_ms"] = ticks;
}
BENCHMARK(BM_MissionsScreenScrollAndTick)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
