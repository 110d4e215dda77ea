/*
 * The first call creates the server and publishes its address, so it must precede the client's
 * reading of QUILLMORE_API_ROOT.
 */
#include "support/api_stand_in.h"

#include "support/recording_stand_in.h"

#include <QCoreApplication>

GitHubStandIn& apiStandIn()
{
    static GitHubStandIn* server = [] {
        auto* created = new RecordingStandIn(QCoreApplication::instance());
        qputenv("QUILLMORE_API_ROOT", created->baseUrl().toUtf8());
        return created;
    }();
    return *server;
}
