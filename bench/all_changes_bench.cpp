// The all-changes pane of the Changes screen over a change of 20,000 lines:
// a clone whose ten files each gain 2,000 lines (every file under the diff
// panes' cap of 4,000), and measures:
//   - FirstPaint: from making the pane to its first painted frame with every
//     diff loaded (ten `git diff` runs, parsing, laying out 20,000 rows);
//   - Resize: the pane 20 points narrower or wider, laid out and painted;
//   - ScrollToEnd: the pane scrolled to its end one wheel notch at a time:
//     the longest time the GUI thread was busy with one notch (goal: 50 ms).

#include "all_changes_pane.h"
#include "bench_clone.h"
#include "bench_home.h"

#include "changes/changes_screen_state.h"
#include "changes/diff_texts_load.h"
#include "github/gh_repo.h"
#include "root/app_model.h"
#include "model/model_clock.h"
#include "ui/changes/all_changes.h"
#include "changes/changes_services.h"
#include "ui/changes/hunk_document.h"
#include "workingcopy/working_copy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <memory>

namespace {

constexpr int files = 10;
constexpr int linesPerFile = 2000;

QByteArray lines(int count, const QByteArray& prefix)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += prefix + " line " + QByteArray::number(i) + " of the generated source, long enough to read like code\n";
    return text;
}

// The clone, made once for the run: committed files, each changed by 2,000
// added lines.
const QString& clone()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString root = dir.path();
        BenchClone::git(root, {QStringLiteral("init"), QStringLiteral("-q")});
        for (int f = 0; f < files; ++f)
            BenchClone::writeFile(root + QStringLiteral("/file%1.txt").arg(f), lines(10, "old"));
        BenchClone::git(root, {QStringLiteral("add"), QStringLiteral("-A")});
        BenchClone::git(
            root, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Generated")});
        for (int f = 0; f < files; ++f)
            BenchClone::writeFile(
                root + QStringLiteral("/file%1.txt").arg(f), lines(10, "old") + lines(linesPerFile, "new"));
        return root;
    }();
    return path;
}

struct Scene {
    AppModel model{AppModel::Setup{.clock = &ModelClock::system(), .showcase = QStringList{}}};
    ChangesServices services{model.overlays(), model.changesRequests(), model.session(), model.repositories(),
        model.navigation(), model.missions(), model.compose(), model.opener(), ModelClock::system(),
        model.reviewDrafts()};
    WorkingCopy copy{GHRepo{}, clone(), ModelClock::system()};
    ChangesScreenState screen{copy};

    Scene() { QCoro::waitFor(copy.refresh()); }

    std::unique_ptr<AllChanges> open() { return openAllChanges(screen, services, files); }
};

void BM_FirstPaint(benchmark::State& state)
{
    Scene scene;
    qsizetype rows = 0;
    timeFirstPaint(
        state, [&] { return scene.open(); }, [&](AllChanges& pane) { rows = pane.document()->rowCount(); });
    state.counters["rows"] = double(rows);
}

void BM_ScrollToEnd(benchmark::State& state)
{
    Scene scene;
    std::unique_ptr<AllChanges> pane = scene.open();
    timeScrollToEnd(state, *pane);
}

// The pane made 20 points narrower and painted: every row laid out again.
void BM_Resize(benchmark::State& state)
{
    Scene scene;
    std::unique_ptr<AllChanges> pane = scene.open();
    QImage frame(1000, 900, QImage::Format_ARGB32_Premultiplied);
    int width = 1000;
    for (auto _ : state) {
        width = width == 1000 ? 980 : 1000;
        pane->resize(width, 900);
        QCoreApplication::processEvents();
        paintPane(*pane, frame);
    }
}

} // namespace

BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
