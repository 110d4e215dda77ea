#pragma once

#include <QString>

class KitLabel;
class PlainButton;
class QWidget;

// The rows of the welcome checklist: 30 points high, the label on the left
// in the secondary colour, at least 16 points of gap, the value at the right
// edge. GUI thread only.
QWidget* checklistRow(const QString& label, QWidget* value);

// A row that is one plain button: a click anywhere on it.
PlainButton* checklistToggle(const QString& label, KitLabel* box);

// A toggle's box: "[x]" in the primary colour when on, "[ ]" dim when off.
void setChecklistBox(KitLabel* box, bool on);
