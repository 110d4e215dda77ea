#include "system/notifier.h"

#include <QSignalSpy>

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
        QObject::connect(&notifier, &Notifier::newThreads, &notifier, [this](const QList<GHNotification>& threads) {
            QStringList ids;
            for (const GHNotification& t : threads)
                ids.append(t.id);
            posted.append(ids);
        });
    }

    Notifier notifier;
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

TEST_F(NotifierTest, ThreadsSeenWithNobodyListeningAreNotPostedLater)
{
    Notifier quiet;
    quiet.notifyNew({});
    quiet.notifyNew({thread("a", true)});
    QSignalSpy spy(&quiet, &Notifier::newThreads);
    quiet.notifyNew({thread("a", true)});
    EXPECT_EQ(spy.count(), 0);
}

}
