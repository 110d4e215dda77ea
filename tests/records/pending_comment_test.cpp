/*
 * Covers the stored form of a pending review comment: toJson() writes it, fromJson() reads it back
 * or throws JsonDecodingError, and equality and hashing include its id. Most values come from the
 * shared pendingComment() fixture, whose optional argument sets the start line. Hand-written JSON
 * goes through stored() to try input that toJson() would not write.
 */
#include "records/pending_comment.h"
#include "support/records.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace pending_comment_test {

using Records::pendingComment;

// Text that does not parse gives an empty object here, not an error, so a typo in a sample would
// look like absent fields.
QJsonObject stored(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(PendingCommentTest, OneLineCommentIsWrittenWithoutStartLineAndReadsBackEqual)
{
    const PendingComment c = pendingComment();
    const QJsonObject json = c.toJson().toObject();
    EXPECT_FALSE(json.contains(QStringLiteral("startLine")));
    EXPECT_EQ(json.keys(), QStringList({"body", "id", "line", "path", "side"}));
    // QUuid prints lower case, while the stored id is upper case and without braces.
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), c.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(PendingComment::fromJson(json), c);
}

TEST(PendingCommentTest, RangesAreKeptAsTheyAreEvenWhenBackwards)
{
    // The start line is written and read as given; nothing is swapped, dropped or merged with the
    // line.
    for (int start : {10, 42, 50}) {
        const PendingComment c = pendingComment(start);
        EXPECT_EQ(c.toJson().toObject().value(QStringLiteral("startLine")).toInt(), start);
        EXPECT_EQ(PendingComment::fromJson(c.toJson()), c);
    }
}

TEST(PendingCommentTest, ReadsNullStartLineAsAbsentAndIgnoresExtraKeys)
{
    // The id is given in lower case and compared with an upper-case one: a QUuid holds the value,
    // not the spelling.
    const PendingComment c = PendingComment::fromJson(stored(R"({"id":"6f1c2a0e-3b9d-4c1e-9a55-0d2f7e8b1c34",
        "path":"a.txt","line":3,"side":"LEFT","body":"x","startLine":null,"extra":true})"));
    EXPECT_EQ(c.id, QUuid::fromString(QStringLiteral("6F1C2A0E-3B9D-4C1E-9A55-0D2F7E8B1C34")));
    EXPECT_EQ(c.side, QStringLiteral("LEFT"));
    EXPECT_FALSE(c.startLine);
}

TEST(PendingCommentTest, MissingOrMistypedFieldsFailTheRead)
{
    // Each sample has one thing wrong, in turn: no id, an id that is no UUID, no path, a line as
    // text, a fractional line, no side, no body, and a start line as text. The last shows that an
    // optional field may be absent or null but not of another type.
    const char* bad[] = {
        R"({"path":"a","line":1,"side":"LEFT","body":"x"})",
        R"({"id":"not-a-uuid","path":"a","line":1,"side":"LEFT","body":"x"})",
        R"({"id":"6f1c2a0e-3b9d-4c1e-9a55-0d2f7e8b1c34","line":1,"side":"LEFT","body":"x"})",
        R"({"id":"6f1c2a0e-3b9d-4c1e-9a55-0d2f7e8b1c34","path":"a","line":"1","side":"LEFT","body":"x"})",
        R"({"id":"6f1c2a0e-3b9d-4c1e-9a55-0d2f7e8b1c34","path":"a","line":1.5,"side":"LEFT","body":"x"})",
        R"({"id":"6f1c2a0e-3b9d-4c1e-9a55-0d2f7e8b1c34","path":"a","line":1,"body":"x"})",
        R"({"id":"6f1c2a0e-3b9d-4c1e-9a55-0d2f7e8b1c34","path":"a","line":1,"side":"LEFT"})",
        R"({"id":"6f1c2a0e-3b9d-4c1e-9a55-0d2f7e8b1c34","path":"a","line":1,"side":"LEFT","body":"x","startLine":"2"})",
    };
    for (const char* json : bad)
        EXPECT_THROW(PendingComment::fromJson(stored(json)), JsonDecodingError) << json;
    EXPECT_THROW(PendingComment::fromJson(QJsonValue(QStringLiteral("text"))), JsonDecodingError);
}

TEST(PendingCommentTest, IdentityTakesPartInEqualityAndHashing)
{
    const PendingComment a = pendingComment();
    PendingComment b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Two comments with the same text on the same line are still different when their ids differ.
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));

    // An absent start line hashes apart from every number.
    PendingComment zero = a;
    // Hashing an absent start as 0 would make these two collide.
    zero.startLine = 0;
    EXPECT_NE(qHash(a), qHash(zero));
}

TEST(PendingCommentTest, ListsInsideStoredRecordsUseTheSameKeys)
{
    const QList<PendingComment> list{pendingComment(), pendingComment(40)};
    const QJsonValue json = encodeJsonValue(list);
    EXPECT_TRUE(json.toArray().at(1).toObject().contains(QStringLiteral("startLine")));
    // The key stays "startLine" under both settings, so the caller's choice of key style does not
    // reach into a pending comment.
    EXPECT_EQ(decodeJsonValue<QList<PendingComment>>(json, JsonKeys::snakeCase), list);
    EXPECT_EQ(decodeJsonValue<QList<PendingComment>>(json, JsonKeys::fieldNames), list);
}

} // namespace pending_comment_test
} // namespace
