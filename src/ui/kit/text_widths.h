#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

// The widths of texts in one font, kept across frames: a view that paints the
// same pieces frame after frame measures each once. When the recent ones grow
// many they become the older ones; an older one asked for again is recent once
// more, the others go at the next such change.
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
    QHash<QString, double> m_recent;
    QHash<QString, double> m_older;
};
