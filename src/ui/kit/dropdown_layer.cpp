#include "ui/kit/dropdown_layer.h"

#include "model/drop_state.h"
#include "model/overlays.h"
#include "ui/kit/card_palette.h"
#include "ui/kit/drop_panel.h"
#include "ui/kit/dropdown_placement.h"
#include "ui/kit/grain.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/surfaces.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

DropdownLayer::DropdownLayer(Overlays& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("dropdownLayer"));
    Grain::follow(this);
    hide();
}

void DropdownLayer::showState(std::shared_ptr<const DropState> drop)
{
    if (drop == m_shown)
        return;
    // The old panel may be the one whose row was just chosen: it goes later.
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    m_shown = std::move(drop);
    if (!m_shown) {
        hide();
        return;
    }
    if (m_shown->content) {
        m_panel = m_shown->content();
        m_panel->setParent(this);
        m_panel->setPalette(cardPalette(m_panel->palette()));
    } else {
        auto* list = new DropPanel(m_state, m_shown, this);
        connect(list, &DropPanel::contentResized, this, &DropdownLayer::place);
        m_panel = list;
    }
    m_panel->setObjectName(QStringLiteral("dropPanel"));
    show();
    raise();
    place();
    m_panel->show();
}

void DropdownLayer::place()
{
    if (!m_shown || !m_panel)
        return;
    const OverlayLayer* layer = OverlayLayer::of(this);
    const QPointF origin = layer ? layer->frameOf(this).topLeft() : QPointF();
    const QRectF anchor = m_shown->anchor.translated(-origin);
    std::optional<QRectF> bounds;
    if (m_shown->bounds)
        bounds = m_shown->bounds->translated(-origin);
    auto placeWith = [&](QSizeF panel) {
        return DropPlacement::place(size(), anchor, bounds, m_shown->up, m_shown->align, m_shown->gap, panel);
    };
    QSizeF panel = m_panel->sizeHint();
    if (auto* list = qobject_cast<DropPanel*>(m_panel)) {
        // The list's height depends on the room of the side it opens to.
        list->setRoom(placeWith(panel).room);
        panel = list->sizeHint();
        // Rows widen a list up to the window less its margins; past that they are cut.
        panel.setWidth(std::min(panel.width(), std::max(m_shown->width.value_or(0), width() - 16.0)));
    }
    const DropPlacement placement = placeWith(panel);
    m_panel->setGeometry(QRectF(placement.origin, panel).toRect());
    update();
}

void DropdownLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void DropdownLayer::paintEvent(QPaintEvent*)
{
    if (!m_panel)
        return;
    QPainter painter(this);
    Surfaces::card(painter, m_panel->geometry());
}

void DropdownLayer::mousePressEvent(QMouseEvent* event)
{
    // The backdrop: a click outside the panel only closes the dropdown. A click
    // on the panel that its content left unhandled ends here too.
    event->accept();
    if (!m_panel || !m_panel->geometry().contains(event->position().toPoint()))
        m_state.setDropdown(nullptr);
}
