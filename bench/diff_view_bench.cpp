#include "bench_home.h"
#include "stock_scroll.h"

#include "model/model_clock.h"
#include "ui/diff/diff_view.h"
#include "ui/diff/reviewed_diff.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// Bytes the heap has handed out and not taken back.
double heapInUse() { return double(mallinfo2().uordblks); }

// Resident memory of the process, in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

DiffView::Inputs reviewed()
{
    DiffView::Inputs in = ReviewedDiff::inputs(4000, 40);
    in.notes.takesComments = true;
    in.notes.replies = in.notes.resolves = true;
    in.marksViewed = true;
    return in;
}

// Paints the view as the screen would: into an image of its size.
void paint(DiffView& view, QImage& frame)
{
    QPainter painter(&frame);
    view.render(&painter);
}

std::unique_ptr<DiffView> openView(const DiffView::Inputs& inputs)
{
    auto view = std::make_unique<DiffView>(ModelClock::system());
    view->resize(1000, 900);
    view->show();
    view->setInputs(inputs);
    return view;
}

// From a parsed 4,000-line diff with its threads to the first painted frame.
void BM_FirstFrame(benchmark::State& state)
{
    const DiffView::Inputs inputs = reviewed();
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<DiffView> view = openView(inputs);
        paint(*view, frame);
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// Scrolling the 4,000-line diff from top to bottom, a wheel step of 120
// points at a time, every thread's note area open: the longest time the GUI
// thread spent on one step (moving, placing note areas, painting), the events
// that wait being handled between steps.
void BM_ScrollTopToBottom(benchmark::State& state)
{
    const DiffView::Inputs inputs = reviewed();
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    double longest = 0;
    int steps = 0;
    double stock = 0;
    for (auto _ : state) {
        std::unique_ptr<DiffView> view = openView(inputs);
        paint(*view, frame);
        QScrollBar* bar = view->verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += 120) {
            QElapsedTimer step;
            step.start();
            bar->setValue(value);
            paint(*view, frame);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            longest = std::max(longest, double(step.nsecsElapsed()) / 1e6);
            ++steps;
            // The idle moment between two wheel events, as the event loop has it.
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stock = std::max(stock, stockTextWorstStepMs(stockDiffText(4000), {1000, 900}));
        state.ResumeTiming();
    }
    reportAgainstStock(state, longest, stock);
    state.counters["longest_step_ms"] = longest;
    state.counters["steps"] = double(steps) / double(state.iterations());
}

// A diff of one file holding a single line of 1 MB: time to the painted
// frame, and the heap the open view holds beyond the diff itself.
void BM_MegabyteLine(benchmark::State& state)
{
    DiffView::Inputs inputs;
    inputs.lines = {DiffLine{QStringLiteral("file"), 0, 0, QStringLiteral("web/app.js")},
        DiffLine{QStringLiteral("hunk"), 0, 0, {}}, DiffLine{QStringLiteral("add"), 0, 1, QString(1 << 20, u'x')}};
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    double extra = 0;
    for (auto _ : state) {
        const double before = heapInUse();
        std::unique_ptr<DiffView> view = openView(inputs);
        paint(*view, frame);
        state.PauseTiming();
        extra = std::max(extra, heapInUse() - before);
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["extra_MB"] = extra / (1024.0 * 1024.0);
}

// Resident memory of the process with the 4,000-line diff open and painted,
// and how much of it opening the diff added.
void BM_ResidentWithDiffOpen(benchmark::State& state)
{
    const DiffView::Inputs inputs = reviewed();
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    const double before = residentBytes();
    std::unique_ptr<DiffView> view = openView(inputs);
    paint(*view, frame);
    const double open = residentBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(view->layout().height());
    state.counters["resident_MB"] = open / (1024.0 * 1024.0);
    state.counters["added_MB"] = (open - before) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTopToBottom)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MegabyteLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentWithDiffOpen)->Iterations(1);

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
