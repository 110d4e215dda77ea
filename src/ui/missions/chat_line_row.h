#pragma once

#include "ui/kit/painted_selection.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// A chat entry whose content is one line: the author column and the time on
// the right (ChatRowLook), then a few texts side by side, the last one cut
// with "…" where the line is too narrow, and an optional trailing text before
// the time. Painted, with a fixed height, so a long log of these lays out no
// text until a row is on screen. With a click action it is a fold row: the
// pointer highlights it and a left click runs the action. The last text is
// selectable: a drag over it selects, and Ctrl+C or the right-click menu's
// "Copy" copies it (the whole rest of a text cut with "…"). GUI thread only.
class ChatLineRow : public QWidget {
    Q_OBJECT
public:
    struct Part {
        QString text;
        QColor colour;
    };
    struct Look {
        ChatRowLook chat;
        QList<Part> parts;
        double size = TypeScale::primary.size; // nominal text size
        double gap = 9; // between parts
        QString trailing; // muted, before the time
    };

    // Content inset at each side: the message cards and fold rows of the
    // missions views reach that far beyond the column's text.
    static constexpr double sideInset = Spacing::loose;
    // A message card of the missions views: room above and below it, its
    // content's inset, the strip that folds it, and the length of its folded line.
    static constexpr int cardGap = Spacing::tight;
    static constexpr int cardPad = Spacing::snug;
    static constexpr int foldStrip = 14;
    static constexpr int oneLineLimit = 140;

    explicit ChatLineRow(Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setClick(std::function<void()> action);
    // The last part as painted at the current width.
    QString shownText() const;
    // The selected part of the last text, as copied.
    QString selectedText() const;
    // Where the boundary before `column` of the shown last text stands, half
    // way down the row.
    QPointF columnPoint(qsizetype column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double lineHeight() const;
    // Where the last text starts, from the row's left edge.
    double lastPartLeft() const;
    TextSpot spotAt(QPointF point) const;

    Look m_look;
    std::function<void()> m_click;
    bool m_hover = false;
    PaintedSelection m_selection;
    bool m_selecting = false;
};
