#pragma once

#include <QString>

#include <compare>
#include <functional>
#include <optional>
#include <utility>

class QFont;
class QFontMetricsF;
class QKeyEvent;
class QPainter;
class QPointF;
class QRectF;
class QWidget;

// A place in the text of a painted view: a line of its own numbering and a
// character offset into that line's text.
struct TextSpot {
    int line = 0;
    qsizetype column = 0;

    friend auto operator<=>(const TextSpot&, const TextSpot&) = default;
};

// The selection of a painted view whose text is lines drawn by hand (the
// diff's code, a mission's step rows): a press sets where it starts, a drag
// where it ends; the view asks it which columns of a line to paint selected
// and for the text to copy. The view owns it and handles the mouse, Ctrl+C
// and the right-click menu with the helpers below. A plain value.
class PaintedSelection {
public:
    // A press: the selection starts here and holds nothing yet.
    void start(TextSpot spot);
    // A drag: the selection reaches to here.
    void extend(TextSpot spot);
    void clear();
    bool isEmpty() const { return !m_anchor || *m_anchor == m_cursor; }
    // Where the dragged end stands; none before a press.
    std::optional<TextSpot> cursor() const { return m_anchor ? std::optional(m_cursor) : std::nullopt; }
    // The first and last line the selection reaches; none while it is empty.
    std::optional<std::pair<int, int>> lines() const;

    // The selected columns [from, to) of `line`, whose text is `length`
    // characters long; none when the line holds no selected character.
    std::optional<std::pair<qsizetype, qsizetype>> columnsOf(int line, qsizetype length) const;
    // The selected text: each line's selected part, the lines joined with line feeds.
    QString text(const std::function<QString(int line)>& lineText) const;

    // The column nearest to `x` (from the start of `text` drawn with `metrics`),
    // on a character boundary.
    static qsizetype columnAt(const QFontMetricsF& metrics, const QString& text, double x);
    // Paints the selected columns of `text`, drawn in `font` from `line`'s
    // left edge and centred in its height, as the kit's text selection: the
    // selection colour behind, the text bright over it. Call it after drawing
    // the text.
    static void paint(QPainter& painter, const QFont& font, const QRectF& line, const QString& text,
        std::pair<qsizetype, qsizetype> columns);
    // Puts `text` on the clipboard (and on the selection clipboard where the
    // desktop has one); nothing for an empty text.
    static void copy(const QString& text);
    // Copies `selected` when `event` is the copy key (Ctrl+C) and takes the
    // event; false for any other key.
    static bool copyOnKey(QKeyEvent* event, const QString& selected);
    // Opens `item`'s right-click menu at `point` with "Copy", disabled while
    // `selected` is empty.
    static void openMenu(QWidget* item, const QPointF& point, const QString& selected);

private:
    std::optional<TextSpot> m_anchor;
    TextSpot m_cursor;
};
