#include "ui/kit/fact_cell.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"

#include <QBoxLayout>

FactCell::FactCell(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(new KitLabel(label.isEmpty() ? QStringLiteral(" ") : label,
                                   {.size = 10.5, .colour = Palette::dim, .tracking = 1, .upper = true}));
    content->setMinimumHeight(18);
    column->addWidget(content, 0, Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
