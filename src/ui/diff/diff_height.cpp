/*
 * Sizes an embedded diff to its laid-out height plus the frame, capped by its window if asked.
 */
#include "ui/diff/diff_height.h"

#include "ui/diff/diff_view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double windowShare = 0.85;
constexpr int smallest = 160;

}

void fitDiffHeight(DiffView& view, DiffFit fit)
{
    const int content = std::max(1, int(std::ceil(view.layout().height())) + 2 * view.frameWidth());
    int height = content;
    if (fit == DiffFit::CappedToWindow) {
        const QWidget* window = view.window();
        // A window 800 high caps at 680; one 150 high would give 127 and gets 160 instead.
        const int cap = std::max(smallest, int(std::floor((window ? window->height() : content) * windowShare)));
        height = std::min(content, cap);
    }
    if (view.height() != height || view.minimumHeight() != height)
        view.setFixedHeight(height);
}
