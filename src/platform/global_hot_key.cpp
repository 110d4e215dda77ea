/*
 * Picks a hot key by the Qt platform name, and gives null when neither the X11 nor the portal one
 * can be used.
 */
#include "platform/global_hot_key.h"

#include "platform/portal_hot_key.h"
#include "platform/x11_hot_key.h"

#include <QDBusConnection>
#include <QGuiApplication>

std::unique_ptr<GlobalHotKey> GlobalHotKey::forThisDesktop()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            return std::make_unique<X11HotKey>(x11->connection());
    }
    // Asking the portal is a blocking D-Bus call, so the name is tested first.
    if (platform.startsWith(QLatin1String("wayland")) && PortalHotKey::offeredOn(QDBusConnection::sessionBus()))
        return std::make_unique<PortalHotKey>(QDBusConnection::sessionBus());
    return nullptr;
}
