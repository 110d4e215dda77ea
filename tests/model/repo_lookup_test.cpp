/*
 * Fills the repository list and the extra repositories by hand and checks how a name, or the
 * current selection, is resolved to one of them. Ids differ between all records, so each
 * expectation shows which list and which entry gave the answer.
 */
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "root/app_model.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_lookup_test {

class RepoLookupTest : public ::testing::Test {
protected:
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Repositories& repos = model.repositories();
};

TEST_F(RepoLookupTest, RepoNamedLooksInReposThenExtraReposWithExactCase)
{
    repos.setRepos({Records::repo(QStringLiteral("octo/app"), 1), Records::repo(QStringLiteral("octo/lib"), 2)});
    // "octo/lib" stands in both lists, with id 2 and id 4, to show which one goes first. Id 3 is
    // filed under a key whose case differs from its own full name.
    repos.setExtraRepos({{QStringLiteral("Octo/App"), Records::repo(QStringLiteral("octo/app"), 3)},
        {QStringLiteral("octo/lib"), Records::repo(QStringLiteral("octo/lib"), 4)}});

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
    // A selection alone is not enough: with an empty list there is no first repository to fall
    // back on.
    EXPECT_FALSE(repos.currentRepo());

    repos.setRepos({Records::repo(QStringLiteral("octo/app"), 1), Records::repo(QStringLiteral("octo/lib"), 2)});
    EXPECT_EQ(repos.currentRepo()->id, 2);
    // The other case matches nothing, so the answer falls back to the first repository, id 1, and
    // not to id 2.
    repos.setSelectedRepo(QStringLiteral("Octo/Lib"));
    EXPECT_EQ(repos.currentRepo()->id, 1);
    repos.setSelectedRepo(std::nullopt);
    EXPECT_EQ(repos.currentRepo()->id, 1);

    // Only the user's repositories count, not those fetched by name.
    repos.setExtraRepos({{QStringLiteral("other/x"), Records::repo(QStringLiteral("other/x"), 9)}});
    // repoNamed would find this name, but currentRepo skips the extra ones and falls back to id 1.
    repos.setSelectedRepo(QStringLiteral("other/x"));
    EXPECT_EQ(repos.currentRepo()->id, 1);
}

} // namespace repo_lookup_test
} // namespace
