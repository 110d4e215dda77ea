#pragma once

#include "model/drop_state.h"
#include "ui/kit/accessible_rows.h"

#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class Overlays;
class QLineEdit;

// The standard dropdown panel: an optional search field, the pinned rows, and
// a scrolling list of the rows the typed text matches, with one highlight that
// the pointer and the arrow keys share. A click or Return chooses a row: the
// dropdown closes first, then the row's action runs. A screen reader finds
// each shown row by its title and presses it as a click does. GUI thread only.
class DropPanel : public QWidget, public AccessibleRows {
    Q_OBJECT
public:
    DropPanel(Overlays& state, std::shared_ptr<const DropState> drop, QWidget* parent);

    // The height available on the side the panel opens to; bounds the list.
    void setRoom(double room);

    QSize sizeHint() const override;

    // What the user sees, for tests: the search field (none without a filter),
    // the rows of the list, the highlighted row, a row's frame in the panel
    // (empty when scrolled out of view).
    QLineEdit* searchField() const { return m_search; }
    const QList<DropItem>& listRows() const { return m_rows; }
    std::optional<QUuid> highlighted() const { return m_hovered; }
    QRectF rowFrame(const QUuid& id) const;
    bool showsNothingMatches() const { return m_rows.isEmpty(); }

    qsizetype accessibleRowCount() const override;
    QString accessibleRowText(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    QStringList accessibleRowActions(qsizetype row) const override;
    void accessibleRowAction(qsizetype row, const QString& action) override;

Q_SIGNALS:
    void contentResized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Slot {
        std::optional<DropItem> item; // none: a hairline
        QRectF frame; // in content coordinates of its section
    };
    void setQuery(const QString& query);
    void layOut();
    void moveHighlight(int step);
    void choose();
    void pick(const DropItem& item);
    // The pinned rows, then the list's rows, as the reader counts them.
    QList<DropItem> readRows() const;
    void scrollTo(const QRectF& frame);
    std::optional<DropItem> rowAt(QPointF point) const;
    double listTop() const;
    double viewportHeight() const;
    double contentHeight() const;
    void paintRow(QPainter& painter, const DropItem& item, const QRectF& frame) const;

    Overlays& m_state;
    std::shared_ptr<const DropState> m_drop;
    QLineEdit* m_search = nullptr;
    QList<DropItem> m_pinned;
    QList<DropItem> m_rows;
    QList<Slot> m_listSlots;
    QString m_query;
    std::optional<QUuid> m_hovered;
    std::optional<QUuid> m_pressed;
    double m_room = 400;
    double m_scroll = 0;
};
