#include "ui/kit/panel_header.h"

#include "ui/kit/card_environment.h"
#include "ui/kit/palette.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

PanelHeader::PanelHeader(bool line, QWidget* leading, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_line(line)
    , m_row(new QHBoxLayout(this))
{
    setFixedHeight(76);
    // 12 points on each side of a flexible space of at least 12.
    m_row->setSpacing(0);
    m_row->addWidget(leading, 0, Qt::AlignVCenter);
    m_row->addSpacing(36);
    m_row->addStretch(1);
    m_row->addWidget(trailing, 0, Qt::AlignVCenter);
    applyInsets();
}

QPair<int, int> PanelHeader::insets(bool tight, bool rightmost)
{
    const int side = tight ? 24 : 36;
    return {side, rightmost ? 10 : side};
}

bool PanelHeader::event(QEvent* event)
{
    // A page built before it was put in its card reads the card's values once it shows.
    const int type = event->type();
    if (type == CardEnvironment::changedEvent() || type == QEvent::ParentChange || type == QEvent::Show)
        applyInsets();
    return QWidget::event(event);
}

void PanelHeader::paintEvent(QPaintEvent*)
{
    if (!m_line)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::rule);
}

void PanelHeader::applyInsets()
{
    const auto [leading, trailing] = insets(CardEnvironment::tight(this), CardEnvironment::rightmost(this));
    m_row->setContentsMargins(leading, 0, trailing, 0);
}
