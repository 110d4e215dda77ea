#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class KitLabel;
class QWidget;
class Spinner;

// The shell's texts: monospaced, one colour, at a nominal size that follows
// the text-size level. Small makers so every view sets them alike. GUI thread.
namespace ShellText {
KitLabel* mono(const QString& text, double size, const QColor& colour, QFont::Weight weight = QFont::Normal);
// The braille spinner in the monospaced font at `size`, in `colour`.
Spinner* spinner(double size, const QColor& colour);
// Shows or hides a view that may not have its parent yet: a view without one
// is only hidden, never shown as a window of its own; a layout shows it once
// it is placed.
void setShown(QWidget* view, bool shown);
// A row of views, vertically centred, `spacing` apart, at their natural sizes.
QWidget* row(int spacing, const QList<QWidget*>& views);
}
