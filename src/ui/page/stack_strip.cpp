/*
 * Sets the stack's row at the left, passes its clicks on as the strip's own signal, and fills the
 * rest of the width with the caption or, without one, with empty space.
 */
#include "ui/page/stack_strip.h"

#include "pulls/replies/stack_move.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"
#include "ui/pulls/stack_row.h"

#include <QHBoxLayout>

StackStrip::StackStrip(QList<StackPull> stack, qint64 current, QWidget* parent)
    : QWidget(parent)
{
    auto* row = bareRow(this, 10);
    // Has to come before the list is moved into the row below.
    const std::optional<QString> caption = StackMove::stackCaption(stack, current);
    auto* chain = new StackRow(std::move(stack), current);
    connect(chain, &StackRow::open, this, &StackStrip::open);
    row->addWidget(chain, 0, Qt::AlignVCenter);
    if (caption) {
        auto* since =
            new KitLabel(*caption, {.size = TypeScale::detail.size, .colour = Palette::faint, .elide = Qt::ElideRight});
        since->setObjectName(QStringLiteral("stack-caption"));
        // The caption's length asks for no width; it takes what the row leaves and is elided
        // there.
        since->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(since, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
}
