/*
 * Stores what a screen reader is told of a list and its rows as dynamic properties on the widgets
 * themselves, so the marks live exactly as long as the widget and need no separate table. The
 * setters compare with the stored value, write the new one and then send an accessibility event;
 * the getters read the same properties back. The two marking functions set a widget up and send no
 * event of their own.
 */
#include "ui/kit/list_row_marks.h"

#include "ui/kit/kit_accessibility.h"

#include <QAccessible>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* listMark = "kitAccessibleList";
constexpr const char* rowMark = "kitAccessibleRow";
constexpr const char* textMark = "kitAccessibleRowText";
constexpr const char* selectedMark = "kitAccessibleRowSelected";
constexpr const char* expandedMark = "kitAccessibleRowExpanded";
constexpr const char* keyRowMark = "kitAccessibleKeyRow";

// Tells three cases apart: a property never set gives no value, so a row without a selection state
// differs from one that is not selected.
std::optional<bool> flag(const QWidget* row, const char* name)
{
    const QVariant value = row->property(name);
    return value.isValid() ? std::optional(value.toBool()) : std::nullopt;
}

// Tells the reader only of a change, as rows are marked anew on every redraw.
void setFlag(QWidget* row, const char* name, bool on, QAccessible::State changed)
{
    // A flag never set is not equal to false, so a first call with false is also stored and told.
    if (flag(row, name) == on)
        return;
    // Stored before the event goes out, so a reader that asks in response gets the new value.
    row->setProperty(name, on);
    QAccessibleStateChangeEvent event(row, changed);
    QAccessible::updateAccessibility(&event);
}

}

namespace ListRowMarks {

void markList(QWidget* list)
{
    installKitAccessibility();
    list->setProperty(listMark, true);
    forgetAccessibleInterface(list);
}

void markRow(QWidget* row, const QString& text)
{
    installKitAccessibility();
    row->setProperty(rowMark, true);
    row->setProperty(textMark, text);
    forgetAccessibleInterface(row);
}

void setSelected(QWidget* row, bool selected)
{
    QAccessible::State changed;
    // The event's state names the bit that changed, not its new value, so it is true for
    // deselecting as well.
    changed.selected = true;
    setFlag(row, selectedMark, selected, changed);
}

void setKeyRow(QWidget* row, bool on)
{
    if (flag(row, keyRowMark) == on)
        return;
    row->setProperty(keyRowMark, on);
    // Only the row that gains the keys is announced; the one that loses them just has its mark
    // changed.
    if (on) {
        QAccessibleEvent event(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void setExpanded(QWidget* row, bool expanded)
{
    QAccessible::State changed;
    changed.expanded = true;
    setFlag(row, expandedMark, expanded, changed);
}

void setText(QWidget* row, const QString& text)
{
    // An unset text reads as empty, so giving an empty text to a row without one does nothing.
    if (row->property(textMark).toString() == text)
        return;
    row->setProperty(textMark, text);
    QAccessibleEvent event(row, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

bool isList(const QWidget* widget) { return widget->property(listMark).toBool(); }

bool isRow(const QWidget* widget) { return widget->property(rowMark).toBool(); }

QString text(const QWidget* row) { return row->property(textMark).toString(); }

std::optional<bool> selected(const QWidget* row) { return flag(row, selectedMark); }

std::optional<bool> keyRow(const QWidget* row) { return flag(row, keyRowMark); }

std::optional<bool> expanded(const QWidget* row) { return flag(row, expandedMark); }

}
