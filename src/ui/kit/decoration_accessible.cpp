#include "ui/kit/decoration_accessible.h"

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
