/*
 * Places child widgets in wrapped lines without a QLayout: shown() picks the views, sizes()
 * measures them, the shared wrap functions compute frames and place() applies them. Adding a view,
 * resizing the box, losing a child and a layout request all lead to place(). All but the resize
 * also call updateGeometry(), so that a surrounding layout asks for the box's height again.
 */
#include "ui/kit/wrap_box.h"

#include "ui/kit/wrap_layout.h"

#include <QChildEvent>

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
    // setParent() leaves a widget invisible, so it has to be shown again here.
    view->show();
    place();
    updateGeometry();
}

QList<QWidget*> WrapBox::shown() const
{
    QList<QWidget*> views;
    for (QWidget* view : m_views) {
        // isHidden() and not !isVisible(): views in a box that is not on screen yet must still be
        // measured and placed.
        if (!view->isHidden())
            views.append(view);
    }
    return views;
}

QList<QSizeF> WrapBox::sizes() const
{
    // A view's own size, within the bounds it was given.
    QList<QSizeF> sizes;
    // The minimum is applied before the maximum: a hint of 40 with bounds 60 and 100 gives 60, a
    // hint of 120 gives 100.
    for (const QWidget* view : shown())
        sizes.append(QSizeF(view->sizeHint().expandedTo(view->minimumSize()).boundedTo(view->maximumSize()))
                         .expandedTo(QSizeF(0, 0)));
    return sizes;
}

QList<QRectF> WrapBox::framesAt(double width) const { return wrapPlacements(sizes(), width, m_spacing, m_lineSpacing); }

int WrapBox::heightForWidth(int width) const
{
    // Rounded up, so lines that need 20.5 get 21 and the last one is not cut.
    return int(std::ceil(wrapSize(sizes(), width, m_spacing, m_lineSpacing).height()));
}

QSize WrapBox::sizeHint() const
{
    const QSizeF size = wrapSize(sizes(), std::nullopt, m_spacing, m_lineSpacing);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

// A width of 0 lets a layout make the box narrower than its single line; the height is the one its
// current width needs.
QSize WrapBox::minimumSizeHint() const { return {0, heightForWidth(width())}; }

void WrapBox::resizeEvent(QResizeEvent*) { place(); }

bool WrapBox::event(QEvent* event)
{
    // A view went away (deleted or taken elsewhere).
    if (event->type() == QEvent::ChildRemoved) {
        const QObject* child = static_cast<QChildEvent*>(event)->child();
        // The child may already be partly destroyed here, so it is compared by address and never
        // called.
        if (m_views.removeIf([child](const QWidget* view) { return view == child; }) > 0) {
            place();
            updateGeometry();
        }
    }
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
    // Frame i belongs to view i because both lists come from shown(). toAlignedRect() grows to
    // whole pixels: a view from 10.5 to 30.5 is placed from 10 to 31.
    for (qsizetype i = 0; i < views.size(); ++i)
        views[i]->setGeometry(frames[i].toAlignedRect());
}
