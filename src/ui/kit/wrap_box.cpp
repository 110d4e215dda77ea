#include "ui/kit/wrap_box.h"

#include "ui/kit/wrap_layout.h"

#include <QEvent>

#include <cmath>

WrapBox::WrapBox(double spacing, double lineSpacing, QWidget* parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_lineSpacing(lineSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapBox::add(QWidget* view)
{
    view->setParent(this);
    m_views.append(view);
    view->show();
    place();
    updateGeometry();
}

QList<QWidget*> WrapBox::shown() const
{
    QList<QWidget*> views;
    for (QWidget* view : m_views) {
        if (!view->isHidden())
            views.append(view);
    }
    return views;
}

QList<QRectF> WrapBox::framesAt(double width) const
{
    QList<QSizeF> sizes;
    for (const QWidget* view : shown())
        sizes.append(view->sizeHint());
    return wrapPlacements(sizes, width, m_spacing, m_lineSpacing);
}

int WrapBox::heightForWidth(int width) const
{
    double bottom = 0;
    for (const QRectF& frame : framesAt(width))
        bottom = std::max(bottom, frame.bottom());
    return int(std::ceil(bottom));
}

QSize WrapBox::sizeHint() const
{
    double right = 0;
    for (const QRectF& frame : framesAt(1e6))
        right = std::max(right, frame.right());
    return {int(std::ceil(right)), heightForWidth(int(std::ceil(right)))};
}

QSize WrapBox::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

void WrapBox::resizeEvent(QResizeEvent*)
{
    place();
}

bool WrapBox::event(QEvent* event)
{
    // A view changed its size or showed or hid.
    if (event->type() == QEvent::LayoutRequest) {
        place();
        updateGeometry();
    }
    return QWidget::event(event);
}

void WrapBox::place()
{
    const QList<QWidget*> views = shown();
    const QList<QRectF> frames = framesAt(width());
    for (qsizetype i = 0; i < views.size(); ++i)
        views[i]->setGeometry(frames[i].toAlignedRect());
}
