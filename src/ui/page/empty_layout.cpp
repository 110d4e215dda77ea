#include "ui/page/empty_layout.h"

#include <QLayout>
#include <QWidget>

void emptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* nested = item->layout())
            emptyLayout(nested);
        delete item->widget();
        delete item; // a nested layout is its own item
    }
}
