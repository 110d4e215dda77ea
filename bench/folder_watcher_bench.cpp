// How long the folder watch of a large clone takes to start, and how many
// folders it watches: a generated clone of 100,000 committed files in 2,220
// folders, with a dependency folder of 10,000 files in 1,000 folders beside
// them that stays unwatched, as does git's object store.

#include "bench_home.h"

#include "model/model_clock.h"
#include "workingcopy/folder_watcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // An open that fails leaves the file out without a word, and QFile creates no missing parent
    // folders, so callers make the folder first.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Blocks without a time limit until git exits; false when git can't be started or exits with
// anything but 0.
bool git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// Made once for the run: 20 × 10 × 10 leaf folders of 50 files each.
class GeneratedClone {
public:
    GeneratedClone()
    {
        const QString root = path();
        // Below src this makes 20 + 200 + 2,000 = 2,220 folders, and 2,000 × 50 = 100,000 files.
        for (int a = 0; a < 20; ++a) {
            for (int b = 0; b < 10; ++b) {
                for (int c = 0; c < 10; ++c) {
                    const QString folder = root + QStringLiteral("/src/m%1/p%2/c%3").arg(a).arg(b).arg(c);
                    QDir().mkpath(folder);
                    // The number differs for every file, so no two share their content: c * 50 + f
                    // stays below 500 and b * 1000 below 10,000. For a=3, b=4, c=5, f=6 it is
                    // 304256.
                    for (int f = 0; f < 50; ++f)
                        writeFile(folder + QStringLiteral("/file_%1.c").arg(f),
                            "int value_" + QByteArray::number(a * 100000 + b * 1000 + c * 50 + f) + ";\n");
                }
            }
        }
        // Written before the add, so the rule is part of the commit.
        writeFile(root + QStringLiteral("/.gitignore"), "node_modules/\n");
        // The first step that fails skips the rest and leaves the clone not ready. The identity
        // passed with -c lets the commit work where git has none configured.
        m_ready = git(root, {QStringLiteral("init"), QStringLiteral("--quiet")})
            && git(root, {QStringLiteral("add"), QStringLiteral("-A")})
            && git(root,
                {QStringLiteral("-c"), QStringLiteral("user.name=Bench"), QStringLiteral("-c"),
                    QStringLiteral("user.email=bench@example.com"), QStringLiteral("commit"), QStringLiteral("--quiet"),
                    QStringLiteral("-m"), QStringLiteral("Generated")});
        for (int p = 0; p < 1000; ++p) {
            const QString folder = root + QStringLiteral("/node_modules/pkg%1/lib").arg(p);
            QDir().mkpath(folder);
            for (int f = 0; f < 10; ++f)
                writeFile(folder + QStringLiteral("/index_%1.js").arg(f), "module.exports = 1;\n");
        }
    }

    QString path() const { return m_dir.path() + QStringLiteral("/clone"); }
    bool ready() const { return m_ready; }

private:
    // Owns the files on disk: its destructor removes the whole tree.
    QTemporaryDir m_dir;
    bool m_ready = false;
};

const GeneratedClone& clone()
{
    // Built on the first call and kept until the program exits, so repeated runs of the benchmark
    // share one tree.
    static const GeneratedClone generated;
    return generated;
}

void BM_StartWatch(benchmark::State& state)
{
    // This first call also generates the clone, before the timed loop begins.
    if (!clone().ready()) {
        state.SkipWithError("git could not commit the generated clone");
        return;
    }
    FolderWatcher watcher(ModelClock::system());
    for (auto _ : state) {
        watcher.start(clone().path());
        // Only start() is timed. The count is read while the watch still runs, and stop() lets the
        // next iteration start afresh.
        state.PauseTiming();
        state.counters["watches"] = watcher.watchCount();
        watcher.stop();
        state.ResumeTiming();
    }
}

}

BENCHMARK(BM_StartWatch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
