// The conversation tab of a pull request with 300 messages (people, bot runs,
// reviews with line comments in and out of the diff): the time to build the
// timeline and paint it the first time (first_paint_ms), and the longest
// stretch the GUI thread was busy with one wheel step while scrolling from top
// to bottom (max_scroll_step_ms), each the worst of all runs. Run once with
// the default folding and once with every message whole (arg 1), which lays
// out and shows a Markdown body for every message.

#include "markdown/markdown_cache.h"
#include "ui/timeline/timeline_view.h"
#include "ui/timeline/timeline_sample.h"

#include "bench_home.h"
#include "busy_time.h"
#include "stock_scroll.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int messageCount = 300;

void BM_TimelineBuildAndScroll(benchmark::State& state)
{
    const TimelineRecords records = TimelineSample::conversation(messageCount);
    TimelineFolds folds;
    folds.unfoldAll = state.range(0) == 1;
    double firstPaint = 0;
    double scrollStep = 0;
    int steps = 0;
    double stock = 0;
    for (auto _ : state) {
        MarkdownCache::shared().clear();
        std::unique_ptr<TimelineView> view;
        firstPaint = std::max(firstPaint, busyMilliseconds([&] {
            view = std::make_unique<TimelineView>();
            view->resize(860, 900);
            view->setNow(TimelineSample::now);
            view->setFolds(folds);
            view->setRecords(records);
            view->show();
            view->viewport()->repaint();
        }));
        QWidget* viewport = view->viewport();
        QScrollBar* bar = view->verticalScrollBar();
        const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
        steps = 0;
        for (int last = -1; bar->value() < bar->maximum() && bar->value() != last; ++steps) {
            last = bar->value();
            scrollStep = std::max(scrollStep, busyMilliseconds([&] {
                QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &wheel);
                viewport->repaint();
            }));
        }
        view.reset();
        stock = std::max(stock, stockListWorstStepMs(messageCount, {860, 900}));
    }
    reportAgainstStock(state, scrollStep, stock);
    state.counters["messages"] = messageCount;
    state.counters["first_paint_ms"] = firstPaint;
    state.counters["max_scroll_step_ms"] = scrollStep;
    state.counters["scroll_steps"] = steps;
}
BENCHMARK(BM_TimelineBuildAndScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
