/*
 * Checks that splitShellWords cuts text into words by shell quoting rules without expanding
 * anything, and that singleQuoted is its inverse for one word.
 */
#include "process/shell_words.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_words_test {

TEST(ShellWordsTest, SplitsLikeAShellWithoutExpanding)
{
    // Quotes join their content to the text beside them, so ab''cd is one word, while '' standing
    // alone is an empty word. A backslash is literal within single quotes. At the end of the text
    // it is dropped, but it still begins a word: "a \" gives "a" and "", whereas "a\" gives just
    // "a".
    const struct {
        const char* text;
        QStringList words;
    } cases[] = {
        {"a \"b c\" d", {"a", "b c", "d"}},
        {"a\\ b", {"a b"}},
        {"ab''cd", {"abcd"}},
        {"'say \"hi\"'", {"say \"hi\""}},
        {"''", {""}},
        {"a '' b", {"a", "", "b"}},
        {"   \t ", {}},
        {"", {}},
        {"  --model   o3  ", {"--model", "o3"}},
        {"one\ntwo\r\nthree", {"one", "two", "three"}},
        {"--add-dir='/my docs'", {"--add-dir=/my docs"}},
        {"\"a\\\"b\"", {"a\"b"}},
        {"\"a\\\\b\"", {"a\\b"}},
        {"'a\\b'", {"a\\b"}},
        {"\"$HOME\" `x` *", {"$HOME", "`x`", "*"}},
        // Nothing is an error: an open quote or a trailing backslash ends the text.
        {"a 'b c", {"a", "b c"}},
        {"a \"b", {"a", "b"}},
        {"a \\", {"a", ""}},
        {"a\\", {"a"}},
        {"caf\u00e9 \U0001F600", {"caf\u00e9", "\U0001F600"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitShellWords(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(ShellWordsTest, SingleQuotedWordsSplitBackUnchanged)
{
    for (const char* word : {"plain", "two words", "it's", "'''", "", "a\"b\\c", "tab\there"}) {
        const QString w = QString::fromUtf8(word);
        EXPECT_EQ(splitShellWords(singleQuoted(w)), QStringList{w}) << word;
    }
    // A single quote can't be escaped inside single quotes, so the quoting is closed, an escaped
    // quote is added and the quoting is reopened.
    EXPECT_EQ(singleQuoted("it's"), QStringLiteral("'it'\\''s'"));
}

} // namespace shell_words_test
} // namespace
