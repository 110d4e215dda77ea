#include "pulls/page/preview_link.h"

#include "support/api_stand_in.h"
#include "support/task_wait.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace preview_link_integration_test {

const QString deployments = QStringLiteral("/repos/octo/site/deployments");

QString statusesOf(int id) { return deployments + QStringLiteral("/%1/statuses").arg(id); }

QJsonArray status(const char* state, const QJsonValue& url)
{
    return QJsonArray{QJsonObject{{"state", state}, {"environment_url", url}}};
}

std::optional<QString> lookUp()
{
    return finish(PreviewLink::fromDeployments(GitHub("t0ken"), QStringLiteral("octo/site"), QStringLiteral("c0ffee")));
}

// The ids 1 to `count`, as GitHub lists them.
void routeDeployments(int count)
{
    QJsonArray list;
    for (int id = 1; id <= count; ++id)
        list.append(QJsonObject{{"id", id}});
    apiStandIn().route("GET", deployments, StandIn::json(200, list));
}

TEST(PreviewFromDeployments, TakesTheFirstDeploymentWhoseNewestStatusSucceededOverHttps)
{
    routeDeployments(5);
    // Four near misses come first: 1 has not finished, 2 succeeded over plain http, 3 has an empty
    // URL and 4 answers with a server error. That error must skip one deployment without ending
    // the search, or 5 is not reached.
    apiStandIn().route("GET", statusesOf(1), StandIn::json(200, status("in_progress", "https://one.test")));
    apiStandIn().route("GET", statusesOf(2), StandIn::json(200, status("success", "http://two.test")));
    apiStandIn().route("GET", statusesOf(3), StandIn::json(200, status("success", "")));
    apiStandIn().route("GET", statusesOf(4), StandIn::errorReply(500, QStringLiteral("boom")));
    apiStandIn().route("GET", statusesOf(5), StandIn::json(200, status("success", "https://five.test/")));
    apiStandIn().clearRequests();
    EXPECT_EQ(lookUp(), QStringLiteral("https://five.test/"));
    const QList<RecordedRequest> asked = apiStandIn().requests();
    // One list request and one status request for each of ids 1 to 5. The assertion ends the test
    // on a shorter list, before the indexing below.
    ASSERT_EQ(asked.size(), 6) << "one after another, never more than six";
    EXPECT_EQ(asked[0].queryItem(QStringLiteral("sha")), QStringLiteral("c0ffee"));
    EXPECT_EQ(asked[0].queryItem(QStringLiteral("per_page")), QStringLiteral("5"));
    EXPECT_EQ(asked[1].queryItem(QStringLiteral("per_page")), QStringLiteral("1"));
}

TEST(PreviewFromDeployments, OnlyTheFirstFiveAreExaminedAndNoneLeavesNone)
{
    routeDeployments(6);
    for (int id = 1; id <= 5; ++id)
        apiStandIn().route("GET", statusesOf(id), StandIn::json(200, QJsonArray{}));
    // Deployment 6 would qualify, so an empty result proves the limit holds even when the reply
    // lists more than were asked for.
    apiStandIn().route("GET", statusesOf(6), StandIn::json(200, status("success", "https://six.test")));
    EXPECT_EQ(lookUp(), std::nullopt);

    routeDeployments(0);
    // With the earlier requests dropped, a count of 1 means the list alone was fetched.
    apiStandIn().clearRequests();
    EXPECT_EQ(lookUp(), std::nullopt);
    EXPECT_EQ(apiStandIn().requests().size(), 1);

    apiStandIn().route("GET", deployments, StandIn::errorReply(404, QStringLiteral("Not Found")));
    EXPECT_EQ(lookUp(), std::nullopt);
}

} // namespace preview_link_integration_test
} // namespace
