/*
 * Filters the events of an item and its widget descendants, and turns a right press into a
 * dropdown request in the window's overlay state. watch() covers the tree that exists now and,
 * through ChildAdded, widgets added later; open() then builds the rows and passes the click point
 * to openRightClickMenu().
 */
#include "ui/kit/drop_menu.h"

#include "model/overlays.h"
#include "ui/kit/overlay_layer.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

DropMenu::DropMenu(QWidget* item, QString id, std::function<QList<DropItem>()> items)
    : QObject(item)
    , m_item(item)
    , m_id(std::move(id))
    , m_items(std::move(items))
{
    watch(item);
}

void DropMenu::watch(QObject* object)
{
    if (!object->isWidgetType())
        return;
    // Installing the same filter again only moves it to the front, so a widget met twice still has
    // its events handled once.
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

bool DropMenu::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // Release and double-click of the right button are swallowed too, but only the press opens
        // the menu.
        if (event->type() == QEvent::MouseButtonPress)
            open(static_cast<QWidget*>(watched), mouse->position());
        return true;
    }
    case QEvent::ContextMenu:
        // No system menu over the item; the press already opened ours.
        return true;
    default:
        return false;
    }
}

void DropMenu::open(const QWidget* clicked, QPointF point)
{
    openRightClickMenu(m_item, clicked, point, m_id, m_items());
}

void openRightClickMenu(
    const QWidget* item, const QWidget* clicked, QPointF point, const QString& id, QList<DropItem> items)
{
    OverlayLayer* layer = OverlayLayer::of(item);
    if (!layer)
        return;
    DropState state;
    state.id = id;
    state.items = std::move(items);
    // A zero-size anchor at the click point, moved from the clicked widget's coordinates to the
    // layer's.
    state.anchor = QRectF(layer->frameOf(clicked).topLeft() + point, QSizeF(0, 0));
    state.gap = 2;
    state.bounds = layer->dropBoundsOf(item);
    layer->state().setDropdown(std::make_shared<const DropState>(std::move(state)));
}

DropMenu* attachDropMenu(QWidget* item, const QString& id, std::function<QList<DropItem>()> items)
{
    return new DropMenu(item, id, std::move(items));
}
