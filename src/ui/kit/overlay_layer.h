#pragma once

#include "ui/kit/anchor_registry.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class ConfirmLayer;
class DropdownLayer;
class ModelClock;
class Overlays;
class QKeyEvent;
class TipLayer;

// The overlays of one main window, drawn above all of its content: the open
// dropdown, then the hover tip, then the confirmation card, each from the
// window's Overlays and placed from anchors in window coordinates (points
// from the top left of the window's content). While a dropdown or card is
// open its backdrop takes every click, so none reaches the content; Esc,
// Return and Ctrl+Return act on them only while they show. It also records
// the user's last press and hides the tip on any mouse or key press.
//
// Controls find their window's layer with of(), as the kit's tips, menus and
// anchors do. GUI thread only; `state` and `clock` outlive the layer.
class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    OverlayLayer(QWidget* window, Overlays& state, ModelClock& clock);

    // The layer of the widget's window, if it has one.
    static OverlayLayer* of(const QWidget* widget);
    // The clock of the widget's window layer; the system clock without one.
    static ModelClock& clockFor(const QWidget* widget);

    Overlays& state() const { return m_state; }
    ModelClock& clock() const { return m_clock; }
    AnchorRegistry& anchors() { return m_anchors; }
    // When the user last pressed a mouse button or a key; the distant past at first.
    QDateTime lastInput() const { return m_lastInput; }

    // The widget's frame in window coordinates.
    QRectF frameOf(const QWidget* widget) const;
    // The frames of its innermost containers that keep tips and dropdowns inside.
    std::optional<QRectF> tipBoundsOf(const QWidget* widget) const;
    std::optional<QRectF> dropBoundsOf(const QWidget* widget) const;
    // The frames of the shown widgets beside the widget and beside each of its
    // containers, less those that hold it (a backdrop, a drag area), which a
    // tip placed beside it must leave uncovered.
    QList<QRectF> neighboursOf(const QWidget* widget) const;
    // What a tip anchored at `anchor` keeps clear beside it, from now until
    // another tip says so.
    void setTipNeighbours(const QRectF& anchor, QList<QRectF> neighbours);

    DropdownLayer* dropdownLayer() const { return m_dropdown; }
    TipLayer* tipLayer() const { return m_tip; }
    ConfirmLayer* confirmLayer() const { return m_confirm; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // Whether the key is one of the overlay's; `act` carries it out.
    bool handleKey(const QKeyEvent* key, bool act);
    bool inWindow(const QObject* object) const;

    QWidget* m_window;
    Overlays& m_state;
    ModelClock& m_clock;
    AnchorRegistry m_anchors;
    QRectF m_tipAnchor;
    QList<QRectF> m_tipNeighbours;
    QDateTime m_lastInput = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    DropdownLayer* m_dropdown;
    TipLayer* m_tip;
    ConfirmLayer* m_confirm;
};
