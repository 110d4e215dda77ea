/*
 * Stretches one widget over a window and feeds three child layers from the window's Overlays. A
 * change of state updates the dropdown or card and then runs refresh(), which decides whether a
 * tip may show and whether the mouse passes through. An event filter on the application sees input
 * before its target does: it follows the window's size, notes the time of input, drops the tip and
 * offers keys to the open card or dropdown. The frame helpers all map into the window's
 * coordinates, so their results can be compared directly.
 */
#include "ui/kit/overlay_layer.h"

#include "model/confirm_request.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "ui/kit/bind.h"
#include "ui/kit/confirm_layer.h"
#include "ui/kit/container_bounds.h"
#include "ui/kit/dropdown_layer.h"
#include "ui/kit/tip_layer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

// The child layers are created in stacking order, as a later sibling is drawn above an earlier
// one. The two callbacks let the anchor registry ask for frames and drop bounds in this window's
// coordinates.
OverlayLayer::OverlayLayer(QWidget* window, Overlays& state, ModelClock& clock)
    : QWidget(window)
    , m_window(window)
    , m_state(state)
    , m_clock(clock)
    , m_anchors([this](const QWidget* w) { return frameOf(w); }, [this](const QWidget* w) { return dropBoundsOf(w); })
    , m_dropdown(new DropdownLayer(state, this))
    , m_tip(new TipLayer(this))
    , m_confirm(new ConfirmLayer(*this, this))
{
    setObjectName(QStringLiteral("overlayLayer"));
    setGeometry(window->rect());
    window->installEventFilter(this);
    // An event sent to the window itself meets the filter twice, first through the application and
    // then through the window, so its handling must bear repeating.
    qApp->installEventFilter(this);
    for (QWidget* layer :
        {static_cast<QWidget*>(m_dropdown), static_cast<QWidget*>(m_tip), static_cast<QWidget*>(m_confirm)})
        layer->setGeometry(rect());

    bind(this, &state, &Overlays::dropdownChanged, [this] {
        m_dropdown->showState(m_state.dropdown());
        refresh();
    });
    bind(this, &state, &Overlays::tipChanged, [this] { refresh(); });
    bind(this, &state, &Overlays::confirmChanged, [this] {
        m_confirm->showRequest(m_state.confirm());
        refresh();
    });
}

// The layer is a direct child of its window, so the search goes no deeper. Nothing is cached: a
// widget moved to another window finds that window's layer at the next call.
OverlayLayer* OverlayLayer::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<OverlayLayer*>(QString(), Qt::FindDirectChildrenOnly);
}

ModelClock& OverlayLayer::clockFor(const QWidget* widget)
{
    const OverlayLayer* layer = of(widget);
    return layer ? layer->clock() : ModelClock::system();
}

// The widget must be the window or lie inside it, since mapTo() climbs the parents. A 30 by 20
// button at (10, 5) in a panel at (100, 40) gives (110, 45) with its size unchanged.
QRectF OverlayLayer::frameOf(const QWidget* widget) const
{
    if (widget == m_window)
        return QRectF(QPointF(0, 0), widget->size());
    return QRectF(widget->mapTo(m_window, QPointF(0, 0)), widget->size());
}

std::optional<QRectF> OverlayLayer::tipBoundsOf(const QWidget* widget) const
{
    if (const QWidget* container = ContainerBounds::tipContainer(widget))
        return frameOf(container);
    return std::nullopt;
}

std::optional<QRectF> OverlayLayer::dropBoundsOf(const QWidget* widget) const
{
    if (const QWidget* container = ContainerBounds::dropContainer(widget))
        return frameOf(container);
    return std::nullopt;
}

// Climbs from the widget to the window and collects visible siblings at each level. For a button
// in a toolbar above a list, that is first the other buttons, then the list.
QList<QRectF> OverlayLayer::neighboursOf(const QWidget* widget) const
{
    QList<QRectF> frames;
    const QRectF own = frameOf(widget);
    for (const QWidget* level = widget; level && level != m_window && !level->isWindow();
         level = level->parentWidget()) {
        const QWidget* parent = level->parentWidget();
        if (!parent)
            break;
        for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == level || sibling == this || !sibling->isVisible() || sibling->isWindow())
                continue;
            const QRectF frame = frameOf(sibling);
            if (!frame.contains(own))
                frames.append(frame);
        }
    }
    return frames;
}

