#pragma once

#include "code/code_colouring.h"

#include <QList>

class QColor;
class QPainter;
class QRectF;
class QString;

// Drawing code lines coloured by highlightedCodeLine, for every view that
// paints code by hand (the file viewer, the diffs). GUI thread.

// The runs of `line` carried onto the text as drawn, where each tab became
// `tabWidth` spaces and the text was cut at `shownSize` units.
QList<CodeRun> shownCodeRuns(const ColouredLine& line, int tabWidth, qsizetype shownSize);

// Paints the units [from, to) of `shown` from the left edge of `rect`,
// centred in its height, in the painter's font: each run in its token's
// colour, plain runs and units no run covers in `plain`. Stops at the right
// edge of the painter's clip.
void paintCodeRuns(QPainter& painter, const QRectF& rect, const QString& shown, const QList<CodeRun>& runs,
    qsizetype from, qsizetype to, const QColor& plain);
