// The demo's GitHub: serves the invented sample account on 127.0.0.1 at a
// free port until stopped, and prints its API root as the first line of its
// standard output, for QUILLMORE_API_ROOT.

#include "demo_github.h"
#include "demo_sample.h"
#include "github_stand_in.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    GitHubStandIn server;
    if (!server.isListening())
        return 1;
    // Nobody reads what a long demo run received.
    server.setRecordingRequests(false);
    const DemoGitHub github(server, DemoSample::make(), QDateTime::currentDateTimeUtc());
    std::printf("%s\n", server.baseUrl().toUtf8().constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
