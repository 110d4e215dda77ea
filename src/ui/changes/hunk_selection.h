#pragma once

#include "ui/changes/hunk_layout.h"
#include "ui/kit/painted_selection.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <utility>

// What is selected in a diff pane's column: code across line rows (lines
// numbered by their item's index), or the explanations of one note (its
// entries as lines); a press starts one and clears the other. Points are
// the viewport's, of a layout scrolled `scroll` down in a viewport `width` wide.
class HunkSelection {
public:
    void clear();
    // Starts a selection at `point` of the code or of a note's explanation;
    // false where neither is.
    bool startAt(const HunkLayout& layout, QPointF point, double scroll, double width);
    // Widens the selection being dragged to `point`; false when none is.
    bool dragTo(const HunkLayout& layout, QPointF point, double scroll, double width);
    void release();
    // Whether `point` falls in code or in a note's explanation (where the
    // right-click menu copies).
    bool isText(const HunkLayout& layout, QPointF point, double scroll, double width) const;

    // The selected columns of the line at `item`, `length` long.
    std::optional<std::pair<qsizetype, qsizetype>> columnsOf(int item, qsizetype length) const;
    // The selection of the note at `item`, or null.
    const PaintedSelection* noteSelection(int item) const;
    // The selected code as copied: each line's selected part, one a line; or
    // the selected part of a note's explanations.
    QString text(const HunkLayout& layout) const;

private:
    std::optional<TextSpot> codeSpotAt(const HunkLayout& layout, QPointF point, double scroll, double width) const;
    std::optional<TextSpot> noteSpotAt(
        const HunkLayout& layout, int item, QPointF point, bool nearest, double scroll, double width) const;

    PaintedSelection m_code;
    bool m_selectingCode = false;
    int m_noteItem = -1;
    PaintedSelection m_note;
    bool m_selectingNote = false;
};
