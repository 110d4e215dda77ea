#include "github/diff_line.h"
#include "pulls/diff/diff_view_model.h"
#include "pulls/diff/diff_view_state.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <malloc.h>

namespace {

// Bytes the heap has handed out and not taken back.
double heapInUse() { return double(mallinfo2().uordblks); }

// A reviewed pull request as the diff view gets it: `rows` parsed records in
// files of 200 (hunks of 12 rows: context, two deleted, three added,
// context), 40 threads of three comments spread over the files (every fourth
// resolved), a comment of no thread beside each, and 10 pending comments.
DiffViewModel::Inputs reviewedDiff(int rows)
{
    DiffViewModel::Inputs in;
    int file = -1;
    qint64 oldLine = 1;
    qint64 newLine = 1;
    QString path;
    for (int i = 0; i < rows; ++i) {
        if (i % 200 == 0) {
            path = QStringLiteral("src/module_%1/file_%1.cpp").arg(++file);
            in.lines.append(DiffLine{QStringLiteral("file"), 0, 0, path});
            oldLine = newLine = 1;
            continue;
        }
        const int inHunk = i % 12;
        if (inHunk == 1) {
            in.lines.append(DiffLine{QStringLiteral("hunk"), 0, 0, QStringLiteral("void Widget::update(int value)")});
        } else if (inHunk == 4 || inHunk == 5) {
            in.lines.append(DiffLine{QStringLiteral("del"), oldLine++, 0,
                QStringLiteral("    if (result.isValid()) emit changed(result);")});
        } else if (inHunk >= 6 && inHunk <= 8) {
            in.lines.append(DiffLine{
                QStringLiteral("add"), 0, newLine++, QStringLiteral("    if (result.isValid() && counter <= 3)")});
        } else {
            in.lines.append(DiffLine{
                QStringLiteral("ctx"), oldLine++, newLine++, QStringLiteral("    return result.value() + offset;")});
        }
    }
    qint64 id = 1;
    for (int t = 0; t < 40; ++t) {
        ReviewThread thread;
        thread.id = QStringLiteral("PRRT_%1").arg(t);
        thread.isResolved = t % 4 == 0;
        const QString threadPath = QStringLiteral("src/module_%1/file_%1.cpp").arg(t % (file + 1));
        for (int c = 0; c < 3; ++c) {
            GHReviewComment comment;
            comment.id = id++;
            comment.path = threadPath;
            comment.line = 10 + t;
            comment.side = QStringLiteral("RIGHT");
            comment.body = QStringLiteral("Could this take the cached value instead?");
            thread.commentIDs.append(comment.id);
            in.reviewComments.append(comment);
        }
        GHReviewComment loose = in.reviewComments.last();
        loose.id = id++;
        in.reviewComments.append(loose);
        in.threads.append(thread);
    }
    for (int p = 0; p < 10; ++p) {
        PendingComment pending;
        pending.path = QStringLiteral("src/module_0/file_0.cpp");
        pending.line = 20 + p;
        pending.side = QStringLiteral("RIGHT");
        pending.body = QStringLiteral("nit");
        in.pending.append(pending);
    }
    return in;
}

// From the parsed diff to what the view draws: blocks, anchors, groups.
void BM_BuildDiffViewModel(benchmark::State& state)
{
    const DiffViewModel::Inputs inputs = reviewedDiff(int(state.range(0)));
    const double before = heapInUse();
    const DiffViewModel held = DiffViewModel::build(inputs);
    state.counters["held_kB"] = (heapInUse() - before) / 1024.0;
    for (auto _ : state) {
        DiffViewModel model = DiffViewModel::build(inputs);
        benchmark::DoNotOptimize(model.blocks.constData());
    }
    state.counters["rows"] = double(inputs.lines.size());
}

// One file of a single 1 MB line.
void BM_BuildOneMegabyteLine(benchmark::State& state)
{
    DiffViewModel::Inputs inputs;
    inputs.lines = {DiffLine{QStringLiteral("file"), 0, 0, QStringLiteral("dist/app.min.js")},
        DiffLine{QStringLiteral("hunk"), 0, 0, {}}, DiffLine{QStringLiteral("add"), 0, 1, QString(1 << 20, u'x')}};
    for (auto _ : state) {
        DiffViewModel model = DiffViewModel::build(inputs);
        benchmark::DoNotOptimize(model.blocks.constData());
    }
}

// A keyboard jump to the next open thread over the whole diff.
void BM_NextThread(benchmark::State& state)
{
    const DiffViewModel model = DiffViewModel::build(reviewedDiff(int(state.range(0))));
    DiffViewState view;
    for (auto _ : state) {
        DiffNavStep step = followNav(view, model, true, DiffNav::Kind::nextThread);
        benchmark::DoNotOptimize(step);
    }
}

} // namespace

BENCHMARK(BM_BuildDiffViewModel)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildOneMegabyteLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextThread)->Arg(4000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
