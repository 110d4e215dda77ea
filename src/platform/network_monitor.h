#pragma once

#include <QObject>

#include <memory>

// Watches whether the network path lets the application reach out: the
// stand-in for the platform's path monitor. Creating one starts nothing;
// start() begins the reports, each a pathChanged with whether the path is
// satisfied now, on the GUI thread.
//
// GUI thread only.
class NetworkMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether start() was called.
    virtual bool isStarted() const = 0;
    // Begins reporting; a later call does nothing.
    virtual void start() = 0;

Q_SIGNALS:
    void pathChanged(bool satisfied);
};

// The system's monitor over QNetworkInformation's reachability: Online counts
// as satisfied, every other reachability as not. It reports the reachability
// it finds when started, then every change. When no reachability backend
// loads it never reports, so nothing restarts on its word.
class SystemNetworkMonitor final : public NetworkMonitor {
    Q_OBJECT
public:
    explicit SystemNetworkMonitor(QObject* parent = nullptr);
    ~SystemNetworkMonitor() override;

    bool isStarted() const override;
    void start() override;

private:
    bool m_started = false;
};
