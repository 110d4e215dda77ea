#pragma once

#include "ui/diff/diff_file_header.h"
#include "ui/diff/diff_layout.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// A tip of a painted part of the diff: the part, in content coordinates, and what it says.
struct DiffTip {
    QRectF part;
    QString text;
    std::optional<QString> shortcut;
};

// The tip of the part of item `index` under `point` (content coordinates) in
// a layout `width` wide: a line's comment button, where comments are taken,
// and a file header's viewed box or the header itself; none elsewhere.
std::optional<DiffTip> diffTipAt(const DiffLayout& layout, int index, const QPointF& point, double width,
    bool takesComments, const std::function<DiffFileHeader(int block)>& header);
