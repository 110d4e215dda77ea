#pragma once

#include "ui/kit/kit_label.h"
#include "ui/kit/type_scale.h"

#include <QFont>

// The upper-case heading over a list, a panel or a crumb trail: one look
// wherever a list is titled. GUI thread.
namespace ListHeading {

constexpr double size = TypeScale::caption.size;
constexpr QFont::Weight weight = QFont::Medium;
// Points between letters.
constexpr double tracking = 1.6;

QFont font();
// A label in it.
KitLabel::Style style(const QColor& colour);

}
