#pragma once

#include "ui/diff/diff_layout.h"

#include <functional>
#include <optional>

// The row of a diff the arrow keys stand on, among the rows that act (lines
// that take a comment, file headers); kept by its kind, block and row, so it
// stays on the same row through a new layout. The arrows scroll it whole into
// the part shown, that far inside the edges the outer area fades.
class DiffKeyRow {
public:
    struct Step {
        bool moved = false;
        // Where the view's top goes to bring the row into view, if it moves.
        std::optional<int> scroll;
    };

    // The layout index of the row, when it is still laid out; else -1.
    int index(const DiffLayout& layout) const;
    const std::optional<DiffLayoutItem>& item() const { return m_item; }

    void setInsets(double top, double bottom);
    // Goes to the next row that `acts` (`step` 1) or the previous (-1); the
    // first step lands on the first in view (or the last, going up). The view
    // shows [top, top + height) of the layout.
    Step move(int step, const DiffLayout& layout, int top, int height, const std::function<bool(int item)>& acts);

private:
    std::optional<DiffLayoutItem> m_item;
    double m_insetTop = 0;
    double m_insetBottom = 0;
};
