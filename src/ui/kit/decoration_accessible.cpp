/*
 * Gives a widget an accessible interface without a role and with the invisible state set, and
 * keeps the mark for such widgets as a dynamic property.
 */
#include "ui/kit/decoration_accessible.h"

#include "ui/kit/kit_accessibility.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* decorationMark = "kitDecoration";

}

DecorationAccessible::DecorationAccessible(QWidget* decoration)
    : QAccessibleWidget(decoration, QAccessible::NoRole)
{
}

QAccessible::State DecorationAccessible::state() const
{
    QAccessible::State state;
    state.invisible = true;
    return state;
}

void DecorationAccessible::markAsDecoration(QWidget* widget)
{
    installKitAccessibility();
    widget->setProperty(decorationMark, true);
    forgetAccessibleInterface(widget);
}

// An unset property gives an invalid QVariant, which reads as false.
bool DecorationAccessible::isMarked(const QWidget* widget) { return widget->property(decorationMark).toBool(); }
