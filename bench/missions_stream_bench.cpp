// Ten missions of one repository, each streaming 100 log lines a second (on
// the model's clock, no agent process), with their views open: the Missions
// screen showing the first mission's page and the side panel with the ten
// thread cards. Time moves in 10 ms ticks; each tick adds one line to every
// mission and lets the event loop do what follows (the coalesced redraws, the
// column's refresh once a second, the tickers, layout and paint). Reports the
// longest stretch the GUI thread was busy with one tick (max_tick_ms) and the
// mean (mean_tick_ms) over ten seconds of streaming.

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
#include "ui/missions/mission_panel.h"
#include "ui/missions/mission_view.h"
#include "ui/missions/missions_screen.h"

#include "bench_home.h"
#include "busy_time.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>

namespace {

constexpr int missionCount = 10;
constexpr int tickMs = 10;
constexpr int streamSeconds = 10;

const QString site = QStringLiteral("octo/site");

// The line a busy agent writes at step `i`: mostly tool steps, some output,
// now and then a sentence of its own.
std::pair<QString, MissionLine::Kind> lineAt(int i)
{
    switch (i % 10) {
    case 0:
        return {QStringLiteral("Looking at how page %1 loads its sections.").arg(i), MissionLine::Kind::agent};
    case 3:
        return {QStringLiteral("bash npm test -- page%1").arg(i), MissionLine::Kind::step};
    case 4:
        return {QStringLiteral("  ✓ renders section %1 (3 ms)").arg(i), MissionLine::Kind::output};
    case 7:
        return {QStringLiteral("edit src/pages/page%1.ts +4 −1").arg(i), MissionLine::Kind::step};
    default:
        return {QStringLiteral("read src/pages/page%1.ts").arg(i), MissionLine::Kind::step};
    }
}

void BM_TenMissionsStreaming(benchmark::State& state)
{
    double longest = 0;
    double total = 0;
    int ticks = 0;
    for (auto _ : state) {
        ManualClock clock;
        clock.advance(10000);
        AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setSelectedRepo(site);
        model.navigation().setOnePlaceSetting(false);

        QList<Mission*> missions;
        for (int i = 0; i < missionCount; ++i) {
            auto* mission = new Mission(Mission::Options{.prompt = QStringLiteral("Make page %1 load lazily").arg(i),
                                            .agent = Agent::find(QStringLiteral("claude")).value(),
                                            .repo = Records::repo(site),
                                            .slug = QStringLiteral("lazy-%1").arg(i),
                                            .branch = QStringLiteral("mission/lazy-%1").arg(i)},
                &model.missions());
            MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::running));
            MissionAccess(mission).setStartedAt(clock.now().addSecs(-60 * i));
            mission->addLine(QStringLiteral("Claude Code started · model opus"), MissionLine::Kind::step);
            missions.append(mission);
        }
        model.missions().setMissions(missions);
        model.missions().setSelectedMission(missions.first()->id());

        QWidget window;
        window.resize(1700, 960);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        const ComposerServices services{model.session(), model.repositories(), model.navigation(), model.missions(),
            model.composer(), model.overlays(), model.featureGate()};
        row->addWidget(new MissionsScreen({model.missions(), model.navigation(), model.repositories(), model.overlays(),
                                              model.composer(), model.batches()},
                           [&](MissionFace& shown) -> QWidget* {
                               return new MissionView(
                                   services, model.opener(), model.agentPublish(), model.clock(), &shown);
                           }),
            1);
        auto* panel = new MissionPanel({services, model.opener()});
        panel->setFixedWidth(360);
        row->addWidget(panel);
        new OverlayLayer(&window, model.overlays(), clock);
        window.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();

        for (int tick = 0; tick < streamSeconds * 1000 / tickMs; ++tick) {
            const double busy = busyMilliseconds([&] {
                clock.advance(tickMs);
                const auto [text, kind] = lineAt(tick);
                for (Mission* mission : missions)
                    mission->addLine(text, kind);
            });
            longest = std::max(longest, busy);
            total += busy;
            ++ticks;
        }
    }
    state.counters["missions"] = missionCount;
    state.counters["lines_per_mission"] = streamSeconds * 1000 / tickMs;
    state.counters["max_tick_ms"] = longest;
    state.counters["mean_tick_ms"] = ticks > 0 ? total / ticks : 0;
}
BENCHMARK(BM_TenMissionsStreaming)->Unit(benchmark::kMillisecond)->Iterations(1);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
