// The working copy's status refresh on a large clone, against git's own status
// listing in the same run. It generates a repository of 100,000 files in 1,000
// folders with one commit, changes 1,000 of them, and measures:
//   - GitStatusAlone: `git status --porcelain=v2 -z` through the process runner;
//   - ModelRefresh: one WorkingCopy::refresh pass (status, git folder and
//     stash list, parsing, storing) awaited on the event loop.
// At the end it prints the ratio of the two mean times over every repetition
// (goal: at most 1.1).

#include "bench_clone.h"
#include "bench_home.h"
#include "github/gh_repo.h"
#include "model/model_clock.h"
#include "process/shell.h"
#include "process/shell_env.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

constexpr int folders = 1000;
constexpr int filesPerFolder = 100;
constexpr int changedEvery = 100; // one file in a hundred: 1,000 changed

using BenchClone::git;
using BenchClone::writeFile;

QString filePath(int folder, int file) { return QStringLiteral("pkg%1/file%2.txt").arg(folder).arg(file); }

// The generated clone, made once for the run and removed by main.
QTemporaryDir& cloneFolder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& clone()
{
    static const QString path = [] {
        const QString root = cloneFolder().path();
        BenchClone::committedTree(root, folders, filesPerFolder, filePath,
            [](int f, int i) { return QByteArray("line ") + QByteArray::number(f * 1000 + i) + '\n'; });
        for (int n = 0; n < folders * filesPerFolder; n += changedEvery)
            writeFile(root + u'/' + filePath(n / filesPerFolder, n % filesPerFolder), "changed\n");
        // A plain status brings the index's file times up to date, as the
        // user's own git would have; the second finds the files in the cache.
        git(root, {QStringLiteral("status"), QStringLiteral("-s")});
        git(root, {QStringLiteral("status"), QStringLiteral("-s")});
        return root;
    }();
    return path;
}

void GitStatusAlone(benchmark::State& state)
{
    const QString folder = clone();
    const QString executable =
        QCoro::waitFor(ShellEnv::shared().which(QStringLiteral("git"))).value_or(QStringLiteral("/usr/bin/git"));
    const Shell::Environment environment = Git::environment(QCoro::waitFor(ShellEnv::shared().environment()));
    const QStringList arguments{
        QStringLiteral("-C"), folder, QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("-z")};
    for (auto _ : state) {
        const Shell::Result result = Shell::runBlocking(executable, arguments, environment, std::nullopt, 600);
        benchmark::DoNotOptimize(result.out.size());
    }
}

void ModelRefresh(benchmark::State& state)
{
    WorkingCopy copy(GHRepo{}, clone(), ModelClock::system());
    for (auto _ : state) {
        QCoro::waitFor(copy.refresh());
        if (copy.status().unstaged.size() != folders * filesPerFolder / changedEvery)
            state.SkipWithError("the refresh did not see the changed files");
    }
}

BENCHMARK(GitStatusAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(ModelRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The console's lines, then the ratio of the two mean times.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Each measured run (repetitions too, no aggregates), keyed by the
        // function's name before the options' suffixes.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                Sum& sum = m_sums[run.run_name.function_name];
                sum.total += run.GetAdjustedRealTime();
                ++sum.count;
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto alone = m_sums.find("GitStatusAlone");
        const auto model = m_sums.find("ModelRefresh");
        if (alone != m_sums.end() && model != m_sums.end() && alone->second.mean() > 0)
            std::printf("refresh / git status (mean times): %.3f\n", model->second.mean() / alone->second.mean());
    }

private:
    struct Sum {
        double total = 0;
        int count = 0;
        double mean() const { return count ? total / count : 0; }
    };
    std::map<std::string, Sum> m_sums;
};

}

int main(int argc, char** argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // git's objects are read-only, which QTemporaryDir does not remove.
    cloneFolder().setAutoRemove(false);
    std::error_code ignored;
    std::filesystem::remove_all(cloneFolder().path().toStdString(), ignored);
    return 0;
}
