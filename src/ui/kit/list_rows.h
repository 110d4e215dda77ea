#pragma once

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
struct DropItem;
struct RowPaintContext;

// The tip of a row or of a part of it: the text, an optional key shown after
// it, and the frame it belongs to in the list's viewport (empty: the row's).
struct RowTip {
    QString text; // empty: no tip
    std::optional<QString> shortcut;
    QRectF anchor;
};

// What a screen reader is told of a row: the text the row paints, whole and in
// reading order, what the row is to the rows around it, and the buttons
// painted in it.
struct RowAccess {
    // button: a control painted in a view of AccessibleRows, clicked where it
    // is; check: likewise a box that ticks on and off.
    enum class Role { item, heading, text, tab, button, check };
    // A part that reacts on its own (ListRows::partAt), by what it is called.
    struct Part {
        int part = 0;
        QString name;
    };
    QString text;
    Role role = Role::item;
    QList<Part> parts; // pressed as actions of the row
    std::optional<bool> checked; // a row that ticks on and off
    bool chosen = false; // told as selected: a ticked option of a picker
};

// The rows of a PaintedList, given as data by the screen that shows them:
// how many, each one's key and height at a width, and how it paints. The rest
// has defaults for rows that do nothing but show. Rows are indexed 0..count-1
// as of the list's last reload(). GUI thread only.
class ListRows {
public:
    virtual ~ListRows() = default;

    virtual qsizetype count() const = 0;
    // A row's identity, kept across reloads (selection, scrolling to it);
    // empty for rows nobody needs to find.
    virtual QString key(qsizetype row) const = 0;
    virtual double height(qsizetype row, double width) const = 0;
    virtual void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const = 0;

    // A part of the row that reacts on its own (a button painted in it) under
    // `point`, both in the viewport's coordinates; 0 is the row itself.
    virtual int partAt(qsizetype row, const QRectF& rect, QPointF point) const;
    // Whether the keyboard's selection stops on the row (headers don't).
    virtual bool selectable(qsizetype row) const;
    // Whether a click on the part does something: the pointer shows a hand.
    virtual bool clickable(qsizetype row, int part) const;
    // A left click released on the part it was pressed on, or Enter on the
    // selected row (part 0). May reload the list's rows.
    virtual void activate(qsizetype row, int part);
    // The tip shown after the pointer rested on the part.
    virtual RowTip tip(qsizetype row, int part, const QRectF& rect) const;
    // The right-click menu of the row: its id and its rows; no rows, no menu.
    virtual QString menuId(qsizetype row) const;
    virtual QList<DropItem> menu(qsizetype row) const;
    // The row for a screen reader, its ages told at `now`: by default an
    // unnamed item, or plain text where the keyboard's selection passes it by.
    virtual RowAccess access(qsizetype row, const QDateTime& now) const;
    // Whether the row shows something that changes with time (an age, a
    // spinner), so the list's tick repaints it.
    virtual bool movesWithTime(qsizetype row) const;
};
