#include "github/diff_parser.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// A diff shaped like a pull request's: files of 20 hunks, each hunk three
// context lines around two deleted and three added lines of code-like text
// (the added ones with Windows line endings), with a quoted path now and then.
// `lines` is the number of lines in the text.
QString syntheticDiff(int lines)
{
    QString text;
    int written = 0;
    const auto line = [&](const QString& l) {
        text += l;
        text += QLatin1Char('\n');
        ++written;
    };
    for (int file = 0; written < lines; ++file) {
        const QString path = file % 10 == 0 ? QStringLiteral("\"src/caf\\303\\251 %1.cpp\"").arg(file)
                                            : QStringLiteral("src/module_%1/file_%1.cpp").arg(file);
        const QString a =
            path.startsWith(QLatin1Char('"')) ? QStringLiteral("\"a/") + path.mid(1) : QStringLiteral("a/") + path;
        const QString b =
            path.startsWith(QLatin1Char('"')) ? QStringLiteral("\"b/") + path.mid(1) : QStringLiteral("b/") + path;
        line(QStringLiteral("diff --git %1 %2").arg(a, b));
        line(QStringLiteral("index 83db48f..bf269f4 100644"));
        line(QStringLiteral("--- ") + a);
        line(QStringLiteral("+++ ") + b);
        qint64 oldStart = 10;
        for (int hunk = 0; hunk < 20 && written < lines; ++hunk) {
            line(QStringLiteral("@@ -%1,8 +%1,9 @@ void Widget::update(int value)").arg(oldStart));
            for (int i = 0; i < 3; ++i)
                line(QStringLiteral("     const auto result = compute(value, %1); // keep").arg(i));
            for (int i = 0; i < 2; ++i)
                line(QStringLiteral("-    if (result.isValid() && counter < %1) emit changed(result);").arg(i));
            for (int i = 0; i < 3; ++i)
                line(QStringLiteral("+    if (result.isValid() && counter <= %1)\r").arg(i));
            for (int i = 0; i < 3; ++i)
                line(QStringLiteral("     return result.value() + offset_%1;").arg(i));
            oldStart += 40;
        }
    }
    return text;
}

constexpr qint64 noLimit = std::numeric_limits<qint64>::max();

void parse(benchmark::State& state, qint64 limit)
{
    const QString text = syntheticDiff(int(state.range(0)));
    const qint64 bytes = text.toUtf8().size();
    qint64 records = 0;
    for (auto _ : state) {
        const QList<DiffLine> lines = parseDiff(text, limit);
        records = lines.size();
        benchmark::DoNotOptimize(lines.constData());
    }
    state.counters["records"] = double(records);
    if (limit == noLimit)
        state.SetBytesProcessed(state.iterations() * bytes);
}

// The whole text, which the caller keeps; bytes are those of the diff as git
// or GitHub send it (UTF-8).
void BM_ParseDiff(benchmark::State& state) { parse(state, noLimit); }

// What every caller does: stop at 4000 records.
void BM_ParseDiffCapped(benchmark::State& state) { parse(state, 4000); }

// What opening a pull request does with the reply's bytes: decode them and
// hand the text to the parse. Freeing the records is left out of the time,
// as it is of the fresh process's.
void BM_DecodeAndParseDiff(benchmark::State& state)
{
    const QByteArray bytes = syntheticDiff(int(state.range(0))).toUtf8();
    for (auto _ : state) {
        QList<DiffLine> lines = parseDiff(QString::fromUtf8(bytes), noLimit);
        benchmark::DoNotOptimize(lines.constData());
        state.PauseTiming();
        lines = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

const char freshFlag[] = "--decode-and-parse-once";

// Page faults the process has taken so far.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The same, once, in a process of its own started for it: every page the
// text and the records take is new to the process, as when a person opens a
// pull request. A running application has long since used the UTF-8 decoder,
// the parse and the allocator, so a tiny diff goes through them first, outside
// the time. Prints the nanoseconds it took, the records, the processor time
// in them (which a busy machine's waits leave out), the page faults taken and
// the nanoseconds that merely writing once to as many new pages takes: the
// floor under a first parse, whatever the parse does.
int decodeAndParseOnce(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(parseDiff(QString::fromUtf8(syntheticDiff(40).toUtf8()), noLimit).constData());
    const long faults = pageFaults();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processor = std::clock();
    const QList<DiffLine> lines = parseDiff(QString::fromUtf8(bytes), noLimit);
    const qint64 elapsed = timer.nsecsElapsed();
    const double processorNs = double(std::clock() - processor) * 1e9 / CLOCKS_PER_SEC;
    const long parseFaults = pageFaults() - faults;

    const qsizetype size = bytes.size() * qsizetype(sizeof(char16_t)) + lines.size() * qsizetype(sizeof(DiffLine));
    const long pageSize = sysconf(_SC_PAGESIZE);
    timer.restart();
    const auto pages = std::make_unique_for_overwrite<char[]>(size);
    for (qsizetype at = 0; at < size; at += pageSize)
        pages[at] = 1;
    benchmark::DoNotOptimize(pages.get());
    const qint64 touched = timer.nsecsElapsed();

    std::printf("%lld %lld %lld %ld %lld\n", static_cast<long long>(elapsed), static_cast<long long>(lines.size()),
        static_cast<long long>(processorNs), parseFaults, static_cast<long long>(touched));
    return 0;
}

// Each iteration starts this program again to decode and parse the diff once.
void BM_DecodeAndParseDiffFresh(benchmark::State& state)
{
    const QByteArray bytes = syntheticDiff(int(state.range(0))).toUtf8();
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        state.SkipWithError("the diff could not be written");
        return;
    }
    qint64 processorNs = 0;
    qint64 faults = 0;
    qint64 touchedNs = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(freshFlag), file.fileName()});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the parsing process failed");
            return;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        state.SetIterationTime(double(fields.value(0).toLongLong()) / 1e9);
        state.counters["records"] = double(fields.value(1).toLongLong());
        processorNs += fields.value(2).toLongLong();
        faults += fields.value(3).toLongLong();
        touchedNs += fields.value(4).toLongLong();
    }
    state.counters["processor_us"] = double(processorNs) / 1e3 / double(state.iterations());
    state.counters["page_faults"] = double(faults) / double(state.iterations());
    state.counters["new_pages_us"] = double(touchedNs) / 1e3 / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_ParseDiff)->Arg(4000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseDiffCapped)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndParseDiff)->Arg(4000)->Arg(25000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndParseDiffFresh)
    ->Arg(4000)
    ->Arg(25000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], freshFlag) == 0)
        return decodeAndParseOnce(argv[2]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
