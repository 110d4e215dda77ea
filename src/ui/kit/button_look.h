#pragma once

#include "ui/kit/type_scale.h"

#include <QColor>
#include <QFont>

#include <optional>

// What a button style draws for one state of its button: the inputs of the
// painting, so the styles' rules are plain data that tests read. Sizes are
// nominal points (fonts pass through scaleFontSize when painted).
struct ButtonState {
    bool hovered = false;
    bool pressed = false;
    bool enabled = true;
};

struct ButtonLook {
    double fontSize = TypeScale::body.size;
    QFont::Weight weight = QFont::Normal;
    QColor label;
    double paddingX = 12;
    double height = 28;
    std::optional<double> width; // fixed; otherwise the label's width plus padding
    QColor fill;
    double radius = 8;
    QColor outline = Qt::transparent; // a 1-point line inside the shape
    double opacity = 1; // of the whole button
};
