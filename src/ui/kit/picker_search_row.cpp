/*
 * Places a frameless line edit on a painted rounded bar, with the magnifying glass drawn by the
 * row itself and not held as a child widget. The layout's left margin alone keeps the text clear
 * of the glass.
 */
#include "ui/kit/picker_search_row.h"

#include "ui/kit/bare_text_field.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int pickerSearchRowHeight = 28;
constexpr double inset = Spacing::base;
constexpr double glassGap = 6;
constexpr double glassSize = 10;

}

PickerSearchRow::PickerSearchRow(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
{
    setFixedHeight(pickerSearchRowHeight);
    // The left margin adds up the inset, the glass's width and the gap: with an inset of 8 and a
    // glass size that scales to 10, the field starts at 8 + 12 + 6 = 26.
    auto* row = new QHBoxLayout(this);
    // The glass is painted; the field starts after it.
    row->setContentsMargins(int(inset + scaleFontSize(glassSize) * 1.2 + glassGap), 0, int(inset), 0);
    m_field->setFrame(false);
    m_field->setFont(TypeScale::detail.font());
    m_field->setPlaceholderText(placeholder);
    // The prompt reaches a reader as the field's description.
    m_field->setAccessibleName(QStringLiteral("Search"));
    setBareTextColours(*m_field);
    row->addWidget(m_field);
}

void PickerSearchRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), 6, Palette::white(0.04));
    const double side = scaleFontSize(glassSize);
    // The box is 1.2 times as wide as the glass size, the same factor as in the constructor's
    // margin; change both together.
    Icons::paint(painter, QRectF(inset, 0, side * 1.2, pickerSearchRowHeight), QStringLiteral("magnifyingglass"), side,
        Palette::faint);
}
