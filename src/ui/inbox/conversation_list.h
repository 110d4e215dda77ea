#pragma once

#include "model/drop_state.h"
#include "ui/inbox/inbox_row.h"

#include <QAbstractScrollArea>
#include <QDateTime>

#include <functional>

class EmptyListArt;

// The scrolling list of the conversations screen, painted: group headers,
// inbox rows, the header and rows of the hidden section, and the empty-list
// picture. The rows are values with their actions; the list keeps each
// entry's top and height as data and paints only the entries in view, so
// thousands of rows cost no widgets. A left click on a row runs its action, a
// right click opens its menu in the window's dropdown, and resting on a row
// shows its tip. GUI thread only.
class ConversationList : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Entry {
        enum class Kind { groupHeader, row, hiddenHeader, hiddenRow };
        Kind kind = Kind::row;
        QString key; // a row's identity, used to scroll to it
        bool first = false; // a group header above the first row gets less room

        // Group and hidden headers: the name as given (drawn upper-cased).
        QString title;
        // The bots header: their count and its tip, and the "merge…" button
        // when there are dependency updates to approve.
        std::optional<int> botCount;
        int updates = 0;
        std::function<void()> merge;

        // Rows.
        InboxRow row;
        QString tip;
        std::optional<QString> tipShortcut;
        QString menuId;
        std::function<QList<DropItem>()> menu;
        std::function<void()> action;

        // Hidden rows: the badge, the condensed title and the trailing text.
        QString badge;
        QString hiddenTitle;
        QString trailing;
    };

    explicit ConversationList(QWidget* parent = nullptr);

    // Replaces what the list shows; `now` is the list's time. `emptyArt` shows
    // the empty-list picture after the entries.
    void setEntries(QList<Entry> entries, const QDateTime& now, bool emptyArt);
    const QList<Entry>& entries() const { return m_entries; }

    // Scrolls the least distance that brings the entry with this key into view.
    void scrollToKey(const QString& key);

    // For tests and the screen: the frame of the entry with this key in
    // viewport coordinates, and whether the empty-list picture shows.
    std::optional<QRectF> frameOf(const QString& key) const;
    bool showsEmptyArt() const;
    // The index of the entry under a viewport point, if any.
    std::optional<qsizetype> entryAt(QPointF point) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    double heightOf(const Entry& entry) const;
    void layoutEntries();
    void updateScrollRange();
    QRectF frameAt(qsizetype index) const;
    QRectF mergeButtonFrame(qsizetype index) const;
    void paintHeader(QPainter& painter, const Entry& entry, const QRectF& frame, qsizetype index) const;
    void paintHiddenRow(QPainter& painter, const Entry& entry, const QRectF& frame) const;
    void setHovered(std::optional<qsizetype> index);
    void showTipLater(qsizetype index);
    void hideOwnTip();

    QList<Entry> m_entries;
    QList<double> m_tops; // each entry's top, in content coordinates
    double m_contentHeight = 0;
    QDateTime m_now;
    EmptyListArt* m_emptyArt;
    std::optional<qsizetype> m_hovered;
    std::optional<qsizetype> m_pressed;
    bool m_mergeHovered = false;
    quint64 m_hoverTurn = 0; // bumps on every hover change, so a stale tip wait ends
};
