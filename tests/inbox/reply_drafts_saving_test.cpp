#include "model/app_model.h"
#include "model/fresh_stored_state.h"
#include "support/manual_clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

ReplyDrafts draftsTyped(int letters)
{
    return {{QStringLiteral("octo/app#7"), ReplyDraft {QString(letters, u'a'), {}}}};
}

class ReplyDraftsSavingTest : public ::testing::Test {
protected:
    ReplyDraftsSavingTest() { QDir(QFileInfo(draftsFilePath()).path()).removeRecursively(); }

    bool written()
    {
        model.fileWriter().flush();
        return QFileInfo::exists(draftsFilePath());
    }

    FreshStoredState fresh;
    ManualClock clock;
    AppModel model {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};
    Inbox& inbox = model.inbox();
};

TEST_F(ReplyDraftsSavingTest, ABurstOfChangesIsWrittenOnce0Point6SecondsAfterTheLast)
{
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
    EXPECT_EQ(loadReplyDrafts(draftsFilePath()), draftsTyped(3));

    QFile::remove(draftsFilePath());
    clock.advance(600);
    EXPECT_FALSE(written()) << "the save that was pending ran at shut-down and only then";
}

}
