/*
 * Turns a click or key press on an anchor into a new dropdown state for the window. toggle either
 * clears the open state or calls the subclass's open, which starts from baseState, adds its rows
 * or content and hands the result to store. All of this goes through the OverlayLayer found from
 * the anchor; without one, toggle and store do nothing.
 */
#include "ui/kit/dropdown.h"

#include "model/overlays.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/overlay_layer.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

DropAnchor::DropAnchor(QString id, QWidget* label, QWidget* parent)
    : QWidget(parent)
    , m_id(std::move(id))
{
    installKitAccessibility();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label->setParent(this);
    // Presses on the label then land on the anchor, which needs both press and release to see a
    // click.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
}

void DropAnchor::toggle()
{
    OverlayLayer* layer = OverlayLayer::of(this);
    if (!layer)
        return;
    // The local variable hides the method open in both branches, hence the explicit this below.
    if (const auto& open = layer->state().dropdown(); open && open->id == m_id)
        layer->state().setDropdown(nullptr);
    else
        this->open();
}

DropState DropAnchor::baseState() const
{
    DropState state;
    state.id = m_id;
    state.align = m_align;
    state.gap = 8;
    if (const OverlayLayer* layer = OverlayLayer::of(this)) {
        // The frames are taken once, at opening, and stay as they are while this state is shown.
        state.anchor = layer->frameOf(this);
        state.bounds = layer->dropBoundsOf(this);
    }
    return state;
}

void DropAnchor::store(DropState state)
{
    // Each call makes a new pointer, so the layer, which compares pointers, builds a new panel
    // even for the same id.
    if (OverlayLayer* layer = OverlayLayer::of(this))
        layer->state().setDropdown(std::make_shared<const DropState>(std::move(state)));
}

void DropAnchor::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void DropAnchor::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before toggle, so a later release needs its own press.
    m_pressed = false;
    event->accept();
    if (click)
        toggle();
}

void DropAnchor::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DropAnchor::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void DropAnchor::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void DropAnchor::paintEvent(QPaintEvent*)
{
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintKeyFocusRing(painter, QRectF(rect()));
}

Dropdown::Dropdown(QString id, QWidget* label, std::function<QList<DropItem>()> items, QWidget* parent)
    : DropAnchor(std::move(id), label, parent)
    , m_items(std::move(items))
{
}

void Dropdown::setOpenRequest(int request)
{
    const bool first = !m_openRequest;
    const bool changed = m_openRequest != request;
    // Stored before open runs, so a nested call with the same number opens nothing. The requests
    // 3, 3, 4 open the dropdown once, at 4.
    m_openRequest = request;
    if (!first && changed)
        open();
}

void Dropdown::open()
{
    DropState state = baseState();
    state.items = m_items();
    state.up = m_up;
    state.width = m_width;
    state.filter = m_filter;
    state.custom = m_custom;
    store(std::move(state));
}

PanelDropdown::PanelDropdown(QString id, QWidget* label, std::function<QWidget*()> content, QWidget* parent)
    : DropAnchor(std::move(id), label, parent)
    , m_content(std::move(content))
{
}

void PanelDropdown::open()
{
    DropState state = baseState();
    // The function is passed on uncalled; the layer calls it when it shows the state.
    state.content = m_content;
    store(std::move(state));
}
