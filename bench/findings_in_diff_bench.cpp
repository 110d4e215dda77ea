// The all-changes pane over a change of 20,000 lines with a done self review
// of 500 findings, 50 in each of its ten files, every one under its line:
//   - FirstPaint: from making the pane to its first painted frame with every
//     diff loaded and every note laid out;
//   - ScrollToEnd: the pane scrolled to its end one wheel notch at a time:
//     the longest time the GUI thread was busy with one notch (goal: 50 ms).
// The review comes from a fake agent on a small first change; the clone then
// grows to the full change, as when the person works on after a review.

#include "all_changes_pane.h"
#include "bench_clone.h"
#include "bench_home.h"

#include "agents/agent.h"
#include "github/gh_repo.h"
#include "root/app_model.h"
#include "model/model_clock.h"
#include "process/shell_env.h"
#include "changes/review/self_review.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_services.h"
#include "workingcopy/working_copy.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <memory>

namespace {

constexpr int files = 10;
constexpr int linesPerFile = 2000;
constexpr int findingsPerFile = 50;

QByteArray lines(int count, const QByteArray& prefix)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += prefix + " line " + QByteArray::number(i) + " of the generated source, long enough to read like code\n";
    return text;
}

QString fileName(const QString& root, int f) { return root + QStringLiteral("/file%1.txt").arg(f); }

void writeProgram(const QString& path, const QByteArray& script)
{
    BenchClone::writeFile(path, "#!/bin/sh\n" + script);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A login shell that reports a PATH with a "claude" that answers any review
// with the findings, spread over the new lines of every file.
void fakeReviewer(const QString& folder)
{
    QJsonArray findings;
    for (int f = 0; f < files; ++f) {
        for (int k = 0; k < findingsPerFile; ++k) {
            findings.append(QJsonObject{{QStringLiteral("path"), QStringLiteral("file%1.txt").arg(f)},
                {QStringLiteral("line"), 11 + k * (linesPerFile / findingsPerFile)},
                {QStringLiteral("body"),
                    QStringLiteral("This line repeats the one above it; say once what the generated source means, "
                                   "and count from one.")}});
        }
    }
    const QJsonObject answer{
        {QStringLiteral("summary"), QStringLiteral("Generates more source.")}, {QStringLiteral("findings"), findings}};
    const QJsonObject envelope{{QStringLiteral("type"), QStringLiteral("result")},
        {QStringLiteral("result"), QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact))}};
    BenchClone::writeFile(
        folder + QStringLiteral("/answer.json"), QJsonDocument(envelope).toJson(QJsonDocument::Compact));
    writeProgram(folder + QStringLiteral("/claude"), "cat '" + QFile::encodeName(folder) + "/answer.json'\n");
    writeProgram(folder + QStringLiteral("/login-shell"),
        "printf '\\n__QUILLMORE_PATH__%s__END__\\n' '" + QFile::encodeName(folder) + ":" + qgetenv("PATH") + "'\n");
    qputenv("SHELL", QFile::encodeName(folder + QStringLiteral("/login-shell")));
    ShellEnv::shared().forgetForTesting();
}

struct Scene {
    QTemporaryDir programs;
    QTemporaryDir dir;
    AppModel model{AppModel::Setup{.clock = &ModelClock::system(), .showcase = QStringList{}}};
    ChangesServices services{model.overlays(), model.changesRequests(), model.session(), model.repositories(),
        model.navigation(), model.missions(), model.compose(), model.opener(), ModelClock::system(),
        model.reviewDrafts()};
    std::unique_ptr<WorkingCopy> copy;
    std::unique_ptr<ChangesScreenState> screen;

    Scene()
    {
        const QString root = dir.path();
        BenchClone::git(root, {QStringLiteral("init"), QStringLiteral("-q")});
        for (int f = 0; f < files; ++f)
            BenchClone::writeFile(fileName(root, f), lines(10, "old"));
        BenchClone::git(root, {QStringLiteral("add"), QStringLiteral("-A")});
        BenchClone::git(
            root, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Generated")});
        for (int f = 0; f < files; ++f)
            BenchClone::writeFile(fileName(root, f), lines(10, "old") + lines(1, "new"));
        copy = std::make_unique<WorkingCopy>(GHRepo{}, root, ModelClock::system());
        QCoro::waitFor(copy->refresh());
        screen = std::make_unique<ChangesScreenState>(*copy);

        fakeReviewer(programs.path());
        screen->startReview(*Agent::find(QStringLiteral("claude")));
        while (screen->review()->isWorking())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (!screen->review()->state().is(SelfReview::State::Kind::done))
            qFatal("the review failed: %s", qPrintable(screen->review()->state().text));

        for (int f = 0; f < files; ++f)
            BenchClone::writeFile(fileName(root, f), lines(10, "old") + lines(linesPerFile, "new"));
        QCoro::waitFor(copy->refresh());
    }

    std::unique_ptr<AllChanges> open() { return openAllChanges(*screen, services, files); }
};

int notesOf(const HunkDocument& document)
{
    int notes = 0;
    for (int p = 0; p < document.pieces().size(); ++p)
        notes += int(document.noteLines(p).size());
    return notes;
}

void BM_FirstPaint(benchmark::State& state)
{
    Scene scene;
    int notes = 0;
    qsizetype rows = 0;
    timeFirstPaint(
        state, [&] { return scene.open(); },
        [&](AllChanges& pane) {
            notes = notesOf(*pane.document());
            rows = pane.document()->rowCount();
        });
    state.counters["notes"] = notes;
    state.counters["rows"] = double(rows);
}

void BM_ScrollToEnd(benchmark::State& state)
{
    Scene scene;
    std::unique_ptr<AllChanges> pane = scene.open();
    timeScrollToEnd(state, *pane);
    state.counters["notes"] = notesOf(*pane->document());
}

} // namespace

BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
