/*
 * Hit-tests the item under the pointer, trying the small target inside it before the item as a
 * whole; hunk and index items get no tip.
 */
#include "ui/diff/diff_tip.h"

#include "ui/diff/diff_line_row.h"

std::optional<DiffTip> diffTipAt(const DiffLayout& layout, int index, const QPointF& point, double width,
    bool takesComments, const std::function<DiffFileHeader(int block)>& header)
{
    // The index must come from this same layout, since only the negative "no item" case is caught
    // here.
    if (index < 0)
        return std::nullopt;
    const DiffLayoutItem& item = layout.items()[index];
    const QRectF rect = item.rect(width);
    if (item.kind == DiffLayoutItem::Kind::line && takesComments) {
        const QRectF plus = plusButtonRect(rect, layout);
        if (plus.contains(point))
            return DiffTip{plus, QStringLiteral("Comment"), QStringLiteral("Shift-click: a range")};
    }
    if (item.kind == DiffLayoutItem::Kind::header) {
        const DiffFileHeader h = header(item.block);
        const QRectF box = viewedBoxRect(rect, h);
        if (box.contains(point))
            return DiffTip{box, h.viewedTip(), std::nullopt};
        // No second point test is needed: the caller looked the item up by this point.
        return DiffTip{rect, h.tip(), std::nullopt};
    }
    return std::nullopt;
}
