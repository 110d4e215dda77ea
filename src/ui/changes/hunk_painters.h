#pragma once

#include "ui/changes/hunk_layout.h"
#include "ui/changes/hunk_selection.h"
#include "ui/changes/hunk_target.h"

#include <QRectF>

class QPainter;

// Everything the painters of a diff pane's column read besides the layout:
// the note folding away, the selection, what the pointer rests on and
// presses, the scroll, and the ring of the button the keyboard stands on
// (empty: none). Borrowed from the document for one paint.
struct HunkPaintContext {
    const HunkLayout& layout;
    const HunkSelection& selection;
    const ChangesFindingNote* leaving = nullptr;
    int hoverItem = -1;
    HunkTarget hover;
    HunkTarget pressed;
    double scroll = 0;
    double width = 0;
    double height = 0;
    QRectF ring;
};

// Paints the part of the column in view: the cards' wash, their rows clipped
// to the cards' corners, the other pieces, the cards' outlines on top and
// the key ring.
void paintHunkDocument(QPainter& painter, const HunkPaintContext& context);
