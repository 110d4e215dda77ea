#pragma once

#include "platform/global_hot_key.h"

#include <QAbstractNativeEventFilter>
#include <QList>

struct xcb_connection_t;

// Ctrl+Alt+K grabbed on every root window of the X display, with Caps Lock
// and Num Lock either way, read back through an application-wide native
// event filter. The press is left for Qt to see as well, so Qt learns the
// press's time, which activating a window under X11 needs.
class X11HotKey final : public GlobalHotKey, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // `connection`: the application's own X connection.
    explicit X11HotKey(xcb_connection_t* connection, QObject* parent = nullptr);
    ~X11HotKey() override;

    void registerKey() override;
    void unregisterKey() override;
    bool isRegistered() const override { return m_registered; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_connection_t* m_connection;
    quint8 m_keycode = 0;
    bool m_registered = false;
};
