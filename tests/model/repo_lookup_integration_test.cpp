#include "support/api_stand_in.h"
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "root/app_model.h"
#include "support/task_wait.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_lookup_integration_test {

class LoadExtraRepoTest : public ::testing::Test {
protected:
    LoadExtraRepoTest()
    {
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
    }

    // The result holds a text when the load failed.
    std::optional<QString> load(const QString& name) { return finish(model.repositories().loadExtraRepo(name)); }

    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_F(LoadExtraRepoTest, FetchesAndFilesUnderTheNameAsAsked)
{
    GHRepo mine;
    mine.fullName = QStringLiteral("octo/app");
    model.repositories().setRepos({mine});
    apiStandIn().route("GET", QStringLiteral("/repos/Octo/App"), StandIn::repo(QStringLiteral("octo/app"), 77));

    load(QStringLiteral("octo/app")); // already held: nothing sent
    EXPECT_TRUE(apiStandIn().requests().isEmpty());

    // Differs from the held name only in case, which is enough to make it a new name and send one
    // request.
    load(QStringLiteral("Octo/App"));
    ASSERT_EQ(apiStandIn().requests().size(), 1);
    // The key is the spelling asked for, although the reply says "octo/app"; the lookup below
    // relies on that.
    EXPECT_EQ(model.repositories().extraRepos().keys(), QStringList({"Octo/App"}));
    EXPECT_EQ(model.repositories().repoNamed(QStringLiteral("Octo/App"))->id, 77);
}

TEST_F(LoadExtraRepoTest, FailuresLeaveNoTrace)
{
    apiStandIn().route(
        "GET", QStringLiteral("/repos/gone/repo"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    // The status is a success but the id is a string, so this one fails in reading the reply.
    apiStandIn().route("GET", QStringLiteral("/repos/bad/reply"), StandIn::json(200, "{\"id\":\"x\"}"));
    // The caller is told why, in the error's own sentence.
    const std::optional<QString> gone = load(QStringLiteral("gone/repo"));
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->contains(QStringLiteral("Not Found"))) << gone->toStdString();
    EXPECT_TRUE(load(QStringLiteral("bad/reply")));
    // Both names were really sent, so the failures come from the replies.
    EXPECT_EQ(apiStandIn().requests().size(), 2);
    EXPECT_TRUE(model.repositories().extraRepos().isEmpty());
    EXPECT_FALSE(model.overlays().toast());
    EXPECT_FALSE(model.repositories().syncError());
}

TEST_F(LoadExtraRepoTest, SendsNothingForANameThatIsNoRepositoryOrWithoutAClient)
{
    load(QString());
    // Has a single slash like a proper name, so counting the parts is not enough to turn it away.
    load(QStringLiteral("../user"));
    load(QStringLiteral("octo/app/issues"));
    // The name used next is well formed, so only the missing client can hold the request back.
    model.session().setGh(std::nullopt);
    EXPECT_TRUE(load(QStringLiteral("octo/app")));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

} // namespace repo_lookup_integration_test
} // namespace
