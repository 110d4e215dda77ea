#pragma once

#include "ui/changes/finding_note.h"
#include "ui/changes/hunk_layout.h"
#include "workingcopy/working_copy.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

// What a press in a diff pane's column would hit: a hunk button, a change
// header's button or a button of a note; none at item -1. A plain value.
struct HunkTarget {
    int item = -1;
    std::optional<WorkingCopy::HunkMove> move;
    std::optional<ChangesFindingNote::Hit> note;
    friend bool operator==(const HunkTarget&, const HunkTarget&) = default;
};

// The target at a viewport point of `layout` scrolled `scroll` down in a
// viewport `width` wide; a header's item alone where it has no button there.
HunkTarget hunkTargetAt(const HunkLayout& layout, QPointF point, double scroll, double width);
// Every painted button, in document order.
QList<HunkTarget> hunkKeyTargets(const HunkLayout& layout, double width);
// Where a target's button is painted, in the same coordinates.
QRectF hunkTargetRect(const HunkLayout& layout, const HunkTarget& target, double scroll, double width);
