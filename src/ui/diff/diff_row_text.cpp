/*
 * Builds the sentences read aloud for the diff's items. diffRowText picks the wording by item kind
 * and leaves code lines to diffLineText; hunk and line items need valid block and row indices, as
 * these are not checked.
 */
#include "ui/diff/diff_row_text.h"

#include <QStringList>

QString diffRowText(const DiffLayoutItem& item, const DiffViewModel& model, const DiffFileHeader& header)
{
    switch (item.kind) {
    case DiffLayoutItem::Kind::index: {
        QStringList paths;
        for (const DiffFileBlock& block : model.blocks) {
            if (!block.path.isEmpty())
                paths.append(block.path);
        }
        // Counts only blocks with a path: two such files read "2 files: a.cpp, b.cpp".
        return QStringLiteral("%1 files: %2").arg(paths.size()).arg(paths.join(QStringLiteral(", ")));
    }
    case DiffLayoutItem::Kind::header:
        return QStringLiteral("%1, %2 added, %3 removed%4%5")
            .arg(header.path)
            .arg(header.adds)
            .arg(header.dels)
            .arg(header.isViewed() ? QStringLiteral(", viewed") : QString())
            .arg(header.folded ? QStringLiteral(", folded") : QString());
    case DiffLayoutItem::Kind::hunk:
        return model.blocks[item.block].rows[item.row].text;
    case DiffLayoutItem::Kind::line:
        break;
    }
    return diffLineText(model.blocks[item.block].rows[item.row]);
}

// A removed line has its place in the old file, so it is told by its old number; added and
// unchanged lines use the new one.
QString diffLineText(const DiffLine& line)
{
    if (line.kind == DiffKind::add)
        return QStringLiteral("line %1 added: %2").arg(line.newLine).arg(line.text);
    if (line.kind == DiffKind::del)
        return QStringLiteral("line %1 removed: %2").arg(line.oldLine).arg(line.text);
    return QStringLiteral("line %1: %2").arg(line.newLine).arg(line.text);
}
