// The Changes file column on a clone with 5,000 changed files in 50 folders,
// shown in a window: the header, the banner and the painted change list over
// the split's state. It measures
//   - status_to_paint_ms: from the working copy's status change (all 5,000
//     files going from not staged to staged, or back) to the list painted
//     again, the longest and the mean over the runs;
//   - key_step_ms: one "next" key command carried out and painted, moving the
//     selection through the list, and one "previous" from the first change
//     (a jump to the last, far out of view), the longest and the mean.
// The git runs of the refresh itself are not counted: the working copy's own
// benchmark measures them.

#include "bench_clone.h"
#include "bench_home.h"
#include "busy_time.h"
#include "changes/changes_requests.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_split.h"
#include "github/gh_repo.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "support/manual_clock.h"
#include "ui/changes/change_list_view.h"
#include "ui/changes/changes_column_header.h"
#include "ui/changes/in_progress_banner.h"
#include "workingcopy/working_copy.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int folders = 50;
constexpr int filesPerFolder = 100;
constexpr int changed = folders * filesPerFolder;

using BenchClone::git;
using BenchClone::writeFile;

QString sourcePath(int folder, int file)
{
    return QStringLiteral("packages/module%1/src/source_file_%2.txt").arg(folder).arg(file);
}

QTemporaryDir& cloneFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// A clone whose 5,000 files all differ from its one commit.
const QString& clone()
{
    static const QString path = [] {
        const QString root = cloneFolder().path();
        BenchClone::committedTree(
            root, folders, filesPerFolder, sourcePath, [](int, int) { return QByteArray("line\n"); });
        for (int f = 0; f < folders; ++f) {
            for (int i = 0; i < filesPerFolder; ++i)
                writeFile(root + u'/' + sourcePath(f, i), "changed\n");
        }
        return root;
    }();
    return path;
}

// The file column as the split view stacks it.
struct Column {
    explicit Column(WorkingCopy& copy)
        : screen(copy)
        , overlays(clock)
        , split(screen, overlays, requests,
              {.preferred = [] { return std::optional<LocalApp>(); },
                  .open = {},
                  .reveal = [](const QString&, const QString&) {}})
    {
        auto* stack = new QVBoxLayout(&window);
        stack->setContentsMargins(10, 0, 10, 0);
        stack->setSpacing(0);
        stack->addWidget(new ChangesColumnHeader(split, screen));
        stack->addWidget(new InProgressBanner(screen));
        list = new ChangeListView(split, screen);
        stack->addWidget(list, 1);
        window.resize(400, 800);
        window.show();
        QApplication::processEvents();
    }

    ChangesScreenState screen;
    ManualClock clock;
    Overlays overlays;
    ChangesRequests requests;
    ChangesSplit split;
    QWidget window;
    ChangeListView* list;
};

void BM_StatusChangeToPaintedList(benchmark::State& state)
{
    WorkingCopy copy(GHRepo{}, clone(), ModelClock::system());
    QElapsedTimer sinceChange;
    // Connected before the views, so the clock starts before they react.
    QObject::connect(&copy, &WorkingCopy::statusChanged, [&] { sinceChange.start(); });
    QCoro::waitFor(copy.refresh());
    Column column(copy);
    double longest = 0;
    double total = 0;
    int runs = 0;
    bool staged = false;
    for (auto _ : state) {
        state.PauseTiming();
        git(clone(),
            staged ? QStringList{QStringLiteral("reset"), QStringLiteral("-q")}
                   : QStringList{QStringLiteral("add"), QStringLiteral("-A")});
        staged = !staged;
        state.ResumeTiming();
        QCoro::waitFor(copy.refresh());
        QApplication::processEvents();
        const double ms = sinceChange.nsecsElapsed() / 1e6;
        if ((staged ? copy.status().staged : copy.status().unstaged).size() != changed
            || column.list->count() != changed + 1)
            state.SkipWithError("the list does not show every changed file");
        longest = std::max(longest, ms);
        total += ms;
        ++runs;
    }
    state.counters["changed_files"] = changed;
    state.counters["max_status_to_paint_ms"] = longest;
    state.counters["mean_status_to_paint_ms"] = runs ? total / runs : 0;
}

void BM_MoveSelectionWithKeys(benchmark::State& state)
{
    WorkingCopy copy(GHRepo{}, clone(), ModelClock::system());
    git(clone(), {QStringLiteral("reset"), QStringLiteral("-q")});
    QCoro::waitFor(copy.refresh());
    Column column(copy);
    double longest = 0;
    double total = 0;
    int steps = 0;
    for (auto _ : state) {
        column.split.setSelected(std::nullopt);
        QApplication::processEvents();
        // From the first change to the last: the longest jump of all.
        const double jump = busyMilliseconds([&] { column.requests.setCommand(ChangesCommand{ChangesKey::previous}); });
        longest = std::max(longest, jump);
        total += jump;
        ++steps;
        for (int i = 0; i < 200; ++i) {
            const double step = busyMilliseconds([&] { column.requests.setCommand(ChangesCommand{ChangesKey::next}); });
            longest = std::max(longest, step);
            total += step;
            ++steps;
        }
    }
    state.counters["max_key_step_ms"] = longest;
    state.counters["mean_key_step_ms"] = steps ? total / steps : 0;
}

BENCHMARK(BM_StatusChangeToPaintedList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_MoveSelectionWithKeys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}

int main(int argc, char** argv)
{
    const int status = runBenchmarks<QApplication>(argc, argv);
    // git's objects are read-only, which QTemporaryDir does not remove.
    cloneFolder().setAutoRemove(false);
    std::error_code ignored;
    std::filesystem::remove_all(cloneFolder().path().toStdString(), ignored);
    return status;
}
