#pragma once

#include <QObject>

#include <memory>

// The system-wide combination Ctrl+Alt+K, which reaches the application
// while another one is in front: a passive key grab on the root window under
// X11, the desktop portal's global shortcuts under Wayland where the desktop
// offers them. A press is reported with `pressed`, queued after the event
// that carried it has been handled.
//
// Registration can fail (another program holds the combination, the desktop
// refuses); nothing is reported and the key simply does not fire.
// GUI thread only.
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The key this desktop offers; none on a platform without one (offscreen,
    // a Wayland desktop whose portal has no global shortcuts).
    static std::unique_ptr<GlobalHotKey> forThisDesktop();

    // Registers the combination; nothing when it is registered already.
    virtual void registerKey() = 0;
    // Removes it; nothing when it is not registered.
    virtual void unregisterKey() = 0;
    virtual bool isRegistered() const = 0;

Q_SIGNALS:
    void pressed();
};
