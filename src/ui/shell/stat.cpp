/*
 * Puts two labels in one row, 8 apart, at the same size and weight: the label dim, the value in
 * the text colour, both eliding at the right.
 */
#include "ui/shell/stat.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

Stat::Stat(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
{
    auto* row = bareRow(this, 8);
    row->addWidget(
        new KitLabel(label, {TypeScale::primary.size, QFont::Normal, Palette::dim, true, 0, false, Qt::ElideRight}));
    row->addWidget(
        new KitLabel(value, {TypeScale::primary.size, QFont::Normal, Palette::text, true, 0, false, Qt::ElideRight}));
}
