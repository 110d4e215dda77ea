/*
 * Stacks a small caption over a caller's widget, which sits in a holder that supplies its minimum
 * height and default font.
 */
#include "ui/kit/fact_cell.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

namespace {

constexpr int contentHeight = 18;

}

// Adding the content to the holder's layout puts it under this cell in the widget tree, so the
// cell deletes it with its other children.
FactCell::FactCell(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_caption(new KitLabel(label.isEmpty() ? QStringLiteral(" ") : label,
          {.size = TypeScale::badge.size,
              .colour = Palette::faint,
              .tracking = 1,
              .upper = true,
              .elide = Qt::ElideRight}))
    , m_content(content)
{
    auto* column = bareColumn(this, 5);
    column->addWidget(m_caption);

    auto* holder = new QWidget;
    holder->setMinimumHeight(contentHeight);
    auto* line = new QVBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(content, 0, Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(holder);

    // Set on the holder, the font reaches a content that has none of its own.
    const auto applyFont = [holder] { holder->setFont(TypeScale::detail.font()); };
    applyFont();
    // The holder is the connection's context, so the lambda can't run after the holder is gone.
    connect(&TextSize::shared(), &TextSize::indexChanged, holder, applyFont);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
