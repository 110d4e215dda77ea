#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Watches whether the network path lets the application reach out: the
// stand-in for the platform's path monitor. Creating one starts nothing;
// start() gives it its one handler and begins reporting. Reports come on the
// GUI thread, each with whether the path is satisfied now.
//
// GUI thread only.
class NetworkMonitor {
public:
    using Handler = std::function<void(bool satisfied)>;

    virtual ~NetworkMonitor() = default;

    // Whether start() has given the monitor its handler.
    virtual bool hasHandler() const = 0;
    // Keeps `handler` and starts reporting. A monitor is started once; a
    // later call replaces the handler.
    virtual void start(Handler handler) = 0;
};

// The system's monitor over QNetworkInformation's reachability: Online counts
// as satisfied, every other reachability as not. It reports the reachability
// it finds when started, then every change. When no reachability backend
// loads it never reports, so nothing restarts on its word.
class SystemNetworkMonitor final : public NetworkMonitor {
public:
    SystemNetworkMonitor();
    ~SystemNetworkMonitor() override;

    bool hasHandler() const override;
    void start(Handler handler) override;

private:
    Handler m_handler;
    // The connections to the system's reports end with it.
    std::unique_ptr<QObject> m_context;
};
