/*
 * Steps from item to item past those `acts` refuses, and works out the scroll that shows the new
 * row; if none is left, the old row stays.
 */
#include "ui/diff/diff_key_row.h"

#include <algorithm>
#include <cmath>

int DiffKeyRow::index(const DiffLayout& layout) const
{
    return m_item ? layout.find(m_item->kind, m_item->block, m_item->row) : -1;
}

void DiffKeyRow::setInsets(double top, double bottom)
{
    m_insetTop = top;
    m_insetBottom = bottom;
}

DiffKeyRow::Step DiffKeyRow::move(
    int step, const DiffLayout& layout, int top, int height, const std::function<bool(int item)>& acts)
{
    const QList<DiffLayoutItem>& items = layout.items();
    int at = index(layout);
    // The search starts one item outside the view: with item 5 at the top it starts at 4, so a
    // step down tries 5 first.
    if (at < 0)
        at = step > 0 ? std::max(0, layout.itemAt(top)) - 1 : std::max(0, layout.itemAt(top + height - 1)) + 1;
    for (int i = at + step; i >= 0 && i < items.size(); i += step) {
        if (!acts(i))
            continue;
        m_item = items[i];
        const DiffLayoutItem& item = items[i];
        const int above = int(std::ceil(m_insetTop));
        const int below = int(std::ceil(m_insetBottom));
        Step moved{.moved = true};
        if (item.top < top + above)
            moved.scroll = int(std::floor(item.top)) - above;
        else if (item.top + item.lineHeight() > top + height - below)
            moved.scroll = int(std::ceil(item.top + item.lineHeight())) + below - height;
        return moved;
    }
    return {};
}
