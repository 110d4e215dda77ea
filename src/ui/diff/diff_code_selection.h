#pragma once

#include "pulls/diff/diff_view_model.h"
#include "ui/diff/diff_layout.h"
#include "ui/kit/painted_selection.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <utility>

// The code selected in a diff: the rows of all files numbered one after the
// other, so a drag selects across files; hunk headers are no code and copy as
// nothing. Made anew with each model. A plain value.
class DiffCodeSelection {
public:
    // Clears the selection and numbers the rows of `model`.
    void reset(const DiffViewModel& model);

    // Where `point` (content coordinates) falls in the code of a line row, in
    // a layout `width` wide; left of the code, the line's start.
    std::optional<TextSpot> spotAt(
        const QPointF& point, const DiffLayout& layout, const DiffViewModel& model, double width) const;
    // The selected columns of a row of `block` whose shown code is `length` long.
    std::optional<std::pair<qsizetype, qsizetype>> columnsOf(int block, int row, qsizetype length) const;
    // The selected code as copied: the lines' selected parts, one a line.
    QString text(const DiffViewModel& model) const;

    bool isEmpty() const { return m_selection.isEmpty(); }
    bool dragging() const { return m_dragging; }
    void start(TextSpot spot);
    void extend(TextSpot spot) { m_selection.extend(spot); }
    void release() { m_dragging = false; }
    void clear() { m_selection.clear(); }

private:
    PaintedSelection m_selection;
    bool m_dragging = false;
    QList<int> m_rowBase; // per block, the number of its first row
};
