#include "ui/diff/diff_height.h"

#include "ui/diff/diff_view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double windowShare = 0.85;
constexpr int smallest = 160;

}

void fitDiffHeight(DiffView& view)
{
    const int content = int(std::ceil(view.layout().height())) + 2 * view.frameWidth();
    const QWidget* window = view.window();
    const int cap = std::max(smallest, int(std::floor((window ? window->height() : content) * windowShare)));
    const int height = std::min(std::max(content, 1), cap);
    if (view.height() != height || view.minimumHeight() != height)
        view.setFixedHeight(height);
}
