#pragma once

#include "ui/kit/painted_selection.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;
class QRectF;

// Plain text wrapped to a width, with extra space between lines and at most a
// number of lines (the last one cut with "…" when more would follow). The
// painting functions serve painted views; TextBlock is the same as a widget
// that grows to the height its lines need, and may let its text be selected.
// Never rich text. GUI thread.
struct TextStyle {
    QFont font;
    QColor colour;
    double lineSpacing = 0; // extra points between lines
    int maxLines = 0; // 0: no limit
    Qt::Alignment alignment = Qt::AlignLeft;
};

namespace TextPainting {

// The size of the text wrapped at `width`: the widest line and the lines' height.
QSizeF measure(const QString& text, const TextStyle& style, double width);

// The widest line of the text unwrapped, rounded up to a whole point.
double naturalWidth(const QString& text, const QFont& font);

// Paints the text wrapped at rect's width from rect's top.
void paint(QPainter& painter, const QRectF& rect, const QString& text, const TextStyle& style);

}

class TextBlock : public QWidget {
    Q_OBJECT
public:
    explicit TextBlock(const QString& text, TextStyle style, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    const TextStyle& style() const { return m_style; }
    void setStyle(const TextStyle& style);
    // Wraps at no more than this width, even with room for more.
    void setWrapWidth(double width);
    // A drag selects, and Ctrl+C or the right-click menu's "Copy" copies the
    // selection; one that reaches the "…" of a cut text takes the rest of it.
    void setSelectable(bool selectable);
    QString selectedText() const;
    // Where the boundary before `column` of shown line `line` stands, half way
    // down that line.
    QPointF spotPoint(int line, qsizetype column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF textArea() const;
    TextSpot spotAt(const QPointF& point) const;
    void clearSelection();

    QString m_text;
    TextStyle m_style;
    double m_wrapWidth = 0;
    bool m_selectable = false;
    bool m_selecting = false;
    PaintedSelection m_selection;
};
