// A refused QUILLMORE_API_ROOT, seen from a fresh test process: the client
// reads the variable once per process, so the check runs in a child of its own.

#include "client_test_support.h"

#include "github/api_root.h"
#include "github/github.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Its own names, apart from the files compiled with it.
namespace api_root_integration_test {

// Exits 0 when every check holds; otherwise prints the first that failed.
[[noreturn]] void requestThroughARefusedRoot()
{
    GitHubStandIn server;
    const QByteArray root = QStringLiteral("http://someone:pw@127.0.0.1:%1/").arg(server.port()).toUtf8();
    qputenv("QUILLMORE_API_ROOT", root);
    LogCapture log;
    const auto fail = [](const QString& why) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        std::exit(1);
    };

    const GitHub gh(QStringLiteral("ghp_refused"));
    const GitHubError error = failureOf<GitHubError>(gh.get<QJsonObject>(QStringLiteral("user")));
    if (error.description() != apiRootRefusal())
        fail(QStringLiteral("the request failed with: ") + error.description());
    if (!server.requests().isEmpty())
        fail(QStringLiteral("the server received a request"));
    const QStringList warnings = log.warnings("quillmore.github");
    if (warnings.size() != 1 || !warnings[0].startsWith(apiRootRefusal()))
        fail(QStringLiteral("the log holds: ") + warnings.join(u'\n'));
    if (!warnings[0].contains(QStringLiteral("127.0.0.1")) || log.everything().contains(QStringLiteral("pw"))
        || log.everything().contains(QStringLiteral("ghp_refused")))
        fail(QStringLiteral("the log names too little or too much: ") + log.everything());
    std::exit(0);
}

TEST(RefusedApiRoot, FailsEveryRequestWithItsReasonSendsNothingAndLogsItWithoutSecrets)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(requestThroughARefusedRoot(), testing::ExitedWithCode(0), "");
}

} // namespace api_root_integration_test
} // namespace
