// A typed command printing 200,000 lines as fast as it can (a real child of
// the login shell), its card shown at the end of a conversation's timeline on
// screen: lines handled per second from the start to the recorded end
// (lines_per_s, the slowest run), and the longest stretch the GUI thread went
// without coming back to its event loop meanwhile (max_block_ms, the worst of
// all runs), the last layout and paint after the end included. Run with the
// card folded (arg 0) and unfolded, every kept line shown (arg 1).

#include "process/shell_env.h"
#include "process/shell_run.h"
#include "pulls/timeline/agent_entries.h"
#include "ui/timeline/shell_block.h"
#include "support/timeline_sample.h"
#include "ui/timeline/timeline_view.h"

#include "bench_home.h"
#include "busy_time.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int lineCount = 200000;
const QString shell = QStringLiteral("/bin/sh");

// The gaps between turns of the event loop: a zero-interval timer fires once
// per turn, so the time between two firings is how long one turn kept the
// thread from everything else.
class LoopGaps {
public:
    LoopGaps()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestMs = std::max(m_longestMs, m_clock.nsecsElapsed() / 1e6);
            m_clock.restart();
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longestMs = 0;
};

// Runs the event loop until the run has recorded its end.
void waitForEnd(ShellRun& run)
{
    QEventLoop loop;
    QObject::connect(&run, &ShellRun::changed, &loop, [&] {
        if (run.exit())
            loop.quit();
    });
    if (!run.exit())
        loop.exec();
}

void BM_ShellRunFlood(benchmark::State& state)
{
    qputenv("SHELL", shell.toUtf8());
    QTemporaryDir folder;
    // The login shell's environment is asked once per application run: not
    // part of what is measured.
    {
        ShellRun warm(QStringLiteral("true"), folder.path(), QDateTime::currentDateTimeUtc());
        QCoro::Task<> started = warm.start(shell);
        waitForEnd(warm);
    }
    const TimelineRecords records = TimelineSample::conversation(6);
    const QString command = QStringLiteral("seq ") + QString::number(lineCount);
    double longest = 0;
    double slowest = 0;
    for (auto _ : state) {
        ShellRun run(command, folder.path(), TimelineSample::now);
        TimelineView view;
        view.resize(860, 900);
        view.setNow(TimelineSample::now);
        view.setRecords(records);
        view.setAgentEntries(agentEntries({&run}, std::nullopt));
        view.show();
        ShellBlock* block = view.shellBlock(shellEntry(&run).id);
        if (!block) {
            state.SkipWithError("the run has no card");
            return;
        }
        block->setExpanded(state.range(0) == 1);
        QCoreApplication::processEvents();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        double blockMs = 0;
        {
            LoopGaps gaps;
            clock.start();
            QCoro::Task<> started = run.start(shell);
            waitForEnd(run);
            slowest = std::max(slowest, clock.nsecsElapsed() / 1e9);
            // The card's last change lays out and paints after the end.
            blockMs = std::max(gaps.longestMs(), busyMilliseconds([] {}));
        }
        longest = std::max(longest, blockMs);
        if (run.exit() != 0 || run.output().size() != ShellRun::maxLines
            || run.output().last() != QString::number(lineCount)) {
            state.SkipWithError("the run did not keep the newest lines");
            return;
        }
    }
    state.counters["lines"] = lineCount;
    state.counters["lines_per_s"] = lineCount / slowest;
    state.counters["max_block_ms"] = longest;
}
BENCHMARK(BM_ShellRunFlood)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
