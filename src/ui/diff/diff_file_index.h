#pragma once

#include "pulls/diff/diff_view_model.h"
#include "pulls/diff/diff_view_state.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The index above a diff of four files or more: a one-line strip in the
// compact presentation (file and viewed counts, "close all"/"open all"), a
// panel of file rows otherwise (each row folds open and jumps to its file).
// A plain value built from the view's state; the owner tracks the hover.
struct DiffIndexEntry {
    QString path;
    int adds = 0;
    int dels = 0;
    bool folded = false;
    bool viewed = false;
};

struct DiffFileIndex {
    QList<DiffIndexEntry> files;
    bool rowsFirst = false;
    int hoverRow = -1;
    bool hoverButton = false;

    static DiffFileIndex of(
        const DiffViewModel& model, const DiffViewState& state, bool rowsFirst, const QMap<QString, QString>& viewed);

    int viewedCount() const;
    bool anyOpen() const;
    // "close all" / "open all" in the strip, "collapse all" / "expand all" in the panel.
    QString allLabel() const;
};

void paintDiffFileIndex(QPainter& painter, const QRectF& rect, const DiffFileIndex& index);

// What a point of the index is over: its open/close button, or a file row.
struct DiffIndexHit {
    bool button = false;
    int row = -1;
};
DiffIndexHit diffIndexHitAt(const QRectF& rect, const DiffFileIndex& index, const QPointF& point);

// Open/close all: when any file is open, folds every file; otherwise opens
// every file, also those folded by default.
void openOrCloseAll(DiffViewState& state, const DiffViewModel& model, bool rowsFirst);
