/*
 * Maps a painted list onto the child indices a screen reader asks by. Row interfaces are made on
 * demand and stay in Qt's accessibility registry, with their ids cached by row in m_rows. A reload
 * drops that cache, announces the new order and then tells of a selection not yet told. The static
 * methods find the list's interface through Qt and work on it; m_toldSelected remembers between
 * announcements which key was told last.
 */
#include "ui/kit/painted_list_accessible.h"

#include "ui/kit/painted_list.h"
#include "ui/kit/painted_row_accessible.h"

PaintedListAccessible::PaintedListAccessible(PaintedList* list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

// The rows have no QObject whose end would make Qt drop their interfaces, so they are deleted by
// id.
PaintedListAccessible::~PaintedListAccessible() { forgetRows(); }

PaintedList* PaintedListAccessible::list() const { return static_cast<PaintedList*>(widget()); }

QWidget* PaintedListAccessible::shownHeader() const
{
    // isHidden() and not isVisible(): a header inside a list that is itself off screen still
    // counts, so the child indices do not shift with the window.
    QWidget* header = list()->header();
    return header && !header->isHidden() ? header : nullptr;
}

QWidget* PaintedListAccessible::shownFooter() const
{
    QWidget* footer = list()->footer();
    return footer && !footer->isHidden() ? footer : nullptr;
}

// The reverse of the shift in child(): row 4 is child 5 under a shown header and child 4 without
// one.
int PaintedListAccessible::indexOfRow(qsizetype row) const { return int(row) + (shownHeader() ? 1 : 0); }

int PaintedListAccessible::childCount() const
{
    return int(list()->count()) + (shownHeader() ? 1 : 0) + (shownFooter() ? 1 : 0);
}

QAccessibleInterface* PaintedListAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    QWidget* header = shownHeader();
    if (header && index == 0)
        return QAccessible::queryAccessibleInterface(header);
    // With a header and 3 rows, index 1 is row 0 and index 3 is row 2; index 4 gives row 3, which
    // equals the count and so means the footer.
    const qsizetype row = index - (header ? 1 : 0);
    if (row < list()->count())
        return rowInterface(row);
    QWidget* footer = shownFooter();
    return footer && row == list()->count() ? QAccessible::queryAccessibleInterface(footer) : nullptr;
}

QAccessibleInterface* PaintedListAccessible::rowInterface(qsizetype row) const
{
    // count() is what was last laid out, so a row that passed the check in child() may be gone
    // from the rows; it then gets no interface, not even a cached one.
    if (!list()->hasRow(row))
        return nullptr;
    if (const auto found = m_rows.constFind(row); found != m_rows.cend())
        return QAccessible::accessibleInterface(*found);
    auto* made = new PaintedRowAccessible(list(), row);
    // Registering hands the interface to Qt, which keeps it until its id is deleted.
    m_rows.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

int PaintedListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (const auto* row = dynamic_cast<const PaintedRowAccessible*>(child)) {
        // A row of another list, or one dropped at a reload, is not a child.
        const auto found = m_rows.constFind(row->row());
        if (found == m_rows.cend() || QAccessible::accessibleInterface(*found) != child)
            return -1;
        return indexOfRow(row->row());
    }
    QWidget* header = shownHeader();
    if (header && child->object() == header)
        return 0;
    QWidget* footer = shownFooter();
    if (footer && child->object() == footer)
        return childCount() - 1;
    return -1;
}

QAccessibleInterface* PaintedListAccessible::childAt(int x, int y) const
{
    PaintedList* painted = list();
    const QPoint local = painted->viewport()->mapFromGlobal(QPoint(x, y));
    for (QWidget* end : {shownHeader(), shownFooter()}) {
        if (end && end->geometry().contains(local))
            return QAccessible::queryAccessibleInterface(end);
    }
    const std::optional<qsizetype> row = painted->rowAt(local);
    return row ? rowInterface(*row) : nullptr;
}

QAccessibleInterface* PaintedListAccessible::focusChild() const
{
    PaintedList* painted = list();
    if (!painted->hasFocus() || !painted->selectedRow())
        return nullptr;
    return rowInterface(*painted->selectedRow());
}

void PaintedListAccessible::forgetRows()
{
    // Clearing the map alone would lose the ids and leave the interfaces registered.
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

void PaintedListAccessible::send(PaintedList* list, QAccessible::Event type, qsizetype row)
{
    auto* own = dynamic_cast<PaintedListAccessible*>(QAccessible::queryAccessibleInterface(list));
    if (!own || !list->hasRow(row))
        return;
    QAccessibleEvent event(list, type);
    // A row has no QObject to send an event for, so the event names the list and the row's child
    // index in it.
    event.setChild(own->indexOfRow(row));
    QAccessible::updateAccessibility(&event);
}

// Needs a selected row, which both callers check, as the optional is read without a test here.
void PaintedListAccessible::tellSelected()
{
    PaintedList* painted = list();
    const qsizetype row = *painted->selectedRow();
    m_toldSelected = painted->selectedKey();
    send(painted, QAccessible::Selection, row);
    if (painted->hasFocus())
        send(painted, QAccessible::Focus, row);
}

void PaintedListAccessible::announceReload(PaintedList* list)
{
    auto* own = dynamic_cast<PaintedListAccessible*>(QAccessible::queryAccessibleInterface(list));
    // The old interfaces go before the event, so a reader that asks for rows in answer to it gets
    // new ones.
    if (own)
        own->forgetRows();
    QAccessibleEvent event(list, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
    // A selection made while the rows were ahead of the list is told now.
    if (own && list->selectedRow() && own->m_toldSelected != list->selectedKey())
        own->tellSelected();
}

void PaintedListAccessible::announceSelection(
    PaintedList* list, std::optional<qsizetype> before, const QString& beforeKey)
{
    auto* own = dynamic_cast<PaintedListAccessible*>(QAccessible::queryAccessibleInterface(list));
    const std::optional<qsizetype> now = list->selectedRow();
    if (!own || before == now)
        return;
    // An index found before the rows changed may stand for another row, or none.
    if (before && list->hasRow(*before, beforeKey))
        send(list, QAccessible::SelectionRemove, *before);
    // Without this, a key cleared and then chosen again ahead of a reload would look already told
    // to announceReload().
    if (!now)
        own->m_toldSelected.reset();
    else if (list->hasRow(*now, list->selectedKey()))
        own->tellSelected();
}

void PaintedListAccessible::announceFocus(PaintedList* list)
{
    if (const std::optional<qsizetype> row = list->selectedRow())
        send(list, QAccessible::Focus, *row);
}
