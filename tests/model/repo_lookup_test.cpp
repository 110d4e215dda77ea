#include "fresh_stored_state.h"
#include "manual_clock.h"
#include "model/app_model.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {

class RepoLookupTest : public ::testing::Test {
protected:
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};
};

TEST_F(RepoLookupTest, RepoNamedLooksInReposThenExtraReposWithExactCase)
{
    model.setRepos({Records::repo(QStringLiteral("octo/app"), 1), Records::repo(QStringLiteral("octo/lib"), 2)});
    model.setExtraRepos({{QStringLiteral("Octo/App"), Records::repo(QStringLiteral("octo/app"), 3)},
        {QStringLiteral("octo/lib"), Records::repo(QStringLiteral("octo/lib"), 4)}});

    EXPECT_EQ(model.repoNamed(QStringLiteral("octo/app"))->id, 1);
    EXPECT_EQ(model.repoNamed(QStringLiteral("octo/lib"))->id, 2); // repos win
    EXPECT_EQ(model.repoNamed(QStringLiteral("Octo/App"))->id, 3); // filed under the name as asked
    EXPECT_FALSE(model.repoNamed(QStringLiteral("OCTO/APP")));
    EXPECT_FALSE(model.repoNamed(QString()));
}

TEST_F(RepoLookupTest, CurrentRepoIsTheSelectedOneElseTheFirst)
{
    EXPECT_FALSE(model.currentRepo());
    model.setSelectedRepo(QStringLiteral("octo/lib"));
    EXPECT_FALSE(model.currentRepo());

    model.setRepos({Records::repo(QStringLiteral("octo/app"), 1), Records::repo(QStringLiteral("octo/lib"), 2)});
    EXPECT_EQ(model.currentRepo()->id, 2);
    model.setSelectedRepo(QStringLiteral("Octo/Lib"));
    EXPECT_EQ(model.currentRepo()->id, 1);
    model.setSelectedRepo(std::nullopt);
    EXPECT_EQ(model.currentRepo()->id, 1);

    // Only the user's repositories count, not those fetched by name.
    model.setExtraRepos({{QStringLiteral("other/x"), Records::repo(QStringLiteral("other/x"), 9)}});
    model.setSelectedRepo(QStringLiteral("other/x"));
    EXPECT_EQ(model.currentRepo()->id, 1);
}

}
