// The conversation tab of a pull request (people, bot runs, reviews with line
// comments in and out of the diff) as a person sees it once an agent is
// installed: a send-to-agent chip at the end of every other person's comment.
// The time to build the timeline and paint it the first time
// (first_paint_ms), and the longest and the 99th-percentile stretch the GUI
// thread was busy with one wheel step while scrolling from top to bottom, each
// of the worst run. Beside them, a stock text view of the same messages'
// text, wrapped at its width in a window of the same size, scrolled as many
// steps. Arguments: the number of messages, and whether every message is
// whole (1), which lays out and shows a Markdown body for every message.

#include "markdown/markdown_cache.h"
#include "pulls/timeline/timeline_message.h"
#include "ui/timeline/timeline_view.h"
#include "support/timeline_sample.h"

#include "bench_home.h"
#include "busy_time.h"
#include "stock_scroll.h"
#include "wheel_scroll.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

const QSize windowSize(860, 900);

// What the conversation says, one message after another, for the stock view.
QString conversationText(const TimelineRecords& records)
{
    QString text = records.item.title + u'\n' + records.item.body + u'\n';
    for (const TimelineMessage& message : timelineMessages(records))
        text += message.author + u'\n' + message.text + u'\n';
    return text;
}

void BM_TimelineBuildAndScroll(benchmark::State& state)
{
    const int messages = int(state.range(0));
    const TimelineRecords records = TimelineSample::conversation(messages);
    QHash<QString, TimelineView::AgentChip> chips;
    for (const QString& id : TimelineSample::othersComments(records))
        chips.insert(id, TimelineView::AgentChip{QStringLiteral("claude"), false});
    TimelineFolds folds;
    folds.unfoldAll = state.range(1) == 1;
    const QString text = conversationText(records);
    double firstPaint = 0;
    WheelScroll scroll;
    WheelScroll stock;
    for (auto _ : state) {
        MarkdownCache::shared().clear();
        std::unique_ptr<TimelineView> view;
        firstPaint = std::max(firstPaint, busyMilliseconds([&] {
            view = std::make_unique<TimelineView>();
            view->resize(windowSize);
            view->setNow(TimelineSample::now);
            view->setFolds(folds);
            view->setAgentChips(chips);
            view->setRecords(records);
            view->show();
            view->viewport()->repaint();
        }));
        const WheelScroll pass = wheelToEnd(*view);
        scroll.keepWorse(pass);
        view.reset();
        stock.keepWorse(stockWrappedTextScroll(text, windowSize, pass.steps));
    }
    reportAgainstStock(state, scroll, stock);
    state.counters["messages"] = messages;
    state.counters["chips"] = double(chips.size());
    state.counters["first_paint_ms"] = firstPaint;
}
BENCHMARK(BM_TimelineBuildAndScroll)
    ->ArgNames({"messages", "whole"})
    ->Args({100, 0})
    ->Args({300, 0})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
