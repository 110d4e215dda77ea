/*
 * Changes the inbox's drafts on a manual clock and looks at the drafts file to see when a save
 * happens. A change schedules a save 600 ms ahead, a further change pushes it back, and shutting
 * the model down runs a pending save at once. setDrafts replaces the whole map without comparing,
 * while setDraft edits one key and skips an unchanged draft. Tests remove the file between steps,
 * so that finding it again shows a new save.
 */
#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "support/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace reply_drafts_saving_test {

ReplyDrafts draftsTyped(int letters)
{
    return {{QStringLiteral("octo/app#7"), ReplyDraft{QString(letters, u'a'), {}}}};
}

class ReplyDraftsSavingTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the model already exists when the folder goes.
    ReplyDraftsSavingTest() { QDir(QFileInfo(draftsFilePath()).path()).removeRecursively(); }

    bool written()
    {
        // Completes writes already handed to the writer. It doesn't bring forward a save still
        // waiting on the clock, so the checks before 600 ms can be false.
        model.fileWriter().flush();
        return QFileInfo::exists(draftsFilePath());
    }

    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Inbox& inbox = model.inbox();
};

TEST_F(ReplyDraftsSavingTest, ABurstOfChangesIsWrittenOnce0Point6SecondsAfterTheLast)
{
    // Changes come at 0, 500 and so on up to 4500 ms, each inside the delay of the one before. The
    // loop ends at 5000, so 99 more makes 599 ms since the last change and 1 more makes 600.
    for (int letters = 1; letters <= 10; ++letters) {
        inbox.setDrafts(draftsTyped(letters));
        clock.advance(500);
    }
    EXPECT_FALSE(written());
    clock.advance(99);
    EXPECT_FALSE(written());
    clock.advance(1);
    ASSERT_TRUE(written()) << "the folder is made for the first save";
    EXPECT_EQ(loadReplyDrafts(draftsFilePath()), draftsTyped(10));

    // An equal write still saves the whole map again.
    QFile::remove(draftsFilePath());
    inbox.setDrafts(draftsTyped(10));
    clock.advance(600);
    EXPECT_TRUE(written());
}

TEST_F(ReplyDraftsSavingTest, APendingSaveIsWrittenAtShutDownAndNothingElse)
{
    model.shutDown();
    EXPECT_FALSE(QFileInfo::exists(draftsFilePath())) << "nothing pending, nothing written";

    inbox.setDrafts(draftsTyped(3));
    model.shutDown();
    // Read without written(), whose flush would hide a shut-down that left the write queued.
    EXPECT_EQ(loadReplyDrafts(draftsFilePath()), draftsTyped(3));

    QFile::remove(draftsFilePath());
    clock.advance(600);
    EXPECT_FALSE(written()) << "the save that was pending ran at shut-down and only then";
}

TEST_F(ReplyDraftsSavingTest, SetDraftRecordsOnlyChangesAndNeverAnEmptyDraft)
{
    const QString key = QStringLiteral("octo/app#7");
    const Conversation seven = Records::pull(QStringLiteral("octo/app"), 7);
    int changes = 0;
    QObject::connect(&inbox, &Inbox::draftsChanged, [&changes] { ++changes; });

    inbox.setDraft(QStringLiteral("  thanks\n"), {}, key);
    EXPECT_TRUE(inbox.hasDraft(seven));
    EXPECT_EQ(inbox.draft(seven)->reply, QStringLiteral("  thanks\n")) << "kept as typed";
    clock.advance(600);
    ASSERT_TRUE(written());

    // The same text again schedules nothing.
    QFile::remove(draftsFilePath());
    inbox.setDraft(QStringLiteral("  thanks\n"), {}, key);
    clock.advance(600);
    EXPECT_FALSE(written());
    EXPECT_EQ(changes, 1);

    // Blank without comments removes the entry; with a comment it stays.
    inbox.setDraft(QStringLiteral(" \n\t"), {}, key);
    EXPECT_FALSE(inbox.hasDraft(seven));
    EXPECT_EQ(inbox.draft(seven), std::nullopt);
    const PendingComment comment = Records::pendingComment();
    inbox.setDraft(QStringLiteral(" \n"), {comment}, key);
    EXPECT_EQ(inbox.draft(seven), (ReplyDraft{QStringLiteral(" \n"), {comment}}));

    // Clearing a draft that never existed still writes the map.
    clock.advance(600);
    // The save from the two calls above has come due by now; left pending, it would make the last
    // check pass whatever the next call does.
    QFile::remove(draftsFilePath());
    inbox.setDraft(QString(), {}, QStringLiteral("octo/app#99"));
    clock.advance(600);
    EXPECT_TRUE(written());
}

} // namespace reply_drafts_saving_test
} // namespace
