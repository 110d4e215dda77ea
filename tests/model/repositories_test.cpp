/*
 * Checks what Repositories writes to the stored defaults and when it signals a change. Setters are
 * called on a model and the keys are read back from the shared Defaults, which outlives each
 * model. A showcase model must keep the repository keys out of the store, while navigation and
 * missions still write theirs.
 */
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "root/app_model.h"
#include "platform/defaults.h"
#include "support/records.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repositories_test {

// The test on equal conversations relies on two calls with one number giving equal records.
Conversation conversation(qint64 number) { return Records::issue(QStringLiteral("octo/app"), number); }

class RepositoriesTest : public ::testing::Test {
protected:
    static Defaults& defaults() { return Defaults::shared(); }

    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Repositories& repos = model.repositories();
};

TEST_F(RepositoriesTest, SelectedRepoAndRecentReposAreStoredOnEveryWrite)
{
    repos.setRecentRepos({QStringLiteral("octo/app"), QStringLiteral("octo/lib")});
    EXPECT_EQ(defaults().stringList(QStringLiteral("recentRepos")),
        QStringList({QStringLiteral("octo/app"), QStringLiteral("octo/lib")}));

    repos.setSelectedRepo(QStringLiteral("octo/app"));
    EXPECT_EQ(defaults().string(QStringLiteral("repo")), QStringLiteral("octo/app"));
    // The key is removed behind the model's back. Setting the same name again must bring it back,
    // so the setter may not skip the write when its value is unchanged.
    defaults().remove(QStringLiteral("repo"));
    repos.setSelectedRepo(QStringLiteral("octo/app"));
    EXPECT_EQ(defaults().string(QStringLiteral("repo")), QStringLiteral("octo/app"));
    repos.setSelectedRepo(std::nullopt);
    // No selection means no key, rather than an empty text under it.
    EXPECT_FALSE(defaults().contains(QStringLiteral("repo")));
}

// Stands outside the fixture because the model needs a showcase list and the stored keys must be
// in place before it is built.
TEST(RepositoriesShowcaseTest, ShowcaseLeavesRepoKeysAloneButOtherObjectsStoreTheirs)
{
    Defaults::shared().set(QStringLiteral("repo"), QStringLiteral("mine/old"));
    // Cleared so that the later check can only find this key if the showcase model wrote it.
    Defaults::shared().remove(QStringLiteral("recentRepos"));
    ManualClock clock;
    AppModel model(AppModel::Setup{.clock = &clock, .showcase = QStringList{QStringLiteral("octo/app")}});
    ASSERT_TRUE(model.session().isShowcase());

    model.repositories().setSelectedRepo(QStringLiteral("octo/app"));
    model.repositories().setRecentRepos({QStringLiteral("octo/app")});
    model.navigation().setShowMissionPanel(false);
    model.missions().setAgentID(QStringLiteral("aider"));

    EXPECT_EQ(Defaults::shared().string(QStringLiteral("repo")), QStringLiteral("mine/old"));
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("recentRepos")));
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("missionPanel")), QJsonValue(false));
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("missionAgent")), QStringLiteral("aider"));
    // The selection still changes in memory; only the write is held back.
    EXPECT_EQ(model.repositories().selectedRepo(), QStringLiteral("octo/app"));
}

TEST_F(RepositoriesTest, EqualConversationsStayQuietButAreStillStored)
{
    // One signal reports a difference, the other each write. The first call turns an empty list
    // into one item and raises both; the second brings an equal list and raises only the stored
    // one, which gives 1 and 2.
    QSignalSpy changed(&repos, &Repositories::conversationsChanged);
    QSignalSpy stored(&repos, &Repositories::conversationsStored);
    repos.setConversations({conversation(1)});
    repos.setConversations({conversation(1)});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored.count(), 2);
}

} // namespace repositories_test
} // namespace
