#pragma once

#include "pulls/diff/diff_view_model.h"
#include "pulls/diff/diff_view_state.h"
#include "ui/diff/diff_code_selection.h"
#include "ui/diff/diff_file_header.h"
#include "ui/diff/diff_frame.h"
#include "ui/diff/diff_layout.h"

#include <QMap>
#include <QPointF>
#include <QString>

#include <functional>

class QPainter;

// Everything the diff's painter reads: the layout and what it was laid out
// from, the headers as they are now, what the pointer rests on, the
// selection, the flash and the row the keyboard stands on. Borrowed from the
// view for one paint.
struct DiffPaintContext {
    const DiffLayout& layout;
    const DiffViewModel& model;
    const DiffViewState& state;
    const QMap<QString, QString>& viewed;
    const DiffCodeSelection& selection;
    std::function<DiffFileHeader(int block)> header;
    // How strongly the row of an anchor flashes, 0 to 1.
    std::function<double(const QString& anchor)> flash;
    DiffFrame frame;
    double gutter = 0;
    bool rowsFirst = false;
    bool takesComments = false;
    int hoverItem = -1;
    QPointF hoverPoint;
    int keyItem = -1; // ringed; -1 without the focus
};

// Paints the part of the diff the frame shows, translated to the content's
// coordinates: the lines between files, the file index, the headers, hunk
// rows and line rows (those of a folding file inside its block) and the key
// row's focus ring.
void paintDiff(QPainter& painter, const DiffPaintContext& context);
