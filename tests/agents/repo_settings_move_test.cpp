#include "agents/repo_settings_move.h"

#include <gtest/gtest.h>

namespace {

GHRepo repoNamed(const QString& fullName)
{
    GHRepo repo;
    repo.fullName = fullName;
    return repo;
}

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
    const QList<GHRepo> repos{repoNamed(QStringLiteral("octo/SITE"))};

    EXPECT_EQ(repoNamesToReconcile(keys, repos), (QStringList{QStringLiteral("Octo/Old"), QStringLiteral("solo/tool")}));
}

TEST(RepoNamesToReconcile, NothingWhenEveryKeyBelongsToAListedRepository)
{
    const QStringList keys{QStringLiteral("checkout.octo/site"), QStringLiteral("allowedCommands.octo/site")};
    EXPECT_TRUE(repoNamesToReconcile(keys, {repoNamed(QStringLiteral("Octo/Site"))}).isEmpty());
    EXPECT_EQ(repoNamesToReconcile(keys, {}), QStringList{QStringLiteral("octo/site")});
}

}
