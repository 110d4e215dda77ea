/*
 * Gives the default answers for rows that only show something: the keyboard can select them, but
 * they have a single part, do nothing on a click and offer no tip or menu.
 */
#include "ui/kit/list_rows.h"

#include "model/drop_state.h"

int ListRows::partAt(qsizetype, const QRectF&, QPointF) const { return 0; }

bool ListRows::selectable(qsizetype) const { return true; }

bool ListRows::clickable(qsizetype, int) const { return false; }

void ListRows::activate(qsizetype, int) { }

RowTip ListRows::tip(qsizetype, int, const QRectF&) const { return {}; }

QString ListRows::menuId(qsizetype) const { return {}; }

QList<DropItem> ListRows::menu(qsizetype) const { return {}; }

RowAccess ListRows::access(qsizetype row, const QDateTime&) const
{
    // Asks the virtual selectable(), so a subclass that overrides only that for its headers gets
    // the text role here as well.
    return {{}, selectable(row) ? RowAccess::Role::item : RowAccess::Role::text};
}

bool ListRows::movesWithTime(qsizetype) const { return false; }
