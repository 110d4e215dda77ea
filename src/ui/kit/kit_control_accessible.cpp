/*
 * Answers a screen reader's questions about one control from the widget as it is when asked,
 * keeping no copy. text() finds a name, state() adds button and popup details to the base class's
 * answer, and actionNames() offers the press that doAction() carries out.
 */
#include "ui/kit/kit_control_accessible.h"

#include "ui/kit/dropdown.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"

#include <QAbstractButton>
#include <QLabel>

KitControlAccessible::KitControlAccessible(QWidget* control, QAccessible::Role role)
    : QAccessibleWidget(control, role)
{
}

QString KitControlAccessible::text(QAccessible::Text t) const
{
    QWidget* control = widget();
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    // The first source with a result wins: the accessible name, the button's text, the shown
    // labels, then the names of direct children. Labels "Open" and "file" give "Open file";
    // without any source the name is empty.
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control); button && !button->text().isEmpty())
        return button->text();
    // The shown labels in the order they were laid out.
    QStringList texts;
    for (const QLabel* label : control->findChildren<QLabel*>()) {
        // Visibility is judged relative to the control, so a name can be found before the window
        // shows, while labels hidden inside the control are left out.
        if (!label->isVisibleTo(control))
            continue;
        // A KitLabel may hold an upper-cased copy as its QLabel text, so it is asked for
        // givenText() instead.
        const auto* kit = qobject_cast<const KitLabel*>(label);
        const QString text = kit ? kit->givenText() : label->text();
        if (!text.isEmpty())
            texts.append(text);
    }
    if (texts.isEmpty()) {
        // A painted face names itself.
        for (const QWidget* face : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (face->isVisibleTo(control) && !face->accessibleName().isEmpty())
                texts.append(face->accessibleName());
    }
    return texts.join(u' ');
}

QAccessible::State KitControlAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
        state.pressed = button->isDown();
        state.checkable = button->isCheckable();
        state.checked = button->isChecked();
    }
    if (const auto* plain = qobject_cast<const PlainButton*>(widget()))
        state.selected = plain->isSelected();
    if (qobject_cast<const DropAnchor*>(widget()))
        state.hasPopup = true;
    return state;
}

QStringList KitControlAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names.append(pressAction());
    return names + QAccessibleWidget::actionNames();
}

void KitControlAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Tested here as well as in actionNames(), since the control may have been disabled after the
    // reader got the list.
    if (!widget()->isEnabled())
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(widget()))
        button->click();
    else if (auto* anchor = qobject_cast<DropAnchor*>(widget()))
        anchor->toggle();
}
