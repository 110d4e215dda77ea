#pragma once

#include "inbox/hidden_item.h"
#include "inbox/inbox_item.h"
#include "records/senders.h"

#include <QDateTime>
#include <QImage>
#include <QObject>

class Inbox;
class ModelClock;
class QSystemTrayIcon;

// The count the tray icon shows: the waiting items written by people (not
// bots) that are not done or snoozed now, once the waiting inbox has loaded;
// 0 before that.
int waitingFromPeople(bool everywhereLoaded, const QList<InboxItem>& allWaiting, const HiddenItems& hidden,
    const Senders& senders, const QDateTime& now);

// The tray icon's picture at `size` (device pixels): the mark in `colour`,
// with the count beside it in a badge when it is 1 or more.
QImage trayImage(int count, int size, const QColor& colour);

// The application's icon in the desktop's tray (the stand-in for a menu-bar
// extra): the mark with the number of waiting items from people. A click
// asks for the tray's panel, a double click for the main window. It
// shows while the setting "menuBarIcon" is on (default on); without a tray
// the application works as with the icon switched off.
//
// GUI thread; `inbox` and `clock` outlive it.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    TrayIcon(Inbox& inbox, ModelClock& clock, QObject* parent = nullptr);

    // Shows the icon as the setting says and keeps its count, once; before
    // this it is neither shown nor drawn, so the window's first frame need
    // not wait for its pictures.
    void start();

    int count() const { return m_count; }
    QSystemTrayIcon& icon() const { return *m_icon; }

Q_SIGNALS:
    // The user asked for the main window.
    void openWindowRequested();
    // The user clicked the icon, which lies at `icon` (global coordinates;
    // empty when the tray doesn't tell).
    void panelRequested(const QRect& icon);

private:
    void refresh();
    void followSetting();

    Inbox& m_inbox;
    ModelClock& m_clock;
    QSystemTrayIcon* m_icon;
    int m_count = -1;
};
