#pragma once

#include "workingcopy/git_status.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
struct RowPaintContext;

// One row of the Changes file list, painted: the check box that stages or
// unstages the file, the kind letter, the file's name and its folder. Free
// functions over the change and the paint context, so a test paints a row
// into an image without a list. GUI thread (fonts).

// The row's height in points, at every text size.
inline constexpr double changeRowHeight = 30;

// The one-letter mark of a kind of change, its colour and its hover word.
struct ChangeKindMark {
    QString letter;
    QColor colour;
    QString word;
};
ChangeKindMark changeKindMark(GitChange::Kind kind);

// "[x]" for a staged change, "[ ]" otherwise.
QString changeCheckText(bool staged);
// The check box's tip.
QString changeCheckTip(bool staged);
// What a screen reader calls the check box: the tip and the file's name.
QString changeCheckLabel(const GitChange& change);

// The parts of a row at `rect`, laid out left to right.
struct ChangeRowFrames {
    QRectF check;
    QRectF kind;
    QRectF name;
    QRectF folder; // empty for a file at the top of the clone
    QString folderText; // the folder as it fits, cut at its head
};
ChangeRowFrames changeRowFrames(const GitChange& change, const QRectF& rect);

// The parts a pointer can rest on: the check box (clicks toggle) and the kind
// letter (its word as a tip); the rest of the row selects it.
enum ChangeRowPart { changeRowBody = 0, changeRowCheck = 1, changeRowKind = 2 };
ChangeRowPart changeRowPartAt(const GitChange& change, const QRectF& rect, QPointF point);

// The row as a screen reader says it: the file's name, its folder, the kind's
// word and whether it is staged.
QString changeRowSpokenText(const GitChange& change);

void paintChangeRow(QPainter& painter, const GitChange& change, const RowPaintContext& context);
