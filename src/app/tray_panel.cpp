/*
 * Shows the tray's content in a popup placed against the tray icon, or against the pointer when
 * the icon's rectangle is empty. toggleBeside settles the panel's size first, since
 * trayPanelPosition computes the corner from it, then moves, shows and focuses the panel. A second
 * call while it is visible hides it.
 */
#include "app/tray_panel.h"

#include "ui/inbox/menu_bar_content.h"
#include "ui/inbox/menu_bar_list.h"
#include "ui/kit/palette.h"

#include <QBoxLayout>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

QPoint trayPanelPosition(const QRect& icon, const QSize& panel, const QRect& screen)
{
    const QRect anchor = icon.isEmpty() ? QRect(icon.topLeft(), QSize(1, 1)) : icon;
    const bool above = anchor.center().y() > screen.center().y();
    // right() is the last pixel inside the rectangle, hence the + 1: an icon spanning x 1000 to
    // 1023 and a panel 400 wide give 1024 - 400 = 624.
    int x = anchor.right() + 1 - panel.width();
    int y = above ? anchor.top() - panel.height() : anchor.bottom() + 1;
    // The inner qMax keeps qBound's upper limit from falling below its lower one when the panel is
    // wider than the screen; the panel then starts at the screen's left edge.
    x = qBound(screen.left(), x, qMax(screen.left(), screen.right() + 1 - panel.width()));
    y = qBound(screen.top(), y, qMax(screen.top(), screen.bottom() + 1 - panel.height()));
    return {x, y};
}

TrayPanel::TrayPanel(MenuBarContent* content)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , m_content(content)
{
    setObjectName(QStringLiteral("trayPanel"));
    auto* column = new QVBoxLayout(this);
    // A hairline edge keeps the dark panel apart from a dark window below it.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(content);
}

void TrayPanel::toggleBeside(const QRect& icon)
{
    if (isVisible()) {
        hide();
        return;
    }
    const QPoint anchor = icon.isEmpty() ? QCursor::pos() : icon.center();
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    adjustSize();
    const QRect iconOrPointer = icon.isEmpty() ? QRect(anchor, QSize()) : icon;
    move(trayPanelPosition(iconOrPointer, size(), screen ? screen->availableGeometry() : QRect(QPoint(), size())));
    show();
    activateWindow();
    m_content->list()->setFocus();
}

void TrayPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Palette::border);
    // A one-pixel outline reaches one pixel past its rectangle, so the rectangle shrinks by one to
    // stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TrayPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
