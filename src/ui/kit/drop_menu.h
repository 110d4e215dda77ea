#pragma once

#include "model/drop_state.h"

#include <QObject>

#include <functional>

class QWidget;

// A right-click menu for an item: a right-click anywhere on the item (its
// children included) opens the window's dropdown at the click point, with
// rows built at that moment. The right-click never reaches the item nor shows
// a system menu; every other click, the hover and scrolling go to the item as
// before. Owned by the item. GUI thread only.
class DropMenu : public QObject {
    Q_OBJECT
public:
    DropMenu(QWidget* item, QString id, std::function<QList<DropItem>()> items);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    void open(const QWidget* clicked, QPointF point);

    QWidget* m_item;
    QString m_id;
    std::function<QList<DropItem>()> m_items;
};

// Opens the window's dropdown as `item`'s right-click menu at `point` of
// `clicked` (the item or a part of it), with `items`. Nothing outside a
// window with an overlay layer. For painted items that handle the click
// themselves.
void openRightClickMenu(
    const QWidget* item, const QWidget* clicked, QPointF point, const QString& id, QList<DropItem> items);

DropMenu* attachDropMenu(QWidget* item, const QString& id, std::function<QList<DropItem>()> items);
