/*
 * Drives the demo's Dependabot alerts over real HTTP. The fixture starts a local server, fills it
 * with the demo's GitHub, and sends requests through Qt's network manager, so the test sees the
 * JSON a client would get. The helpers turn the REST lists and the GraphQL answer into plain lists
 * of alert numbers, which the tests compare before and after a change. Google Test builds a new
 * fixture for each test, so a dismissal in one cannot reach the other.
 */
#include "github/gh_dependabot_alert.h"
#include "github/json_codec.h"
#include "standin/demo_github.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_security_integration_test {

// The demo's GitHub served here, so that the changes a test makes stay in it.
class DemoSecurityTest : public ::testing::Test {
protected:
    struct Answer {
        int status = 0;
        QByteArray body;
    };

    // An empty `body` sends no bytes at all, not an empty JSON object, which is what the GET calls
    // rely on. The wait comes before the status and body are read, since both are filled in as the
    // reply arrives; a reply that never got a status reads as 0.
    Answer call(const QByteArray& verb, const QString& path, const QJsonObject& body = {})
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + DemoGitHub::token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QByteArray bytes = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, bytes));
        EXPECT_TRUE(waitUntil([&reply] { return reply->isFinished(); }));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    // Keeps the order the server sent, so comparing the result checks the sorting as well as which
    // alerts matched.
    QList<qint64> numbers(const QString& query)
    {
        const Answer answer = call("GET", alerts + u'?' + query);
        EXPECT_EQ(answer.status, 200);
        QList<qint64> out;
        for (const GHDependabotAlert& alert : decodeJson<QList<GHDependabotAlert>>(answer.body))
            out << alert.number;
        return out;
    }
    QList<qint64> open() { return numbers(QStringLiteral("per_page=100&state=open")); }
    // The open alerts the inbox's attention query finds for tidewater.
    QList<qint64> attention()
    {
        const QJsonObject document{{"query",
                                       "query($o0: String!, $n0: String!) { r0: repository(owner: $o0, "
                                       "name: $n0) { vulnerabilityAlerts(states: OPEN) { totalCount } } }"},
            {"variables", QJsonObject{{"o0", "juniper-hale"}, {"n0", "tidewater"}}}};
        const Answer answer = call("POST", QStringLiteral("graphql"), document);
        EXPECT_EQ(answer.status, 200);
        const QJsonObject found = QJsonDocument::fromJson(answer.body)
                                      .object()["data"]
                                      .toObject()["r0"]
                                      .toObject()["vulnerabilityAlerts"]
                                      .toObject();
        // The numbers come from the nodes and the count from `totalCount`; the check below makes
        // the two agree, so a count that lags behind the list fails here.
        QList<qint64> out;
        for (const QJsonValue& node : found["nodes"].toArray())
            out << node.toObject()["number"].toInteger();
        EXPECT_EQ(found["totalCount"].toInt(), out.size());
        return out;
    }
    // Sorted by last update, newest first, so an alert that has just been dismissed is expected at
    // the front.
    QList<qint64> closed()
    {
        return numbers(QStringLiteral("direction=desc&per_page=100&sort=updated&state=dismissed,fixed,auto_dismissed"));
    }

    const QString alerts = QStringLiteral("repos/juniper-hale/tidewater/dependabot/alerts");
    // Declared before `demo`, which is built on it. Members are destroyed in reverse order, so the
    // server also outlives the demo and the network manager.
    GitHubStandIn server;
    DemoGitHub demo{server, DemoSample::make(), QDateTime(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC)};
    QNetworkAccessManager network;
};

TEST_F(DemoSecurityTest, OpenAndClosedAlertsDecodeAndADismissalMovesOneUntilItIsReopened)
{
    ASSERT_EQ(open(), QList<qint64>({14, 13, 12, 11, 10}));
    EXPECT_EQ(attention(), open());
    ASSERT_EQ(closed(), QList<qint64>({9, 8, 7}));

    const Answer dismissed =
        call("PATCH", alerts + "/12", {{"state", "dismissed"}, {"dismissed_reason", "tolerable_risk"}});
    ASSERT_EQ(dismissed.status, 200);
    const GHDependabotAlert record = decodeJson<GHDependabotAlert>(dismissed.body);
    EXPECT_EQ(record.state, "dismissed");
    EXPECT_EQ(record.dismissedReason, "tolerable_risk");
    EXPECT_EQ(open(), QList<qint64>({14, 13, 11, 10}));
    // The list was 9, 8, 7; the dismissal is the latest update, so 12 now leads it.
    EXPECT_EQ(closed().first(), 12);
    // The inbox's strip counts the same alerts as the tab.
    EXPECT_EQ(attention(), QList<qint64>({14, 13, 11, 10}));

    // Reopening puts 12 back between 13 and 11, which shows that the dismissal changed the alert's
    // state and did not remove it.
    ASSERT_EQ(call("PATCH", alerts + "/12", {{"state", "open"}}).status, 200);
    EXPECT_EQ(open(), QList<qint64>({14, 13, 12, 11, 10}));

    // What GitHub refuses: a dismissal without a reason, a change of a fixed alert.
    EXPECT_EQ(call("PATCH", alerts + "/13", {{"state", "dismissed"}}).status, 422);
    EXPECT_EQ(call("PATCH", alerts + "/9", {{"state", "open"}}).status, 422);
    // Neither refused request may leave a trace: 13 is still open and 9 has not joined the list.
    EXPECT_EQ(open(), QList<qint64>({14, 13, 12, 11, 10}));
}

TEST_F(DemoSecurityTest, TidewaterIsAJavaScriptProjectSoItsAlertsAreAboutNpmPackagesInItsLockFile)
{
    // With no state in the query both groups arrive: the five open alerts and the three closed
    // ones make the eight expected below.
    const Answer answer = call("GET", alerts + QStringLiteral("?per_page=100"));
    ASSERT_EQ(answer.status, 200);
    const auto all = decodeJson<QList<GHDependabotAlert>>(answer.body);
    ASSERT_EQ(all.size(), 8);
    for (const GHDependabotAlert& alert : all) {
        // An assertion, because the next line dereferences the optional package.
        ASSERT_TRUE(alert.dependency.package) << alert.number;
        EXPECT_EQ(alert.dependency.package->ecosystem, "npm") << alert.number;
        EXPECT_EQ(alert.dependency.manifestPath.value_or(QString()), "package-lock.json") << alert.number;
    }
}

} // namespace demo_security_integration_test
} // namespace
