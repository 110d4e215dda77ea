#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// The hover tip that is showing, app-wide at most one. Rectangles are in window
// coordinates: points from the top left of the window's content, y downward.
// A plain value; no widget header.
struct TipState {
    QString text;
    std::optional<QString> shortcut; // key glyphs shown after the text, such as "Ctrl+↵"
    // The frame of the control the tip belongs to, taken when it showed; the
    // control treats the tip as its own while this equals its frame exactly.
    QRectF anchor;
    // The innermost panel marked to keep tips inside, taken when the hover began.
    std::optional<QRectF> bounds;
};

// Exact comparison of rectangles (QRectF's own == allows a fuzzy margin).
inline bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

inline bool operator==(const TipState& a, const TipState& b)
{
    const bool sameBounds =
        a.bounds.has_value() == b.bounds.has_value() && (!a.bounds || sameRect(*a.bounds, *b.bounds));
    return a.text == b.text && a.shortcut == b.shortcut && sameRect(a.anchor, b.anchor) && sameBounds;
}
