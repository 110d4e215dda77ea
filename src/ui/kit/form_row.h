#pragma once

#include <optional>

class QWidget;

// How a form row sets its label against its field.
struct FormRowLook {
    bool above = false; // the label over the field, else before it
    int gap = 6; // between the label and the field
    // Beside: the label's column, so the fields of a form line up; 0 keeps
    // the label's own width.
    int labelWidth = 0;
    // Beside: the label at the top, this far down, for a field taller than a
    // line; without it the label is centred on the field.
    std::optional<int> labelTop;
};

// One labelled row of a form: `label`, then `field` taking the rest of the
// width. The holder's layout is a plain box (a QHBoxLayout beside, a
// QVBoxLayout above) without margins, for rows that add more after the
// field. GUI thread only.
QWidget* formRow(QWidget* label, QWidget* field, const FormRowLook& look);
