// The two backdrops animating in a 1320 × 810 window, drawn offscreen as the
// window would be: frame after frame on the model clock (at most 30 a
// second), each frame's work (the frame, the repaint of what changed, into
// the window's backing image) timed in CPU time of the GUI thread.
// cpu_percent is the CPU time per second of animation as a share of one
// core (the goal is 5 at most); max_frame_ms the longest single frame. The
// contour map is measured over its whole drawing, seed after seed, and its
// making (generate_ms) apart; the particles over ten seconds.

#include "model/overlays.h"
#include "support/manual_clock.h"
#include "ui/kit/backdrop_frames.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/particles_backdrop.h"
#include "ui/kit/topo_map.h"

#include "bench_home.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>

#include <ctime>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <typename Step>
double cpuMilliseconds(Step step)
{
    const double start = threadCpuMs();
    step();
    QCoreApplication::processEvents();
    return threadCpuMs() - start;
}

// A shown window on its own clock holding `view`.
struct Stage {
    ManualClock clock;
    Overlays overlays{clock};
    QWidget window;

    explicit Stage(QWidget* view)
    {
        window.resize(1320, 810);
        new OverlayLayer(&window, overlays, clock);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.show();
        QCoreApplication::processEvents();
    }

    // One frame's time on the clock and the repaint it asks for.
    double frame()
    {
        return cpuMilliseconds([this] { clock.advance(BackdropFrames::periodMs); });
    }
};

struct Figures {
    double busyMs = 0;
    double seconds = 0;
    double longestMs = 0;
    int frames = 0;

    void add(double ms)
    {
        busyMs += ms;
        seconds += BackdropFrames::periodMs / 1000.0;
        longestMs = std::max(longestMs, ms);
        ++frames;
    }
    void report(benchmark::State& state) const
    {
        state.counters["cpu_percent"] = seconds > 0 ? busyMs / (seconds * 1000) * 100 : 0;
        state.counters["max_frame_ms"] = longestMs;
        state.counters["frames"] = frames;
    }
};

void BM_ContourMapDrawing(benchmark::State& state)
{
    Figures figures;
    double generate = 0;
    quint64 seed = 1;
    for (auto _ : state) {
        TopoMap* map = nullptr;
        const double start = threadCpuMs();
        map = new TopoMap(seed++);
        generate = std::max(generate, threadCpuMs() - start);
        Stage stage(map);
        while (map->animating())
            figures.add(stage.frame());
    }
    figures.report(state);
    state.counters["generate_ms"] = generate;
}
BENCHMARK(BM_ContourMapDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ParticlesDrifting(benchmark::State& state)
{
    Figures figures;
    for (auto _ : state) {
        auto* dots = new ParticlesBackdrop;
        Stage stage(dots);
        for (int frame = 0; frame < 300; ++frame)
            figures.add(stage.frame());
    }
    figures.report(state);
}
BENCHMARK(BM_ParticlesDrifting)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
