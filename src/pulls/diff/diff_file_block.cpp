/*
 * Cuts a flat list of diff lines into one block per file and answers simple questions about the
 * blocks: how many files are named, how many rows were added or deleted, and whether a path looks
 * generated. Other code uses a block's id as an index into lists built in the same order.
 */
#include "pulls/diff/diff_file_block.h"

#include <QSet>

#include <algorithm>

QList<DiffFileBlock> diffFileBlocks(const QList<DiffLine>& lines)
{
    QList<DiffFileBlock> blocks;
    for (const DiffLine& line : lines) {
        if (line.kind == DiffKind::file) {
            // The size before the append is the new block's index, so id and position agree.
            blocks.append(DiffFileBlock{int(blocks.size()), line.text, {}});
            continue;
        }
        // Rows ahead of the first file line need a block to go into; this can happen for the first
        // block alone.
        if (blocks.isEmpty())
            blocks.append(DiffFileBlock{0, QString(), {}});
        blocks.last().rows.append(line);
    }
    return blocks;
}

bool hasSeveralFiles(const QList<DiffFileBlock>& blocks)
{
    return std::count_if(blocks.begin(), blocks.end(), [](const DiffFileBlock& b) { return !b.path.isEmpty(); }) >= 2;
}

namespace {

int countKind(const QList<DiffLine>& rows, QLatin1String kind)
{
    return int(std::count_if(rows.begin(), rows.end(), [kind](const DiffLine& row) { return row.kind == kind; }));
}

} // namespace

int addedLineCount(const QList<DiffLine>& rows) { return countKind(rows, DiffKind::add); }

int deletedLineCount(const QList<DiffLine>& rows) { return countKind(rows, DiffKind::del); }

bool isGeneratedFile(const QString& path)
{
    static const QSet<QString> lockNames{QStringLiteral("package-lock.json"), QStringLiteral("yarn.lock"),
        QStringLiteral("pnpm-lock.yaml"), QStringLiteral("bun.lock"), QStringLiteral("bun.lockb"),
        QStringLiteral("cargo.lock"), QStringLiteral("gemfile.lock"), QStringLiteral("poetry.lock"),
        QStringLiteral("composer.lock"), QStringLiteral("go.sum"), QStringLiteral("package.resolved"),
        QStringLiteral("podfile.lock"), QStringLiteral("flake.lock"), QStringLiteral("uv.lock"),
        QStringLiteral("pubspec.lock"), QStringLiteral("mix.lock")};
    const QString lower = path.toLower();
    // The names in the set are lower case because the path is lowered before the lookup:
    // "sub/Cargo.lock" is found as "cargo.lock".
    const QString name = lower.section(u'/', -1);
    if (lockNames.contains(name))
        return true;
    for (const char* ending : {".min.js", ".min.css", ".map", ".snap"}) {
        if (name.endsWith(QLatin1String(ending)))
            return true;
    }
    // The added slash lets a folder at the root match too: "dist/app.js" becomes "/dist/app.js",
    // while "mydist/app.js" still does not match.
    const QString rooted = u'/' + lower;
    return rooted.contains(QLatin1String("/dist/")) || rooted.contains(QLatin1String("/vendor/"))
        || rooted.contains(QLatin1String("/node_modules/"));
}
