#include "agents/history_scan.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 megabyte = 1024 * 1024;

// Lines of code as agents write them, with the words and prefixes that make
// the scan look closer now and then ("secret", "sk-", "BEGIN", "eyJ"), and
// every 5000th line a token.
const char* const codeLines[] = {
    "    const auto result = compute(value, offset); // keep the order",
    "    if (result.isValid() && counter <= limit) emit changed(result);",
    "    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());",
    "  <button class=\"sk-button sk-button--primary\" onClick={submit}>Save</button>",
    "    secretName: process.env.SECRET_NAME ?? defaultSecretName,",
    "    // -----BEGIN CERTIFICATE----- blocks are read by the loader below",
    "    token = request.headers.get(\"Authorization\", \"\").removeprefix(\"Bearer eyJ\")",
    "",
    "export function formatDate(date: Date): string { return date.toISOString().slice(0, 10); }",
    "SELECT id, name, created_at FROM users WHERE deleted_at IS NULL ORDER BY created_at DESC;",
};

// A `git log -p` of `total` bytes written piece by piece, as git would: commits
// of a few files, each a hunk of added and removed lines. Only one piece is in
// memory at a time.
class GeneratedLog {
public:
    explicit GeneratedLog(qint64 total)
        : m_left(total)
    {
    }

    // The next piece of about 64 KiB; empty at the end.
    QByteArray next()
    {
        QByteArray piece;
        while (piece.size() < 64 * 1024 && m_left > 0) {
            const QByteArray line = nextLine() + '\n';
            piece += line;
            m_left -= line.size();
        }
        return piece;
    }

private:
    QByteArray nextLine()
    {
        ++m_line;
        if (m_inHunk == 0) {
            switch (m_header++) {
            case 0:
                if (m_file % 4 == 0)
                    return "commit " + QByteArray::number(1000000000 + m_file).repeated(4);
                m_header = 2;
                return "diff --git a/src/module_" + QByteArray::number(m_file) + ".ts b/src/module_"
                    + QByteArray::number(m_file) + ".ts";
            case 1:
                return {}; // the blank line after "commit <id>"
            case 2:
                return "diff --git a/src/module_" + QByteArray::number(m_file) + ".ts b/src/module_"
                    + QByteArray::number(m_file) + ".ts";
            case 3:
                return "index 83db48f..bf269f4 100644";
            case 4:
                return "--- a/src/module_" + QByteArray::number(m_file) + ".ts";
            case 5:
                return "+++ b/src/module_" + QByteArray::number(m_file) + ".ts";
            default:
                m_header = 0;
                ++m_file;
                m_inHunk = 200;
                return "@@ -10,40 +10,160 @@ export class Module {";
            }
        }
        --m_inHunk;
        if (m_inHunk % 5 == 0)
            return "-" + QByteArray(codeLines[m_line % std::size(codeLines)]);
        if (m_line % 5000 == 0)
            return "+const key = \"gh" + QByteArray("p_") + QByteArray::number(m_line).repeated(6).left(36) + "\";";
        return "+" + QByteArray(codeLines[m_line % std::size(codeLines)]);
    }

    qint64 m_left;
    qint64 m_line = 0;
    qint64 m_file = 0;
    int m_header = 0;
    int m_inHunk = 0;
};

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Throughput of the whole check over a generated log fed as git writes it, and
// how far the resident memory grows above where it started while it runs.
void BM_HistoryScan(benchmark::State& state)
{
    const qint64 total = state.range(0) * megabyte;
    const qint64 startResident = residentBytes();
    const qint64 startPeak = peakResidentBytes();
    qint64 growth = 0;
    qint64 hits = 0;
    for (auto _ : state) {
        HistoryScan scan;
        GeneratedLog log(total);
        int pieces = 0;
        for (QByteArray piece = log.next(); !piece.isEmpty(); piece = log.next()) {
            scan.feed(piece);
            if (++pieces % 16 == 0)
                growth = std::max(growth, residentBytes() - startResident);
        }
        scan.finish();
        hits = scan.count();
    }
    state.SetBytesProcessed(state.iterations() * total);
    state.counters["hits"] = double(hits);
    state.counters["rss_growth_MB"] = double(growth) / megabyte;
    state.counters["peak_rss_growth_MB"] = double(peakResidentBytes() - startPeak) / megabyte;
}

} // namespace

BENCHMARK(BM_HistoryScan)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
