/*
 * Tells a screen reader a row's name and states. What ListRowMarks holds for the widget comes
 * first; without a text there, the name is gathered from the accessible children, depth first.
 */
#include "ui/kit/row_widget_accessible.h"

#include "ui/kit/list_row_marks.h"

#include <QStringList>
#include <QWidget>

namespace {

// The names of the texts shown under `parent`, in the order of its children.
void shownTexts(QAccessibleInterface* parent, QStringList& texts)
{
    for (int index = 0, count = parent->childCount(); index < count; ++index) {
        QAccessibleInterface* child = parent->child(index);
        // An invisible child is left out together with all that lies under it.
        if (!child || child->state().invisible)
            continue;
        if (child->role() == QAccessible::StaticText) {
            // A name of nothing but blanks becomes empty here and adds no stray comma.
            const QString name = child->text(QAccessible::Name).simplified();
            if (!name.isEmpty())
                texts.append(name);
        } else if (child->role() != QAccessible::ListItem) {
            // Containers are searched further, but not a nested list item: its texts belong to its
            // own name.
            shownTexts(child, texts);
        }
    }
}

}

RowWidgetAccessible::RowWidgetAccessible(QWidget* row)
    : QAccessibleWidget(row, QAccessible::ListItem)
{
}

QString RowWidgetAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    if (const QString own = ListRowMarks::text(widget()); !own.isEmpty())
        return own;
    QStringList texts;
    shownTexts(const_cast<RowWidgetAccessible*>(this), texts);
    // Labels "main" and "2 files" read as "main, 2 files".
    return texts.join(QStringLiteral(", "));
}

QAccessible::State RowWidgetAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // No value leaves the base state alone; false still means selectable, only not selected now.
    // The marks below work alike.
    if (const std::optional<bool> selected = ListRowMarks::selected(widget())) {
        state.selectable = true;
        state.selected = *selected;
    }
    if (const std::optional<bool> key = ListRowMarks::keyRow(widget())) {
        state.focusable = true;
        // The key row counts as focused only while its window is the active one.
        state.focused = *key && widget()->window()->isActiveWindow();
    }
    if (const std::optional<bool> expanded = ListRowMarks::expanded(widget())) {
        state.expandable = true;
        state.expanded = *expanded;
        state.collapsed = !*expanded;
    }
    return state;
}
