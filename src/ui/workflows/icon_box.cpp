#include "ui/workflows/icon_box.h"

#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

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
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(box, Palette::white(0.03));
}
