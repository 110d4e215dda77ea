/*
 * Puts two adapters over one DesktopSearch on the given bus and takes them off again on
 * destruction. The adapters are children of the service, so they live as long as it does.
 */
#include "desktop/desktop_search_service.h"

#include "desktop/gnome_search_provider.h"
#include "desktop/krunner_runner.h"

const QString DesktopSearchService::busName = QStringLiteral("app.quillmore.Quillmore");
const QString DesktopSearchService::searchProviderPath = QStringLiteral("/app/quillmore/SearchProvider");
const QString DesktopSearchService::runnerPath = QStringLiteral("/app/quillmore/Runner");

DesktopSearchService::DesktopSearchService(DesktopSearch& search, QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_provider(new GnomeSearchProvider(search, this))
    , m_runner(new KRunnerRunner(search, this))
{
    if (!m_bus.isConnected())
        return;
    const bool provider = m_bus.registerObject(searchProviderPath, m_provider, QDBusConnection::ExportAllSlots);
    const bool runner = m_bus.registerObject(runnerPath, m_runner, QDBusConnection::ExportAllSlots);
    // The name is claimed last and only when both paths registered, so a caller that reaches the
    // application by name finds both objects there.
    m_serving = provider && runner && m_bus.registerService(busName);
}

DesktopSearchService::~DesktopSearchService()
{
    if (!m_bus.isConnected())
        return;
    // Runs before QObject deletes the child adapters, so neither path outlives its object.
    m_bus.unregisterService(busName);
    m_bus.unregisterObject(searchProviderPath);
    m_bus.unregisterObject(runnerPath);
}
