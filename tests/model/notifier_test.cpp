/*
 * Checks which threads the shared Notifier passes to its posting hook. The first look only records
 * what is there; later ones post the unread threads not seen unread before. The fixture replaces
 * the hook and collects the ids of each post.
 */
#include "system/notifier.h"

#include <gtest/gtest.h>

namespace {

GHNotification thread(const QString& id, bool unread)
{
    GHNotification made;
    made.id = id;
    made.unread = unread;
    return made;
}

class NotifierTest : public ::testing::Test {
protected:
    NotifierTest()
    {
        // The notifier is shared by the whole process, so what an earlier test showed it has to be
        // forgotten.
        notifier.forgetForTesting();
        notifier.postThreads = [this](const QList<GHNotification>& threads) {
            QStringList ids;
            for (const GHNotification& t : threads)
                ids.append(t.id);
            posted.append(ids);
        };
    }
    // The hook captures this fixture, which the shared notifier outlives.
    ~NotifierTest() override { notifier.postThreads = nullptr; }

    Notifier& notifier = Notifier::shared();
    QList<QStringList> posted;
};

TEST_F(NotifierTest, TheFirstLookRecordsAndLaterOnesPostOnlyUnreadThreadsNotSeenBefore)
{
    notifier.notifyNew({thread("a", true), thread("r", false)});
    EXPECT_TRUE(posted.isEmpty());

    notifier.notifyNew({thread("a", true), thread("b", true), thread("r", true), thread("c", false)});
    EXPECT_EQ(posted, QList<QStringList>({{"b", "r"}})); // "r" is news once unread

    notifier.notifyNew({thread("a", true), thread("b", true)});
    notifier.notifyNew({});
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(NotifierTest, WithoutAHookNothingIsPostedButThreadsAreStillSeen)
{
    notifier.postThreads = nullptr;
    notifier.notifyNew({});
    notifier.notifyNew({thread("a", true)});
    notifier.postThreads = [this](const QList<GHNotification>&) { posted.append(QStringList {}); };
    // Seen while no hook was set, so "a" isn't news once there is one.
    notifier.notifyNew({thread("a", true)});
    EXPECT_TRUE(posted.isEmpty());
}

}
