/*
 * Builds rows and columns through one template, so both get the same zero margins and differ only
 * in direction.
 */
#include "ui/kit/bare_box.h"

#include <QBoxLayout>

namespace {

template <typename Box>
Box* bare(QWidget* holder, int spacing)
{
    auto* box = new Box(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

}

QHBoxLayout* bareRow(QWidget* holder, int spacing) { return bare<QHBoxLayout>(holder, spacing); }

QVBoxLayout* bareColumn(QWidget* holder, int spacing) { return bare<QVBoxLayout>(holder, spacing); }
