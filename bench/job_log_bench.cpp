// A job's log as GitHub sends it, 8 MiB of timestamped lines with colour
// codes, groups, warnings and errors:
// - BM_CleanLog: splitLogLines over the text, and beside it the same text
//   merely split at its line feeds; `ratio` is the cleaning's time over the
//   plain split's (the fastest run of each).
// - BM_LogBoxScroll: the log box with 100,000 or 1,000,000 lines (the
//   argument): the time from handing it the lines to its first paint
//   (first_paint_ms), then the longest the GUI thread was busy with one step
//   of scrolling: jumps to the top and the middle, and wheel notches over the
//   last 6,000 lines (max_scroll_step_ms, the goal is 50 ms or less;
//   notches: how many), and the 99th percentile of the notches; beside them
//   a stock text view of the same lines.

#include "ui/workflows/job_log_box.h"
#include "workflows/log_lines.h"

#include "bench_home.h"
#include "busy_time.h"
#include "stock_scroll.h"
#include "wheel_scroll.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {

constexpr qsizetype logBytes = 8 * 1024 * 1024;

// A log of about `bytes` UTF-16 characters in GitHub's form.
QString sampleLog(qsizetype bytes)
{
    QString log;
    log.reserve(bytes + 200);
    for (int i = 0; log.size() < bytes; ++i) {
        const QString stamp = QStringLiteral("2024-05-01T10:%1:%2.1234567Z ")
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0'));
        if (i % 500 == 0)
            log += stamp + QStringLiteral("##[group]Run step %1\n").arg(i / 500);
        else if (i % 500 == 499)
            log += stamp + QStringLiteral("##[endgroup]\n");
        else if (i % 97 == 0)
            log += stamp + QStringLiteral("##[warning]Something to look at in file %1\n").arg(i);
        else if (i % 7 == 0)
            log += stamp
                + QStringLiteral("\x1b[32mPASS\x1b[0m \x1b[2msrc/\x1b[22m\x1b[1mmodule%1.test.ts\x1b[22m (%2 ms)\r\n")
                      .arg(i)
                      .arg(i % 300);
        else
            log +=
                stamp + QStringLiteral("  compiling crate number %1 with a few words of output on the line\n").arg(i);
    }
    log += QStringLiteral("2024-05-01T11:00:00.0000000Z ##[error]Process completed with exit code 1.\n");
    return log;
}

void BM_CleanLog(benchmark::State& state)
{
    const QString log = sampleLog(logBytes); // ASCII: as many characters as bytes
    double fastestClean = std::numeric_limits<double>::max();
    double fastestSplit = std::numeric_limits<double>::max();
    qsizetype lines = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QStringList cleaned = splitLogLines(log);
        fastestClean = std::min(fastestClean, clock.nsecsElapsed() / 1e6);
        clock.restart();
        const QStringList split = log.split(u'\n');
        fastestSplit = std::min(fastestSplit, clock.nsecsElapsed() / 1e6);
        lines = cleaned.size();
        benchmark::DoNotOptimize(split.size());
    }
    state.counters["lines"] = double(lines);
    state.counters["clean_ms"] = fastestClean;
    state.counters["split_ms"] = fastestSplit;
    state.counters["ratio"] = fastestClean / fastestSplit;
}
BENCHMARK(BM_CleanLog)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LogBoxScroll(benchmark::State& state)
{
    const int lineCount = int(state.range(0));
    const QStringList lines = splitLogLines(sampleLog(qsizetype(lineCount) * 100)).mid(0, lineCount);
    double firstPaint = 0;
    WheelScroll scroll;
    WheelScroll stock;
    const QString text = lines.join(QLatin1Char('\n'));
    for (auto _ : state) {
        JobLogBox box;
        box.resize(900, 300);
        box.show();
        QCoreApplication::processEvents();
        firstPaint = std::max(firstPaint, busyMilliseconds([&] {
            box.setLines(lines);
            box.viewport()->repaint();
        }));
        // A jump to the top (a drag of the scroll bar's handle) counts as a
        // step too; then the wheel over the last 2,000 steps of three lines
        // (each line costs the same wherever it sits).
        QScrollBar* bar = box.verticalScrollBar();
        double jump = busyMilliseconds([&] { bar->setValue(0); });
        jump = std::max(jump, busyMilliseconds([&] { bar->setValue(bar->maximum() / 2); }));
        bar->setValue(std::max(bar->value(), bar->maximum() - 2000 * bar->singleStep()));
        QCoreApplication::processEvents();
        WheelScroll pass = wheelToEnd(box);
        pass.longestStepMs = std::max(pass.longestStepMs, jump);
        scroll.keepWorse(pass);
        stock.keepWorse(stockTextScroll(text, {900, 300}, 2000));
    }
    reportAgainstStock(state, scroll, stock);
    state.counters["lines"] = double(lines.size());
    state.counters["first_paint_ms"] = firstPaint;
    state.counters["notches"] = scroll.steps;
}
BENCHMARK(BM_LogBoxScroll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
