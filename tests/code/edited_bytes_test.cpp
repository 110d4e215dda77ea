// The bytes an edit commits: the file's byte-order mark, its line breaks and
// its final newline (or none) kept; only the lines the edit touched differ.

#include "code/edited_bytes.h"

#include <gtest/gtest.h>

namespace {
namespace edited_bytes_test {

TEST(EditedBytes, KeepsTheFilesMarksOnEveryLineTheEditLeftAlone)
{
    struct Case {
        const char* name;
        QByteArray original;
        QString edited;
        QByteArray committed;
    };
    const Case cases[] = {
        {"LF file, one line changed", "one\ntwo\nthree\n", "one\ntwo!\nthree\n", "one\ntwo!\nthree\n"},
        {"CR LF file, one line changed", "one\r\ntwo\r\nthree\r\n", "one\ntwo!\nthree\n", "one\r\ntwo!\r\nthree\r\n"},
        {"mixed: the odd line kept, a changed one takes the dominant break", "a\r\nb\nc\r\nd\r\n", "a\nb\nC\nd\n",
            "a\r\nb\nC\r\nd\r\n"},
        {"mixed: a changed odd line takes the dominant break", "a\r\nb\nc\r\n", "a\nB\nc\n", "a\r\nB\r\nc\r\n"},
        {"an old Mac break kept", "a\rb\r\nc\r\nd\r\n", "a\nb\nc\nD\n", "a\rb\r\nc\r\nD\r\n"},
        {"a byte-order mark kept", "\xEF\xBB\xBFtitle\r\nbody\r\n", "title\nbody!\n", "\xEF\xBB\xBFtitle\r\nbody!\r\n"},
        {"no final newline stays without", "a\r\nb", "a\nB", "a\r\nB"},
        {"a final newline added", "a\r\nb", "a\nb\n", "a\r\nb\r\n"},
        {"a final newline removed", "a\r\nb\r\n", "a\nb", "a\r\nb"},
        {"a line added", "a\r\nb\r\n", "a\nnew\nb\n", "a\r\nnew\r\nb\r\n"},
        {"a line added after a last line without newline", "a\r\nb", "a\nb\nc", "a\r\nb\r\nc"},
        {"a line deleted", "a\r\nb\nc\r\nd\r\n", "a\nc\nd\n", "a\r\nc\r\nd\r\n"},
        {"two edits apart keep the lines between", "1\r\n2\n3\r\n4\n5\r\n6\r\n7\r\n", "1\nX\n3\n4\nY\n6\n7\n",
            "1\r\nX\r\n3\r\n4\nY\r\n6\r\n7\r\n"},
        {"a tie of breaks takes LF", "a\r\nb\n", "a\nb\nc\n", "a\r\nb\nc\n"},
        {"an empty file takes LF", "", "a\nb\n", "a\nb\n"},
        {"everything removed",
            "\xEF\xBB\xBF"
            "a\r\n",
            "", "\xEF\xBB\xBF"},
        {"beyond ASCII", "Grüße\r\n世界\r\n", "Grüße!\n世界\n", "Grüße!\r\n世界\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editedBytes(c.original, c.edited), c.committed);
    }
}

TEST(EditedBytes, AnUntouchedTextGivesBackTheFileByteForByte)
{
    const QByteArray files[] = {
        "\xEF\xBB\xBF"
        "a\r\nb\nc\rd\xE2\x80\xA8"
        "e\r\n\r\n",
        "\xEF\xBB\xBF\xEF\xBB\xBFtwo marks\n",
        "no newline at all",
        "\r\n\r\n\n",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        const std::optional<QString> text = editableText(file);
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->contains(u'\r'));
        EXPECT_EQ(editedBytes(file, *text), file);
    }
}

TEST(EditableText, DropsTheMarkAndBreaksEveryLineWithALineFeed)
{
    EXPECT_EQ(editableText("\xEF\xBB\xBFone\r\ntwo\rthree\nfour"), QStringLiteral("one\ntwo\nthree\nfour"));
    EXPECT_EQ(editableText("\xEF\xBB\xBF\xEF\xBB\xBFx"), QStringLiteral("\uFEFFx"));
    EXPECT_EQ(editableText(""), QString());
    EXPECT_EQ(editableText("caf\xE9\n"), std::nullopt);
}

} // namespace edited_bytes_test
} // namespace
