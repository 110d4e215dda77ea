/*
 * Stores container marks as dynamic properties on the widgets themselves and finds them by walking
 * up the parents, while notices sit in one process-wide list of guarded pointers that turn null
 * when a widget is destroyed.
 */
#include "ui/kit/container_bounds.h"

#include <QPointer>
#include <QWidget>

namespace {

const char* const tipsProperty = "quillmoreKeepsTipsInside";
const char* const dropsProperty = "quillmoreKeepsDropdownsInside";

QWidget* innermost(const QWidget* widget, const char* property)
{
    // The window itself is still tested, but the walk stops there, so a dialog does not take a
    // mark from the window that owns it.
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(property).toBool())
            return w;
    }
    return nullptr;
}

QList<QPointer<QWidget>>& notices()
{
    static QList<QPointer<QWidget>> marked;
    return marked;
}

}

void ContainerBounds::keepTipsInside(QWidget* container) { container->setProperty(tipsProperty, true); }

void ContainerBounds::keepDropdownsInside(QWidget* container) { container->setProperty(dropsProperty, true); }

QWidget* ContainerBounds::tipContainer(const QWidget* widget) { return innermost(widget, tipsProperty); }

QWidget* ContainerBounds::dropContainer(const QWidget* widget) { return innermost(widget, dropsProperty); }

void ContainerBounds::keepTipsClear(QWidget* notice)
{
    // Drops the null entries of destroyed notices, so they do not pile up.
    notices().removeAll(nullptr);
    notices().append(notice);
}

QList<QWidget*> ContainerBounds::tipClearNotices()
{
    QList<QWidget*> alive;
    for (const QPointer<QWidget>& notice : std::as_const(notices())) {
        if (notice)
            alive.append(notice);
    }
    return alive;
}