// Stores without a refresh, so it has to come before the tip is put into the state for that tip to
// be placed by it.
void OverlayLayer::setTipNeighbours(const QRectF& anchor, QList<QRectF> neighbours)
{
    m_tipAnchor = anchor;
    m_tipNeighbours = std::move(neighbours);
}

void OverlayLayer::refresh()
{
    const bool blocking = m_state.dropdown() || m_state.confirm();
    QList<QRectF> notices;
    for (const QWidget* notice : ContainerBounds::tipClearNotices()) {
        if (notice->window() == m_window && notice->isVisible())
            notices.append(frameOf(notice));
    }
    // No tip is drawn over an open dropdown or card.
    const std::shared_ptr<const TipState>& tip = m_state.tip();
    // Neighbours stored for another anchor are ignored, so a tip that sets none does not inherit
    // those of the tip before it.
    const QList<QRectF> neighbours = tip && sameRect(tip->anchor, m_tipAnchor) ? m_tipNeighbours : QList<QRectF>();
    m_tip->showTip(blocking ? nullptr : tip, frameOf(this).topLeft(), notices, neighbours);
    // Always shown, but clicks pass through unless a backdrop is up.
    setAttribute(Qt::WA_TransparentForMouseEvents, !blocking);
    raise();
}

bool OverlayLayer::inWindow(const QObject* object) const
{
    return object->isWidgetType() && static_cast<const QWidget*>(object)->window() == m_window;
}

// The card is asked first, and while it is up a key it does not take never reaches the dropdown.
// With `act` false the answer is the same but nothing happens.
bool OverlayLayer::handleKey(const QKeyEvent* key, bool act)
{
    // The keypad's Enter carries this modifier and would otherwise never count as an unmodified
    // key.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (const auto& request = m_state.confirm()) {
        if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            if (act)
                m_confirm->cancel();
            return true;
        }
        if (isReturn && modifiers == (ConfirmLayer::needsControl(*request) ? Qt::ControlModifier : Qt::NoModifier)) {
            if (act)
                m_confirm->accept();
            return true;
        }
        return false;
    }
    if (m_state.dropdown() && key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (act)
            m_state.setDropdown(nullptr);
        return true;
    }
    return false;
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_window) {
            setGeometry(m_window->rect());
            for (QWidget* layer :
                {static_cast<QWidget*>(m_dropdown), static_cast<QWidget*>(m_tip), static_cast<QWidget*>(m_confirm)})
                layer->setGeometry(rect());
        }
        break;
    case QEvent::ChildAdded:
        // Content added later still lies beneath the overlays.
        if (watched == m_window)
            raise();
        break;
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // The application filter also sees events for objects that are not widgets, so those are
        // left out. The widget may be in any window of the application, not just this one.
        if (watched->isWidgetType() && (button == Qt::LeftButton || button == Qt::RightButton)) {
            m_lastInput = m_clock.now();
            m_state.setTip(nullptr);
        }
        break;
    }
    case QEvent::Wheel:
        // Scrolling moves what lay under the pointer: a tip shown, or waiting to show, is stale.
        if (watched->isWidgetType()) {
            m_lastInput = m_clock.now();
            m_state.setTip(nullptr);
        }
        break;
    case QEvent::ShortcutOverride:
        // The overlay's keys win over the window's shortcuts while it shows.
        if (inWindow(watched) && handleKey(static_cast<QKeyEvent*>(event), false)) {
            // An accepted override makes Qt deliver the key as an ordinary KeyPress instead of
            // firing a shortcut. The action is carried out there, so it runs once.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (watched->isWidgetType()) {
            m_lastInput = m_clock.now();
            m_state.setTip(nullptr);
            if (inWindow(watched) && handleKey(static_cast<QKeyEvent*>(event), true))
                return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
