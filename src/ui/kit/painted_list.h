#pragma once

#include "ui/kit/painted_list_pointer.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QHash>

#include <memory>
#include <optional>
#include <utility>

class ListRows;
class PaintedListReaderRows;
class Ticker;

// A virtualised list: one painted widget over rows given as data (ListRows).
// Each row's top and height are kept as data, painting and hit-testing find
// the rows in view by binary search, so thousands of rows cost no widgets and
// no scan. It keeps the pointer's hover and press, shows a row's tip after the
// pointer rested on it and its right-click menu through the window's overlay
// layer, keeps a selection by key that the keyboard can move, and tells of the
// rows in view for paging. Whatever in the rows moves with time repaints on
// one tick of the list, never a timer per row. A screen reader reads its
// rows through the part it owns (PaintedListReaderRows).
//
// Rows sit one under the other, `Margins::spacing` after each, inside the
// margins; a header widget (a control above the rows) may come before them
// and a footer widget (an empty state) may follow them. GUI thread only;
// the rows are not owned and must outlive the list or be replaced first.
class PaintedList : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Margins {
        double top = 0;
        double left = 0;
        double right = 0;
        double spacing = 0; // after every row, the last one included
        double bottom = 0;
    };

    explicit PaintedList(QWidget* parent = nullptr);
    ~PaintedList() override;

    // Shows `rows` (none: an empty list) and reloads.
    void setRows(ListRows* rows);
    ListRows* rows() const { return m_rows; }
    void setMargins(const Margins& margins);
    const Margins& margins() const { return m_margins; }
    // The rows changed (their count, keys or heights): lays them out again and
    // finds the selected key again. Hover and press start over.
    void reload();
    // Repaints one row whose look changed but not its height.
    void updateRow(qsizetype row);

    // A widget shown after the rows while it is not hidden, as wide as the
    // list and as high as its size hint; reparented into the list.
    void setFooter(QWidget* footer);
    // The same above the rows, before the top margin; it scrolls with them.
    // Showing or hiding it takes a reload().
    void setHeader(QWidget* header);
    QWidget* footer() const { return m_footer; }
    QWidget* header() const { return m_header; }

    // Confirmation cards asked for at the anchor `id` open at the row of
    // `key` while the list shows it, and at its last frame after.
    void anchorAtRow(const QString& id, const QString& key);

    // The time rows are painted at; repaints the rows in view that move with time.
    void setNow(const QDateTime& now);
    QDateTime now() const { return m_now; }
    // Sets the time from the window's model clock every `periodMs` while the
    // list is shown (0 stops it); the same period again changes nothing.
    void tickEvery(qint64 periodMs);

    // Geometry, in viewport coordinates.
    qsizetype count() const { return m_tops.size(); }
    // Whether `row` is laid out and its rows still have it (with `key`):
    // between a change of the rows and the reload() after it they may have
    // fewer, or others in its place.
    bool hasRow(qsizetype row) const;
    bool hasRow(qsizetype row, const QString& key) const;
    std::optional<qsizetype> rowAt(QPointF point) const;
    std::optional<qsizetype> rowOfKey(const QString& key) const;
    QRectF rowRect(qsizetype row) const;
    double contentHeight() const { return m_contentHeight; }
    // The rows in view: the first and one past the last.
    std::pair<qsizetype, qsizetype> visibleRange() const;

    // Scrolls the least distance that brings the row fully into view.
    void scrollToRow(qsizetype row);
    void scrollToKey(const QString& key);

    // The selected row, by key: it stays selected across reloads while a row
    // has its key. An empty key selects nothing. Emits nothing. Set between a
    // change of the rows and the reload() after it, the selection is told to
    // screen readers by that reload, in the rows as they then are.
    void setSelectedKey(const QString& key);
    QString selectedKey() const { return m_selectedKey; }
    std::optional<qsizetype> selectedRow() const { return m_selected; }
    // Whether the list's own keys move the selection while it has focus: up
    // and down, page up and down, home and end; Enter activates the row. On
    // by default.
    void setKeyboardSelection(bool on) { m_keyboardSelection = on; }
    // Whether the selected row carries the kit's ring while the list has the
    // keyboard, so that a person who Tabs to it sees where the keys are. Off
    // by default.
    void setSelectionRing(bool on);
    // Whether the list's keys also stop on rows that keep no selection but
    // that a click presses (rows that open something), so Return presses
    // them too. Off by default.
    void setKeysOnPressableRows(bool on) { m_keysOnPressableRows = on; }
    // Moves the selection `step` selectable rows on (from none: the first or
    // last one), stopping at the ends; scrolls to it and emits selectionMoved.
    // False when it did not move.
    bool moveSelection(int step);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The keyboard moved the selection to `row`.
    void selectionMoved(qsizetype row);
    // The pointer moved over `row` (on every move, not only onto it).
    void rowHovered(qsizetype row);
    // The rows in view changed: `first` up to but not including `end`.
    void visibleRangeChanged(qsizetype first, qsizetype end);
    // The height of the header, the rows, the footer and the margins changed.
    void contentHeightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class PaintedListReaderRows;
    void layoutRows();
    void placeFooter();
    double rowsTop() const;
    void updateScrollRange();
    void afterScroll();
    void select(qsizetype row);
    // Whether the list's keys stop on `row`.
    bool keyStop(qsizetype row) const;
    std::optional<qsizetype> selectableFrom(qsizetype row, int direction) const;

    ListRows* m_rows = nullptr;
    Margins m_margins;
    QList<double> m_tops; // each row's top, in content coordinates
    QList<double> m_heights;
    QHash<QString, qsizetype> m_rowOfKey;
    double m_laidOutWidth = -1;
    double m_contentHeight = 0;
    QWidget* m_footer = nullptr;
    QWidget* m_header = nullptr;
    QDateTime m_now;
    Ticker* m_ticker = nullptr;
    qint64 m_tickMs = 0;
    QString m_selectedKey;
    std::optional<qsizetype> m_selected;
    bool m_keyboardSelection = true;
    bool m_selectionRing = false;
    bool m_keysOnPressableRows = false;
    PaintedListPointer m_pointer;
    std::unique_ptr<PaintedListReaderRows> m_reader;
    std::pair<qsizetype, qsizetype> m_visible{0, 0};
};
