#include "bench_home.h"
#include "stock_scroll.h"
#include "wheel_scroll.h"

#include "code/code_colouring.h"
#include "code/file_text.h"
#include "ui/code/file_viewer.h"
#include "ui/code/file_viewer_lines.h"
#include "ui/code/file_viewer_rows.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

const char* const shapes[] = {
    "func handle%1_%2(w http.ResponseWriter, r *http.Request) {",
    "\tif err := decode(r.Body, &req%1_%2); err != nil {",
    "\t\treturn fmt.Errorf(\"decode request %1: %w\", err) // wrapped %2",
    "\tfor i := 0; i < %2; i++ { total += values[i] * 1.5e3 } // %1",
    "",
    "\t# not a comment %1 %2",
    "const limit%1_%2 = 1_000_000 // the largest batch",
    "}",
};

// Line `i` of a file in the shape of ordinary code: keywords, strings,
// numbers, comments and indentation, and blank lines and closing braces,
// which repeat. Every other line is told apart by `salt` and `i`, so that
// its colouring is not cached yet.
QString codeLine(int salt, int i)
{
    const QString shape = QString::fromLatin1(shapes[i % 8]);
    return shape.contains(u'%') ? shape.arg(salt).arg(i) : shape;
}

QString sourceFile(int count, int salt = 0)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(codeLine(salt, i));
    return lines.join(u'\n') + u'\n';
}

double heapInUse() { return double(mallinfo2().uordblks); }

// Colouring every line of a 5,000-line file, without the cache.
void BM_ColourLines(benchmark::State& state)
{
    const QStringList lines = fileViewerLines(sourceFile(5000));
    for (auto _ : state) {
        for (const QString& line : lines)
            benchmark::DoNotOptimize(tokenizeCodeLine(line));
    }
    state.counters["lines_per_second"] =
        benchmark::Counter(double(lines.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// What merely splitting the same file into its lines costs.
void BM_SplitLines(benchmark::State& state)
{
    const QString file = sourceFile(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(fileViewerLines(file));
    state.counters["lines_per_second"] =
        benchmark::Counter(5000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Colouring lines the cache already holds: one lookup each.
void BM_ColourCachedLines(benchmark::State& state)
{
    const QStringList lines = fileViewerLines(sourceFile(5000, 1));
    for (const QString& line : lines)
        highlightedCodeLine(line);
    for (auto _ : state) {
        for (const QString& line : lines)
            benchmark::DoNotOptimize(highlightedCodeLine(line));
    }
    state.counters["lines_per_second"] =
        benchmark::Counter(double(lines.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

std::unique_ptr<FileViewer> openViewer(const QString& content)
{
    auto viewer = std::make_unique<FileViewer>();
    viewer->resize(1000, 900);
    viewer->setFile(FileText{QStringLiteral("server/handler.go"), content, false, false});
    viewer->show();
    return viewer;
}

// From a 5,000-line file to the first painted frame of its viewer.
void BM_FirstPaint(benchmark::State& state)
{
    int salt = 100;
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        const QString content = sourceFile(5000, ++salt);
        state.ResumeTiming();
        std::unique_ptr<FileViewer> viewer = openViewer(content);
        QPainter painter(&frame);
        viewer->render(&painter);
        painter.end();
        state.PauseTiming();
        viewer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// Wheeling through the 5,000-line file from top to bottom, every line coloured
// for the first time as it comes into view: the longest and the 99th-percentile
// stretch the GUI thread was busy with one notch, beside the stock text view's
// over as many notches, and the first paint of each.
void BM_WheelThroughFile(benchmark::State& state)
{
    int salt = 1000;
    WheelScroll scroll;
    WheelScroll stock;
    double firstPaint = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString content = sourceFile(5000, ++salt);
        std::unique_ptr<FileViewer> viewer;
        firstPaint = std::max(firstPaint, busyMilliseconds([&] { viewer = openViewer(content); }));
        state.ResumeTiming();
        const WheelScroll pass = wheelToEnd(*viewer->rows());
        scroll.keepWorse(pass);
        state.PauseTiming();
        viewer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stock.keepWorse(stockTextScroll(content, {1000, 900}, 0, pass.steps));
        state.ResumeTiming();
    }
    reportAgainstStock(state, scroll, stock);
    state.counters["first_paint_ms"] = firstPaint;
}

// A minified file: one line of about a megabyte, wrapped. From the file to
// its first frame, then the longest wheel notch over its first screens.
void BM_MegabyteLine(benchmark::State& state)
{
    QString line;
    for (int i = 0; line.size() < (1 << 20); ++i)
        line += QStringLiteral("var a%1=\"x\";if(a%1>2){f(a%1,0.5)} ").arg(i);
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    double longest = 0;
    for (auto _ : state) {
        std::unique_ptr<FileViewer> viewer = openViewer(line);
        QPainter painter(&frame);
        viewer->render(&painter);
        painter.end();
        state.PauseTiming();
        for (int notch = 0; notch < 20; ++notch) {
            longest = std::max(longest, busyMilliseconds([&] {
                QScrollBar* bar = viewer->rows()->verticalScrollBar();
                bar->setValue(bar->value() + 120);
                viewer->rows()->viewport()->repaint();
            }));
        }
        viewer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = longest;
}

// The heap a line cache holds when full: 20,000 lines of ordinary code (its
// buckets, reserved when it is made, not counted).
void BM_CacheAtItsLimit(benchmark::State& state)
{
    QStringList lines;
    for (int i = 0; lines.size() < codeLineCacheLimit; ++i) {
        if (i % 8 != 4 && i % 8 != 7)
            lines.append(codeLine(7, i));
    }
    CodeLineCache cache;
    const double before = heapInUse();
    for (const QString& line : lines)
        cache.insert(line, tokenizeCodeLine(line).runs);
    const double held = heapInUse() - before;
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.size());
    state.counters["entries"] = double(cache.size());
    state.counters["held_MB"] = held / (1024.0 * 1024.0);
    state.counters["bytes_per_entry"] = held / double(cache.size());
}

} // namespace

BENCHMARK(BM_ColourLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourCachedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelThroughFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CacheAtItsLimit)->Iterations(1);

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
