#include "ui/kit/fade_edges.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QWidget>

#include <algorithm>

FadeEdges::FadeEdges(QWidget* view, double top, double bottom)
    : QObject(view)
    , m_view(view)
    , m_top(top)
    , m_bottom(bottom)
    , m_effect(new QGraphicsOpacityEffect(view))
{
    m_effect->setOpacity(1);
    view->setGraphicsEffect(m_effect);
    view->installEventFilter(this);
    apply();
}

bool FadeEdges::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        apply();
    return false;
}

void FadeEdges::apply()
{
    const double height = std::max(1, m_view->height());
    QLinearGradient mask(0, 0, 0, height);
    mask.setColorAt(0, m_top > 0 ? Qt::transparent : Qt::black);
    mask.setColorAt(std::min(1.0, m_top / height), Qt::black);
    mask.setColorAt(std::max(0.0, 1 - m_bottom / height), Qt::black);
    mask.setColorAt(1, m_bottom > 0 ? Qt::transparent : Qt::black);
    m_effect->setOpacityMask(mask);
}

FadeEdges* fadeEdges(QWidget* view, double top, double bottom)
{
    return new FadeEdges(view, top, bottom);
}
