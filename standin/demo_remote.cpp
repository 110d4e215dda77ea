#include "demo_github.h"

#include "stand_in_reply.h"

#include <QJsonArray>
#include <QJsonObject>

// The maker's switch file with dismissing security alerts switched off, with
// a note, and GitHub's status page with Actions slowed down by an open
// incident, so that both banners show in the demo. Both are read without a
// token, as the real ones are.
void DemoGitHub::serveRemoteServices()
{
    m_server.route("GET", QStringLiteral("/flags.json"),
        StandIn::json(200,
            QJsonObject{{QStringLiteral("off"), QJsonObject{{QStringLiteral("security"), QStringLiteral("*")}}},
                {QStringLiteral("notes"),
                    QJsonObject{{QStringLiteral("security"),
                        QStringLiteral("Dismissing security alerts is paused while we fix how dismissals sync. "
                                       "You can still dismiss them on GitHub.")}}}}));

    const auto component = [](const char* name, const char* status) {
        return QJsonObject{
            {QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("status"), QLatin1String(status)}};
    };
    const QJsonObject incident{
        {QStringLiteral("name"), QStringLiteral("Delays in starting Actions runs")},
        {QStringLiteral("status"), QStringLiteral("investigating")},
        {QStringLiteral("updated_at"), at(1)},
        {QStringLiteral("incident_updates"),
            QJsonArray{QJsonObject{{QStringLiteral("body"),
                QStringLiteral("Some workflow runs wait longer than usual to start. We are looking into it.")}}}},
        {QStringLiteral("components"), QJsonArray{component("Actions", "degraded_performance")}},
    };
    m_server.route("GET", QStringLiteral("/api/v2/summary.json"),
        StandIn::json(200,
            QJsonObject{
                {QStringLiteral("components"),
                    QJsonArray{component("Git Operations", "operational"), component("API Requests", "operational"),
                        component("Pull Requests", "operational"), component("Issues", "operational"),
                        component("Actions", "degraded_performance")}},
                {QStringLiteral("incidents"), QJsonArray{incident}},
            }));
}
