/*
 * Takes its size from a row layout whose margins and gaps are a hair wide, and paints a
 * translucent rounded wash that the added widgets draw over.
 */
#include "ui/workflows/icon_box.h"

#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"

#include <QBoxLayout>
#include <QPainter>

IconBox::IconBox(QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(Spacing::hair, Spacing::hair, Spacing::hair, Spacing::hair);
    m_row->setSpacing(Spacing::hair);
    m_row->setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconBox::add(QWidget* content) { m_row->addWidget(content); }

void IconBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Surfaces::fill(painter, QRectF(rect()), 8, Palette::white(0.03));
}
