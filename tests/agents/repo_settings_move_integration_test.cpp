#include "agents/repo_settings_move.h"

#include "agents/allowed_commands.h"
#include "agents/clone_finder.h"
#include "platform/defaults.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_settings_move_integration_test {

class RepoSettingsMoveTest : public ::testing::Test {
protected:
    RepoSettingsMoveTest()
    {
        apiStandIn().clearRequests();
        for (const QString& key : Defaults::shared().keys())
            Defaults::shared().remove(key);
    }

    static void reconcile(const QList<GHRepo>& repos)
    {
        finish(reconcileRepoSettings(GitHub(QStringLiteral("token")), repos));
    }
    static std::optional<QString> setting(const QString& key) { return Defaults::shared().string(key); }
    static bool has(const QString& key) { return Defaults::shared().contains(key); }
    static void set(const QString& key, const QJsonValue& value) { Defaults::shared().set(key, value); }
    static QStringList asked()
    {
        QStringList paths;
        for (const RecordedRequest& request : apiStandIn().requests())
            paths.append(request.path);
        paths.sort();
        return paths;
    }
};

TEST_F(RepoSettingsMoveTest, ARenamedRepositorysCloneAndCommandsMoveToItsNewNameAndOthersStayPut)
{
    apiStandIn().route("GET", QStringLiteral("/repos/Octo/Old"), StandIn::repo(QStringLiteral("Octo/New")));
    apiStandIn().route(
        "GET", QStringLiteral("/repos/gone/repo"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    set(QStringLiteral("checkout.Octo/Old"), QStringLiteral("/home/me/Projects/old"));
    set(QStringLiteral("allowedCommands.octo/old"), QJsonArray{QStringLiteral("npm test"), QStringLiteral("make")});
    set(QStringLiteral("allowedCommands.octo/new"), QJsonArray{QStringLiteral("make"), QStringLiteral("cargo test")});
    // A listed repository, one GitHub no longer serves, and keys that are not a repository's.
    set(QStringLiteral("checkout.Octo/Site"), QStringLiteral("/home/me/site"));
    set(QStringLiteral("allowedCommands.octo/site"), QJsonArray{QStringLiteral("go test")});
    set(QStringLiteral("checkout.gone/repo"), QStringLiteral("/home/me/gone"));
    set(QStringLiteral("allowedCommands.gone/repo"), QJsonArray{QStringLiteral("pytest")});
    set(QStringLiteral("checkout.noslash"), QStringLiteral("/home/me/x"));

    // The user's list shows the repository under its new name.
    const QList<GHRepo> listed{Records::repo(QStringLiteral("octo/site")), Records::repo(QStringLiteral("Octo/New"))};
    reconcile(listed);

    EXPECT_EQ(asked(), (QStringList{QStringLiteral("/repos/Octo/Old"), QStringLiteral("/repos/gone/repo")}));
    EXPECT_EQ(setting(QStringLiteral("checkout.Octo/New")), QStringLiteral("/home/me/Projects/old"));
    EXPECT_EQ(setting(QStringLiteral("checkoutWas.Octo/New")), QStringLiteral("Octo/Old"));
    EXPECT_EQ(allowedCommands(QStringLiteral("Octo/New")),
        (QStringList{QStringLiteral("make"), QStringLiteral("cargo test"), QStringLiteral("npm test")}));
    EXPECT_FALSE(has(QStringLiteral("checkout.Octo/Old")));
    EXPECT_FALSE(has(QStringLiteral("allowedCommands.octo/old")));

    EXPECT_EQ(setting(QStringLiteral("checkout.Octo/Site")), QStringLiteral("/home/me/site"));
    EXPECT_EQ(allowedCommands(QStringLiteral("octo/site")), QStringList{QStringLiteral("go test")});
    EXPECT_EQ(setting(QStringLiteral("checkout.gone/repo")), QStringLiteral("/home/me/gone"));
    EXPECT_EQ(allowedCommands(QStringLiteral("gone/repo")), QStringList{QStringLiteral("pytest")});
    EXPECT_EQ(setting(QStringLiteral("checkout.noslash")), QStringLiteral("/home/me/x"));

    // The next start-up asks again for the repository whose lookup failed, and only for it.
    apiStandIn().clearRequests();
    reconcile(listed);
    EXPECT_EQ(asked(), QStringList{QStringLiteral("/repos/gone/repo")});
}

TEST_F(RepoSettingsMoveTest, TheCloneStillCountsForTheRepositoryUnderItsNewName)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/old-name"), StandIn::repo(QStringLiteral("octo/new-name")));
    TempRepo repo;
    const QString clone = repo.root() + QStringLiteral("/old-name");
    QDir().mkpath(clone);
    TempRepo::git(clone, {QStringLiteral("init"), QStringLiteral("--quiet")});
    TempRepo::git(clone,
        {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
            QStringLiteral("https://github.com/octo/old-name.git")});
    set(QStringLiteral("checkout.octo/old-name"), clone);
    const GHRepo renamed = Records::repo(QStringLiteral("octo/new-name"));
    EXPECT_FALSE(finish(originMatches(clone, renamed)));

    reconcile({renamed});

    EXPECT_TRUE(finish(originMatches(clone, renamed)));
    EXPECT_EQ(finish(findClone(renamed, false)), clone);
}

TEST_F(RepoSettingsMoveTest, ANameGitHubOnlySpellsDifferentlyChangesNothing)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/case"), StandIn::repo(QStringLiteral("Octo/Case")));
    set(QStringLiteral("checkout.octo/case"), QStringLiteral("/home/me/case"));
    set(QStringLiteral("allowedCommands.octo/case"), QJsonArray{QStringLiteral("make")});

    reconcile({});

    EXPECT_EQ(asked(), QStringList{QStringLiteral("/repos/octo/case")});
    EXPECT_EQ(setting(QStringLiteral("checkout.octo/case")), QStringLiteral("/home/me/case"));
    EXPECT_FALSE(has(QStringLiteral("checkout.Octo/Case")));
    EXPECT_FALSE(has(QStringLiteral("checkoutWas.Octo/Case")));
    EXPECT_EQ(allowedCommands(QStringLiteral("octo/case")), QStringList{QStringLiteral("make")});
}

TEST_F(RepoSettingsMoveTest, AnExistingCloneOfTheNewNameWinsAndNoFormerNameIsRecorded)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/before"), StandIn::repo(QStringLiteral("octo/after")));
    set(QStringLiteral("checkout.octo/before"), QStringLiteral("/home/me/before"));
    set(QStringLiteral("checkout.octo/after"), QStringLiteral("/home/me/after"));

    reconcile({});

    EXPECT_EQ(setting(QStringLiteral("checkout.octo/after")), QStringLiteral("/home/me/after"));
    EXPECT_FALSE(has(QStringLiteral("checkout.octo/before")));
    EXPECT_FALSE(has(QStringLiteral("checkoutWas.octo/after")));
    EXPECT_FALSE(has(QStringLiteral("allowedCommands.octo/after")));
}

} // namespace repo_settings_move_integration_test
} // namespace
