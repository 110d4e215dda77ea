#pragma once

#include "ui/kit/recent_texts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStaticText>
#include <QString>

class QPainter;
class QPointF;

// Texts in one font shaped once and kept across frames: a view that paints the
// same pieces frame after frame (code lines while they scroll) lays each out
// once instead of on every frame (kept as `RecentTexts` keeps them).
//
// GUI thread only.
class ShapedTexts {
public:
    // The shaped texts kept for `font`, one set per font key.
    static ShapedTexts& in(const QFont& font);

    explicit ShapedTexts(const QFont& font);

    // Draws `text` with its baseline's left end at `baseline`, in the
    // painter's pen; the painter's font is the one this set was asked for.
    // Its advance, measured once with its shape.
    double draw(QPainter& painter, const QPointF& baseline, const QString& text);

private:
    struct Shaped {
        QStaticText text;
        double advance = 0;
    };

    QFontMetricsF m_metrics;
    RecentTexts<Shaped> m_shaped;
};
