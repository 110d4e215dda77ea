/*
 * Feeds a notifier lists of threads and results of checks, and collects what its signals carry.
 * The thread tests call notifyNew several times on one object, because what counts as new depends
 * on the earlier calls. The checks test walks one notifier through combinations of two settings
 * and the user's presence. Signals arrive during the call, so expectations follow it without
 * waiting.
 */
#include "system/notifier.h"

#include "platform/defaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace notifier_test {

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
        // One list of ids goes in per emission, so the tests see how many batches came as well as
        // what was in them.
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
    // This look is the baseline: "a" is unread but isn't posted.
    notifier.notifyNew({thread("a", true), thread("r", false)});
    EXPECT_TRUE(posted.isEmpty());

    // "a" was unread in the baseline and "c" is read, so both stay out.
    notifier.notifyNew({thread("a", true), thread("b", true), thread("r", true), thread("c", false)});
    EXPECT_EQ(posted, QList<QStringList>({{"b", "r"}})); // "r" is news once unread

    notifier.notifyNew({thread("a", true), thread("b", true)});
    notifier.notifyNew({});
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(NotifierTest, ThreadsSeenWithNobodyListeningAreNotPostedLater)
{
    Notifier quiet;
    // The empty look goes first so that "a" comes at a later one, with no slot connected yet. The
    // spy is attached after that and must catch nothing.
    quiet.notifyNew({});
    quiet.notifyNew({thread("a", true)});
    QSignalSpy spy(&quiet, &Notifier::newThreads);
    quiet.notifyNew({thread("a", true)});
    EXPECT_EQ(spy.count(), 0);
}

// The checks notice passes the switches and the user's absence, or nothing.
TEST(NotifierChecksTest, PostsOnlyWithTheSwitchesOnAndTheUserAway)
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    // The callback holds this variable by reference, so one notifier sees the user come and go
    // between cases.
    bool active = false;
    Notifier notifier(defaults, [&] { return active; });
    QList<ChecksNotice> posted;
    QObject::connect(&notifier, &Notifier::checksFinished, &notifier,
                     [&](const ChecksNotice& notice) { posted.append(notice); });

    struct Case {
        const char* name;
        QJsonValue on;
        QJsonValue yours;
        bool active;
        bool posts;
    };
    const QList<Case> cases {
        {"master switch never set", QJsonValue::Undefined, QJsonValue::Undefined, false, false},
        {"master switch off", false, true, false, false},
        {"group absent counts as on", true, QJsonValue::Undefined, false, true},
        {"group switched off", true, false, false, false},
        {"user in the application", true, true, true, false},
        {"both on, user away", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, value] : {std::pair {QStringLiteral("notify.on"), c.on},
                                         std::pair {QStringLiteral("notify.yours"), c.yours}}) {
            // An undefined value stands for a key that was never set. Removing it also clears what
            // the case before stored.
            if (value.isUndefined())
                defaults.remove(key);
            else
                defaults.set(key, value);
        }
        active = c.active;
        posted.clear();
        notifier.checksFailed(QStringLiteral("octo/site"), 12, QStringLiteral("Fix the build"), true);
        EXPECT_EQ(posted.size(), c.posts ? 1 : 0);
    }

    // The last case left both switches on and the user away, which the two posts below rely on.
    posted.clear();
    notifier.checksFailed(QStringLiteral("octo/site"), 12, QStringLiteral("Fix the build"), false);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0], (ChecksNotice {.identifier = QStringLiteral("checks-octo/site#12"),
                             .title = QStringLiteral("Checks passed"),
                             .subtitle = QStringLiteral("octo/site #12"),
                             .body = QStringLiteral("Fix the build"),
                             .repo = QStringLiteral("octo/site"),
                             .number = 12}));
    notifier.checksFailed(QStringLiteral("octo/site"), 12, QStringLiteral("Fix the build"), true);
    EXPECT_EQ(posted.last().title, QStringLiteral("Checks failed"));
}

} // namespace notifier_test
} // namespace
