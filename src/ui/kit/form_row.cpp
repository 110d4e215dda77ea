/*
 * Builds a holder that sets a label above or before its field and hands it to the caller.
 */
#include "ui/kit/form_row.h"

#include "ui/kit/bare_box.h"

#include <QBoxLayout>

QWidget* formRow(QWidget* label, QWidget* field, const FormRowLook& look)
{
    // It has no parent yet, so the caller must place or delete it.
    auto* row = new QWidget;
    // The label's width and top offset are ignored in this layout.
    if (look.above) {
        QVBoxLayout* column = bareColumn(row, look.gap);
        column->addWidget(label);
        column->addWidget(field);
        return row;
    }
    QHBoxLayout* line = bareRow(row, look.gap);
    if (look.labelWidth > 0)
        label->setFixedWidth(look.labelWidth);
    if (look.labelTop) {
        label->setContentsMargins(0, *look.labelTop, 0, 0);
        line->addWidget(label, 0, Qt::AlignTop);
    } else {
        line->addWidget(label, 0, Qt::AlignVCenter);
    }
    line->addWidget(field, 1);
    return row;
}
