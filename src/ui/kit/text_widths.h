#pragma once

#include "ui/kit/recent_texts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

// The widths of texts in one font, kept across frames: a view that paints the
// same pieces frame after frame measures each once (kept as `RecentTexts`
// keeps them).
//
// GUI thread only.
class TextWidths {
public:
    // The widths kept for `font`, one set per font key.
    static TextWidths& in(const QFont& font);

    explicit TextWidths(const QFont& font);

    double of(const QString& text);

private:
    QFontMetricsF m_metrics;
    RecentTexts<double> m_widths;
};
