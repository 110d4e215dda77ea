#include "bench_home.h"
#include "busy_time.h"
#include "stock_scroll.h"

#include "model/model_clock.h"
#include "ui/diff/diff_view.h"
#include "ui/diff/reviewed_diff.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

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

// How long each of `steps` wheel notches kept the GUI thread busy on `area`,
// from the middle of its content: the notch and what the event loop then does
// for it (placing and making note areas, painting). A step for which `other`
// answers true did what it does instead of a notch.
std::vector<double> wheelSteps(QAbstractScrollArea& area, int steps, const std::function<bool(int step)>& other = {})
{
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    QWidget* viewport = area.viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    std::vector<double> times;
    for (int i = 0; i < steps && bar->value() < bar->maximum(); ++i) {
        times.push_back(busyMilliseconds([&] {
            if (other && other(i))
                return;
            QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }));
    }
    return times;
}

// The 99th percentile, the third-largest, the largest and the mean of `times`.
void reportSteps(benchmark::State& state, std::vector<double> times, const char* prefix)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const auto at = [&](std::size_t fromTop) { return times[times.size() - 1 - std::min(fromTop, times.size() - 1)]; };
    const std::size_t p99 = std::size_t(std::ceil(0.99 * double(times.size()))) - 1;
    double sum = 0;
    for (double t : times)
        sum += t;
    const std::string p(prefix);
    state.counters[p + "max_ms"] = at(0);
    state.counters[p + "third_ms"] = at(2);
    state.counters[p + "p99_ms"] = times[p99];
    state.counters[p + "mean_ms"] = sum / double(times.size());
}

// The same rows as plain text for the stock text widget: a marker and the code.
QString plainText(const QList<DiffLine>& lines)
{
    QString text;
    for (const DiffLine& line : lines) {
        const QChar mark = line.kind == DiffKind::add ? u'+' : line.kind == DiffKind::del ? u'-' : u' ';
        text += mark + line.text + u'\n';
    }
    return text;
}

// Counts the note areas that show for the first time on a diff's viewport.
class NoteAreasShown : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished
            && qobject_cast<DiffNoteArea*>(static_cast<QChildEvent*>(event)->child()))
            ++count;
        return false;
    }
};

// Wheel steps through the middle of a diff of `rows` rows with a thread every
// hundred rows, so some steps bring a note area near and make it, and a few
// steps open a comment's note area on a line in view; beside it a
// stock text widget over the same rows and the same number of steps, at the
// same size. Judged on the worst steps (99th percentile, third-largest, largest)
// and the first paint of each.
void BM_WheelStepsByRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    DiffView::Inputs inputs = ReviewedDiff::inputs(rows, rows / 100);
    inputs.notes.takesComments = true;
    inputs.notes.replies = inputs.notes.resolves = true;
    constexpr int steps = 400;
    std::vector<double> view;
    std::vector<double> stock;
    int made = 0;
    double firstPaint = 0;
    double stockFirstPaint = 0;
    for (auto _ : state) {
        std::unique_ptr<DiffView> diff;
        firstPaint = std::max(firstPaint, busyMilliseconds([&] { diff = openView(inputs); }));
        NoteAreasShown shown;
        diff->viewport()->installEventFilter(&shown);
        // Now and then the person opens a comment on the line in the middle of the view.
        const std::vector<double> times = wheelSteps(*diff, steps, [&](int step) {
            if (step % 100 != 50)
                return false;
            const int item = diff->layout().itemAt(diff->verticalScrollBar()->value() + 450);
            if (item < 0 || diff->layout().items()[item].kind != DiffLayoutItem::Kind::line)
                return false;
            const DiffLayoutItem& line = diff->layout().items()[item];
            diff->commentOn(line.block, line.row, false);
            return true;
        });
        view.insert(view.end(), times.begin(), times.end());
        diff->viewport()->removeEventFilter(&shown);
        made += shown.count;
        state.PauseTiming();
        diff.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString text = plainText(inputs.lines);
        QPlainTextEdit edit;
        stockFirstPaint = std::max(stockFirstPaint, showStockText(edit, text, {1000, 900}, QPlainTextEdit::NoWrap));
        const std::vector<double> plain = wheelSteps(edit, steps);
        stock.insert(stock.end(), plain.begin(), plain.end());
        state.ResumeTiming();
    }
    reportSteps(state, view, "");
    reportSteps(state, stock, "stock_");
    state.counters["first_paint_ms"] = firstPaint;
    state.counters["stock_first_paint_ms"] = stockFirstPaint;
    state.counters["steps"] = double(view.size()) / double(state.iterations());
    state.counters["areas_made"] = double(made) / double(state.iterations());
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
BENCHMARK(BM_WheelStepsByRows)->Arg(4000)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MegabyteLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentWithDiffOpen)->Iterations(1);

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
