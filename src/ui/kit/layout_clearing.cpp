/*
 * Empties a layout by taking index 0 until it returns null, as each removal moves the rest down.
 */
#include "ui/kit/layout_clearing.h"

#include <QLayout>
#include <QWidget>

void deleteLayoutItems(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted; a spacer's widget is null,
        // which delete accepts.
        delete item->widget();
        delete item;
    }
}
