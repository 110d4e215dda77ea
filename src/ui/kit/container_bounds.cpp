#include "ui/kit/container_bounds.h"

#include <QWidget>

namespace {

const char* const tipsProperty = "quillmoreKeepsTipsInside";
const char* const dropsProperty = "quillmoreKeepsDropdownsInside";

QWidget* innermost(const QWidget* widget, const char* property)
{
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(property).toBool())
            return w;
    }
    return nullptr;
}

}

void ContainerBounds::keepTipsInside(QWidget* container) { container->setProperty(tipsProperty, true); }

void ContainerBounds::keepDropdownsInside(QWidget* container) { container->setProperty(dropsProperty, true); }

QWidget* ContainerBounds::tipContainer(const QWidget* widget) { return innermost(widget, tipsProperty); }

QWidget* ContainerBounds::dropContainer(const QWidget* widget) { return innermost(widget, dropsProperty); }
