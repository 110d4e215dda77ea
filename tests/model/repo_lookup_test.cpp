#include "fresh_stored_state.h"
#include "support/manual_clock.h"
#include "model/app_model.h"

#include <gtest/gtest.h>

namespace {

GHRepo repo(const QString& fullName, qint64 id)
{
    GHRepo r;
    r.id = id;
    r.fullName = fullName;
    return r;
}

class RepoLookupTest : public ::testing::Test {
protected:
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};
    Repositories& repos = model.repositories();
};

TEST_F(RepoLookupTest, RepoNamedLooksInReposThenExtraReposWithExactCase)
{
    repos.setRepos({repo(QStringLiteral("octo/app"), 1), repo(QStringLiteral("octo/lib"), 2)});
    repos.setExtraRepos({{QStringLiteral("Octo/App"), repo(QStringLiteral("octo/app"), 3)},
        {QStringLiteral("octo/lib"), repo(QStringLiteral("octo/lib"), 4)}});

    EXPECT_EQ(repos.repoNamed(QStringLiteral("octo/app"))->id, 1);
    EXPECT_EQ(repos.repoNamed(QStringLiteral("octo/lib"))->id, 2); // repos win
    EXPECT_EQ(repos.repoNamed(QStringLiteral("Octo/App"))->id, 3); // filed under the name as asked
    EXPECT_FALSE(repos.repoNamed(QStringLiteral("OCTO/APP")));
    EXPECT_FALSE(repos.repoNamed(QString()));
}

TEST_F(RepoLookupTest, CurrentRepoIsTheSelectedOneElseTheFirst)
{
    EXPECT_FALSE(repos.currentRepo());
    repos.setSelectedRepo(QStringLiteral("octo/lib"));
    EXPECT_FALSE(repos.currentRepo());

    repos.setRepos({repo(QStringLiteral("octo/app"), 1), repo(QStringLiteral("octo/lib"), 2)});
    EXPECT_EQ(repos.currentRepo()->id, 2);
    repos.setSelectedRepo(QStringLiteral("Octo/Lib"));
    EXPECT_EQ(repos.currentRepo()->id, 1);
    repos.setSelectedRepo(std::nullopt);
    EXPECT_EQ(repos.currentRepo()->id, 1);

    // Only the user's repositories count, not those fetched by name.
    repos.setExtraRepos({{QStringLiteral("other/x"), repo(QStringLiteral("other/x"), 9)}});
    repos.setSelectedRepo(QStringLiteral("other/x"));
    EXPECT_EQ(repos.currentRepo()->id, 1);
}

}
