#include "demo_github.h"

#include "recorded_request.h"

#include <QJsonDocument>
#include <QJsonObject>

// The maker's feedback endpoint, which the demo's server also plays: a note
// is taken (201) when it is a JSON object with a message; anything else is
// refused with the service's own sentence. Like the real service it asks for
// no token.
void DemoGitHub::serveFeedback()
{
    m_server.route("POST", QStringLiteral("/api/feedback"), [](const RecordedRequest& request) {
        const QJsonObject note = QJsonDocument::fromJson(request.body).object();
        if (note.value(QStringLiteral("message")).toString().trimmed().isEmpty())
            return StandIn::json(
                400, QJsonObject{{QStringLiteral("error"), QStringLiteral("The note has no message.")}});
        return StandIn::json(201, QJsonObject{});
    });
}
