#include "agents/repo_settings_move.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_settings_move_test {

TEST(RepoNamesToReconcile, NamesOfRepositoriesOutsideTheListOnceEachWithGitHubsSpellingFirst)
{
    const QStringList keys{
        // Sorted as the settings file holds them: the lower-cased family comes first.
        QStringLiteral("allowedCommands.octo/old"),
        QStringLiteral("allowedCommands.octo/site"),
        QStringLiteral("allowedCommands.solo/tool"),
        QStringLiteral("checkout.Octo/Old"),
        QStringLiteral("checkout.Octo/Site"),
        QStringLiteral("checkout.noslash"),
        QStringLiteral("checkout.a/b/c"),
        QStringLiteral("checkout.octo/.."),
        QStringLiteral("checkout./name"),
        QStringLiteral("checkoutWas.Octo/Gone"),
        QStringLiteral("missionPlanFirst.octo/plans"),
        QStringLiteral("repo"),
    };
    const QList<GHRepo> repos{Records::repo(QStringLiteral("octo/SITE"))};

    EXPECT_EQ(
        repoNamesToReconcile(keys, repos), (QStringList{QStringLiteral("Octo/Old"), QStringLiteral("solo/tool")}));
}

TEST(RepoNamesToReconcile, NothingWhenEveryKeyBelongsToAListedRepository)
{
    const QStringList keys{QStringLiteral("checkout.octo/site"), QStringLiteral("allowedCommands.octo/site")};
    EXPECT_TRUE(repoNamesToReconcile(keys, {Records::repo(QStringLiteral("Octo/Site"))}).isEmpty());
    EXPECT_EQ(repoNamesToReconcile(keys, {}), QStringList{QStringLiteral("octo/site")});
}

} // namespace repo_settings_move_test
} // namespace
