#include "github/diff_parser.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <limits>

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
        const QString a = path.startsWith(QLatin1Char('"')) ? QStringLiteral("\"a/") + path.mid(1) : QStringLiteral("a/") + path;
        const QString b = path.startsWith(QLatin1Char('"')) ? QStringLiteral("\"b/") + path.mid(1) : QStringLiteral("b/") + path;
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
    if (limit == std::numeric_limits<qint64>::max())
        state.SetBytesProcessed(state.iterations() * bytes);
}

// The whole text; bytes are those of the diff as git or GitHub send it (UTF-8).
void BM_ParseDiff(benchmark::State& state)
{
    parse(state, std::numeric_limits<qint64>::max());
}

// What every caller does: stop at 4000 records.
void BM_ParseDiffCapped(benchmark::State& state)
{
    parse(state, 4000);
}

} // namespace

BENCHMARK(BM_ParseDiff)->Arg(4000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseDiffCapped)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
