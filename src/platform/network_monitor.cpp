/*
 * Turns Qt's reachability into a yes-or-no signal. Both the first report and later changes go
 * through the event loop, so pathChanged isn't emitted from inside start().
 */
#include "platform/network_monitor.h"

#include <QMetaObject>
#include <QNetworkInformation>

namespace {

bool satisfied(QNetworkInformation::Reachability reachability)
{
    return reachability == QNetworkInformation::Reachability::Online;
}

}

SystemNetworkMonitor::SystemNetworkMonitor(QObject* parent)
    : NetworkMonitor(parent)
{
}

SystemNetworkMonitor::~SystemNetworkMonitor() = default;

bool SystemNetworkMonitor::isStarted() const { return m_started; }

void SystemNetworkMonitor::start()
{
    if (m_started)
        return;
    // Set before the backend is loaded: after a failed load isStarted() still gives true and a
    // later start() doesn't try again.
    m_started = true;
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation* info = QNetworkInformation::instance();
    QObject::connect(
        info, &QNetworkInformation::reachabilityChanged, this,
        [this](QNetworkInformation::Reachability reachability) { Q_EMIT pathChanged(satisfied(reachability)); },
        Qt::QueuedConnection);
    // The first report, like the platform's monitor gives it, on a later turn.
    const bool now = satisfied(info->reachability());
    // Carries the value read during start(); with this object as context, the call is dropped if
    // the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, now] { Q_EMIT pathChanged(now); }, Qt::QueuedConnection);
}
