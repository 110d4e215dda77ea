#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class DesktopSearch;
class GnomeSearchProvider;
class KRunnerRunner;

// Serves the desktop search items on a D-Bus connection: the GNOME Shell
// search provider at searchProviderPath and the KRunner runner at
// runnerPath, under the bus name busName, which the installed provider
// files name (share/gnome-shell/search-providers, share/krunner/dbusplugins).
// Nothing is reported when the bus or the name can't be had: the desktop
// then simply finds nothing of the application.
//
// GUI thread only; unregisters when destroyed.
class DesktopSearchService final : public QObject {
    Q_OBJECT
public:
    static const QString busName;
    static const QString searchProviderPath;
    static const QString runnerPath;

    DesktopSearchService(DesktopSearch& search, QDBusConnection bus, QObject* parent = nullptr);
    ~DesktopSearchService() override;

    // The objects are registered and the bus name is ours.
    bool isServing() const { return m_serving; }

private:
    QDBusConnection m_bus;
    GnomeSearchProvider* m_provider;
    KRunnerRunner* m_runner;
    bool m_serving = false;
};
