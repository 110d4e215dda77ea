/*
 * Checks when a reply draft counts as empty and how stored drafts are read back from JSON. The
 * fixture keeps its file in a temporary folder: a test puts raw bytes there, calls loadReplyDrafts
 * on the path and compares the resulting map, keyed by strings such as octo/app#7. Loading is all
 * or nothing and leaves the file as it was.
 */
#include "inbox/reply_draft.h"
#include "support/records.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace reply_draft_test {

// The id, line and body repeat values in the JSON below. Drafts are compared whole, so the two
// must change together.
PendingComment comment(std::optional<int> startLine)
{
    PendingComment c = Records::pendingComment(startLine);
    c.id = QUuid(QStringLiteral("{6f1c0c1e-2b7d-4d3a-9a55-3d7a0e1f2b4c}"));
    c.line = 12;
    c.body = QStringLiteral("Rename this");
    return c;
}

TEST(ReplyDraftTest, EmptyOnlyWithABlankReplyAndNoComments)
{
    EXPECT_TRUE((ReplyDraft{}).isEmpty());
    EXPECT_TRUE((ReplyDraft{QStringLiteral(" \n\t \n"), {}}).isEmpty());
    EXPECT_FALSE((ReplyDraft{QStringLiteral(" \n"), {comment(std::nullopt)}}).isEmpty());
    EXPECT_FALSE((ReplyDraft{QStringLiteral("  ok "), {}}).isEmpty());
}

class DraftsFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Declared after folder, since its initialiser reads the folder's path.
    QString path = draftsFilePath(folder.path());

    void write(const QByteArray& content)
    {
        QFile file(path);
        // WriteOnly truncates, so each write replaces the former content; the file is closed as it
        // leaves scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray onDisk() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(DraftsFileTest, ReadsEveryDraftWithItsComments)
{
    // The ids are uppercase and without braces, yet equal the one in comment() because QUuid
    // compares values, not text. An absent startLine reads as nullopt.
    write(R"({"octo/app#7": {"reply": "  Thanks!\n", "pending": [
                {"id": "6F1C0C1E-2B7D-4D3A-9A55-3D7A0E1F2B4C", "path": "src/app.cpp", "line": 12,
                 "side": "RIGHT", "body": "Rename this", "startLine": 10}]},
              "octo/lib#1": {"reply": "", "pending": [
                {"id": "6F1C0C1E-2B7D-4D3A-9A55-3D7A0E1F2B4C", "path": "src/app.cpp", "line": 12,
                 "side": "RIGHT", "body": "Rename this"}]}})");
    const ReplyDrafts drafts = loadReplyDrafts(path);
    ASSERT_EQ(drafts.size(), 2);
    EXPECT_EQ(drafts.value(QStringLiteral("octo/app#7")), (ReplyDraft{QStringLiteral("  Thanks!\n"), {comment(10)}}));
    EXPECT_EQ(drafts.value(QStringLiteral("octo/lib#1")), (ReplyDraft{QString(), {comment(std::nullopt)}}));
}

TEST_F(DraftsFileTest, AnythingUnreadableGivesNoDraftsAndStaysOnDisk)
{
    EXPECT_TRUE(loadReplyDrafts(path).isEmpty()); // missing

    // In the last case octo/app#7 is valid, but the numeric reply of octo/app#8 discards the whole
    // map.
    const QByteArray unreadable[] = {
        "{not json",
        "[]",
        R"({"octo/app#7": {"reply": "hi"}})", // "pending" is required
        R"({"octo/app#7": {"reply": "hi", "pending": []}, "octo/app#8": {"reply": 3, "pending": []}})",
    };
    for (const QByteArray& content : unreadable) {
        write(content);
        EXPECT_TRUE(loadReplyDrafts(path).isEmpty()) << content.constData();
        EXPECT_EQ(onDisk(), content);
    }
}

} // namespace reply_draft_test
} // namespace
