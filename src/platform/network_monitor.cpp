#include "platform/network_monitor.h"

#include <QMetaObject>
#include <QNetworkInformation>

namespace {

bool satisfied(QNetworkInformation::Reachability reachability)
{
    return reachability == QNetworkInformation::Reachability::Online;
}

}

SystemNetworkMonitor::SystemNetworkMonitor() = default;

SystemNetworkMonitor::~SystemNetworkMonitor() = default;

bool SystemNetworkMonitor::hasHandler() const
{
    return bool(m_handler);
}

void SystemNetworkMonitor::start(Handler handler)
{
    m_handler = std::move(handler);
    if (m_context)
        return;
    m_context = std::make_unique<QObject>();
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation* info = QNetworkInformation::instance();
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, m_context.get(),
        [this](QNetworkInformation::Reachability reachability) { m_handler(satisfied(reachability)); },
        Qt::QueuedConnection);
    // The first report, like the platform's monitor gives it, on a later turn.
    const bool now = satisfied(info->reachability());
    QMetaObject::invokeMethod(m_context.get(), [this, now] { m_handler(now); }, Qt::QueuedConnection);
}
