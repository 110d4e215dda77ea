#pragma once

#include "ui/kit/type_scale.h"

#include <QLabel>

// A one-style text of the kit: plain text (never rich) in the fixed-pitch (or
// proportional) system font at a nominal size that follows the text-size
// level, in one colour, optionally upper-cased and letter-spaced. GUI thread.
class KitLabel : public QLabel {
    Q_OBJECT
public:
    struct Style {
        double size = TypeScale::primary.size;
        QFont::Weight weight = QFont::Normal;
        QColor colour;
        bool mono = true;
        double tracking = 0; // extra points between letters
        bool upper = false;
        // Cut to one line with "…" where it does not fit (the label may shrink).
        Qt::TextElideMode elide = Qt::ElideNone;
        // With ElideRight: a text too long drops its last whole sentences
        // first, and is cut inside a sentence only when its first one is too long.
        bool wholeSentences = false;
    };

    KitLabel(const QString& text, Style style, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColour(const QColor& colour);
    // The text as given, before upper-casing.
    QString givenText() const { return m_text; }
    // The text as drawn at the label's width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyFont();

    QString m_text;
    Style m_style;
};
