#include "support/manual_clock.h"
#include "support/no_stored_selection.h"
#include "root/app_model.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_loading_integration_test {

QStringList names(const QList<GHRepo>& repos)
{
    QStringList out;
    for (const GHRepo& repo : repos)
        out.append(repo.fullName);
    return out;
}

class LoadReposTest : public ::testing::Test, private NoStoredSelection {
protected:
    LoadReposTest()
    {
        // NothingHappensWithoutAClient expects an empty log, so requests recorded by an earlier
        // test must not remain.
        apiStandIn().clearRequests();
        apiStandIn().route("GET", QStringLiteral("/repos/show/one"),
            StandIn::json(200, Records::repoJson(QStringLiteral("show/one"), 21)));
        apiStandIn().route("GET", QStringLiteral("/repos/show/two"),
            StandIn::json(200, Records::repoJson(QStringLiteral("show/two"), 22)));
    }

    // The client is set by hand because start() is not run here, and loadRepos() does nothing
    // without one. The model keeps a pointer to the fixture's clock and must not outlive the
    // fixture.
    std::unique_ptr<AppModel> makeModel(const QStringList& showcase)
    {
        auto model = std::make_unique<AppModel>(AppModel::Setup{.clock = &clock, .showcase = showcase});
        model->session().setGh(GitHub(QStringLiteral("t")));
        return model;
    }

    ManualClock clock;
};

TEST_F(LoadReposTest, ShowcaseKeepsAListedSelectionAndOtherwiseTakesTheFirst)
{
    const QStringList showcase{QStringLiteral("show/one"), QStringLiteral("show/two")};
    const struct {
        std::optional<QString> selected;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("show/two"), QStringLiteral("show/two")},
        {QStringLiteral("Show/Two"), QStringLiteral("show/one")}, // exact spelling only
        {QStringLiteral("else/where"), QStringLiteral("show/one")},
        {std::nullopt, QStringLiteral("show/one")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected.value_or(QStringLiteral("none")).toStdString());
        auto model = makeModel(showcase);
        // The pick has to be in place before the load. "show/two" is found in the loaded list and
        // stays, while "Show/Two" differs only in case, counts as absent and gives way to
        // show/one.
        model->repositories().setSelectedRepo(c.selected);
        finish(model->repositories().loadRepos());
        EXPECT_EQ(names(model->repositories().repos()), showcase);
        EXPECT_EQ(model->repositories().selectedRepo(), c.expected);
    }

    // None loads: no repositories and no selection, and no error.
    auto model = makeModel({QStringLiteral("show/gone")});
    // The selected name is also in the showcase, so this shows that being listed is not enough: a
    // repository must actually load to stay selected.
    model->repositories().setSelectedRepo(QStringLiteral("show/gone"));
    finish(model->repositories().loadRepos());
    EXPECT_TRUE(model->repositories().repos().isEmpty());
    EXPECT_FALSE(model->repositories().selectedRepo());
}

TEST_F(LoadReposTest, TheUsersListIsAskedForPagedAndAFailureKeepsTheLastOne)
{
    const QString path = QStringLiteral("/user/repos");
    apiStandIn().route("GET", path,
        StandIn::json(200,
            QJsonArray{Records::repoJson(QStringLiteral("me/new"), 1, QStringLiteral("2026-01-10T00:00:00Z")),
                Records::repoJson(QStringLiteral("me/archived"), 2, QStringLiteral("2025-12-01T00:00:00Z"), true),
                Records::repoJson(QStringLiteral("me/old"), 3, QStringLiteral("2025-01-10T00:00:00Z"))}));
    auto model = makeModel({});
    finish(model->repositories().loadRepos());
    // me/archived sits between the other two in the answer and is dropped, while the order of the
    // rest is kept.
    EXPECT_EQ(names(model->repositories().repos()), QStringList({"me/new", "me/old"}));
    // The raw query is compared, so the escaped commas (%2C) and the order of the parameters both
    // count. The last request is still for page 1: three entries out of a possible 100 end the
    // paging.
    EXPECT_EQ(apiStandIn().lastRequest().rawQuery,
        "affiliation=owner%2Ccollaborator%2Corganization_member&page=1&per_page=100&sort=pushed");

    // The same model loads again, now against a failing route, so the list from the first load is
    // what has to survive. Here the error reaches the caller, whereas a showcase repository that
    // fails to load is passed over.
    apiStandIn().route("GET", path, StandIn::errorReply(500, QStringLiteral("Down")));
    const GitHubError error = failureOf<GitHubError>(model->repositories().loadRepos());
    EXPECT_TRUE(error.as<GitHubError::Http>());
    EXPECT_EQ(names(model->repositories().repos()), QStringList({"me/new", "me/old"}));
}

TEST_F(LoadReposTest, WithNothingPickedTheFirstRepositoryWithOpenWorkIsPicked)
{
    // GitHub's open_issues_count covers issues and pull requests together, which is why one number
    // is enough to stand for open work.
    const auto repo = [](const char* name, int openWork) {
        QJsonObject json = Records::repoJson(QString::fromLatin1(name), 1);
        json.insert(QStringLiteral("open_issues_count"), openWork);
        return json;
    };
    // In the first case me/quiet is skipped for its 0 and me/busy is taken for its 3. In the last
    // one me/quiet stays although me/busy has work, because a pick that is in the list outranks
    // the count.
    const struct {
        const char* what;
        QJsonArray listed;
        std::optional<QString> selected;
        QString expected;
    } cases[] = {
        {"the first with work", {repo("me/quiet", 0), repo("me/busy", 3), repo("me/later", 1)}, std::nullopt,
            "me/busy"},
        {"none with work: the first", {repo("me/quiet", 0), repo("me/still", 0)}, std::nullopt, "me/quiet"},
        {"a pick is kept", {repo("me/quiet", 0), repo("me/busy", 3)}, QStringLiteral("me/quiet"), "me/quiet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        apiStandIn().route("GET", QStringLiteral("/user/repos"), StandIn::json(200, c.listed));
        auto model = makeModel({});
        model->repositories().setSelectedRepo(c.selected);
        finish(model->repositories().loadRepos());
        EXPECT_EQ(model->repositories().selectedRepo(), c.expected);
    }
}

TEST_F(LoadReposTest, NothingHappensWithoutAClient)
{
    // Both sources are tried, the user's list and a showcase, since either could send a request of
    // its own.
    for (const QStringList& showcase : {QStringList{}, QStringList{QStringLiteral("show/one")}}) {
        auto model = makeModel(showcase);
        model->session().setGh(std::nullopt);
        finish(model->repositories().loadRepos());
        EXPECT_TRUE(model->repositories().repos().isEmpty());
    }
    // The log was last cleared in the constructor, so this covers both rounds.
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

} // namespace repo_loading_integration_test
} // namespace
