#include "workingcopy/conflict_markers.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// A merged source file with `conflicts` conflicts, each between eight plain
// lines of code-like text, with three lines on the branch side and two on the
// base side; every fourth conflict in the three-section style.
QString conflictedFile(int conflicts)
{
    QString text;
    for (int i = 0; i < conflicts; ++i) {
        for (int line = 0; line < 8; ++line)
            text += QStringLiteral("    const auto value_%1 = compute(input, %2); // unchanged\n").arg(i).arg(line);
        text += QStringLiteral("<<<<<<< HEAD\n");
        for (int line = 0; line < 3; ++line)
            text += QStringLiteral("    if (value_%1 > limit) return clamp(value_%1, %2);\n").arg(i).arg(line);
        if (i % 4 == 0)
            text += QStringLiteral("||||||| merged common ancestors\n    return value_%1;\n").arg(i);
        text += QStringLiteral("=======\n");
        for (int line = 0; line < 2; ++line)
            text += QStringLiteral("    return std::min(value_%1, limit + %2);\n").arg(i).arg(line);
        text += QStringLiteral(">>>>>>> main\n");
    }
    return text;
}

void BM_ParseConflicts(benchmark::State& state)
{
    const QString text = conflictedFile(int(state.range(0)));
    for (auto _ : state) {
        const std::optional<QList<ConflictPart>> parts = ConflictPart::parse(text);
        benchmark::DoNotOptimize(parts->constData());
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// Every conflict picked, then the file written back.
void BM_ResolveConflicts(benchmark::State& state)
{
    std::optional<QList<ConflictPart>> parts = ConflictPart::parse(conflictedFile(int(state.range(0))));
    for (ConflictPart& part : *parts)
        if (Conflict* conflict = part.conflict())
            conflict->pick = ConflictPick::branchThenBase;
    for (auto _ : state) {
        const std::optional<QString> text = ConflictPart::resolvedText(*parts);
        benchmark::DoNotOptimize(text->constData());
    }
}

} // namespace

BENCHMARK(BM_ParseConflicts)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveConflicts)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
