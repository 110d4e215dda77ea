#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

// One row of a dropdown. Builders fill the fields they need; the rest stay
// empty or false.
struct DropItem {
    QUuid id = QUuid::createUuid(); // fresh for every row built
    QString title;
    std::optional<QString> detail; // right-hand text, hidden when it equals the title ignoring case
    bool checked = false; // the current choice: a dot and brighter title
    bool disabled = false; // never chosen, highlighted or reached with the arrow keys
    bool detailAccent = false; // the detail in bright instead of faint
    bool separatorAbove = false; // a hairline above, while the search field is empty
    bool pinned = false; // in the fixed section above the list, never filtered
    std::optional<QString> keywords; // more words the search matches
    std::function<void()> action; // runs after the dropdown has closed
};

enum class DropAlign { leading, center, trailing };

// The one open dropdown of the window: a list of rows, or custom content,
// placed next to an anchor. Rectangles are in window coordinates. A plain value.
struct DropState {
    QString id; // the opener; an anchor with this id toggles it
    QList<DropItem> items; // taken when it opened; empty for a panel
    QRectF anchor; // the opener's frame, or a zero-size rectangle at a click
    bool up = false; // prefer opening above the anchor
    DropAlign align = DropAlign::leading;
    std::optional<double> width; // fixed panel width; otherwise natural, at least 190
    // Custom panel content, made each time the layer shows this state. When
    // present the rows, width, filter and custom callback are not used.
    std::function<QWidget*()> content;
    std::optional<QString> filter; // the search field's placeholder, when there is one
    double gap = 8; // between anchor and panel: 8 for anchors, 2 for right-clicks
    std::function<void(const QString&)> custom; // offers "use <typed text>"
    std::optional<QRectF> bounds; // the container to stay inside horizontally
};
