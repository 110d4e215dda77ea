/*
 * Covers the two steps that lead from GitHub's emoji list to text, neither of which needs the
 * network. characters() reads the characters out of the picture addresses, giving a map from name
 * to character, and replace() uses such a map to swap :name: codes in a text.
 */
#include "markdown/emoji_codes.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace emoji_codes_test {

const QString base = QStringLiteral("https://github.githubassets.com/images/icons/emoji/");

TEST(EmojiCharacters, KeepsEveryCodePointOfUnicodePicturesAndDropsTheRest)
{
    // A picture outside unicode/ is dropped, and so is one whose name has upper-case hex digits.
    // In the others an impossible part is skipped and the rest kept: d83c is a surrogate and
    // 110000 lies past U+10FFFF, so those two rows keep 1f389 and 2764. 1000000000 is 16 to the
    // 9th, too big for 32 bits, and must not wrap round to a valid character.
    const QMap<QString, QString> reply{
        {QStringLiteral("tada"), base + QStringLiteral("unicode/1f389.png?v8")},
        {QStringLiteral("us"), base + QStringLiteral("unicode/1f1fa-1f1f8.png?v8")},
        {QStringLiteral("family"), base + QStringLiteral("unicode/1f468-200d-1f469-200d-1f467.png")},
        {QStringLiteral("octocat"), base + QStringLiteral("octocat.png?v8")},
        {QStringLiteral("upper"), base + QStringLiteral("unicode/1F389.png")},
        {QStringLiteral("surrogate"), base + QStringLiteral("unicode/d83c-1f389.png")},
        {QStringLiteral("beyond"), base + QStringLiteral("unicode/110000-2764.png")},
        {QStringLiteral("huge"), base + QStringLiteral("unicode/1000000000.png")},
        {QStringLiteral("dashes"), base + QStringLiteral("unicode/--.png")},
    };
    const QMap<QString, QString> map = EmojiCodes::characters(reply);

    EXPECT_EQ(map.value("tada"), QString::fromUcs4(U"\U0001F389"));
    EXPECT_EQ(map.value("us"), QString::fromUcs4(U"\U0001F1FA\U0001F1F8"));
    EXPECT_EQ(map.value("family"), QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"));
    EXPECT_EQ(map.value("surrogate"), QString::fromUcs4(U"\U0001F389"));
    EXPECT_EQ(map.value("beyond"), QString::fromUcs4(U"\u2764"));
    // value() gives an empty string for a missing name, so the list of keys is what proves the
    // drops. QMap returns its keys sorted.
    EXPECT_EQ(map.keys(), QStringList({"beyond", "family", "surrogate", "tada", "us"}));
}

TEST(EmojiReplace, ReplacesKnownCodesOutsideCodeSpans)
{
    const QString tada = QStringLiteral("\U0001F389");
    const QMap<QString, QString> map{{QStringLiteral("tada"), tada}};
    // Backticks must pair up by length to make a code span, and a lone one leaves the text after
    // it unchanged. In ":x:tada:" the unknown :x: uses up the middle colon, so tada has no opening
    // colon left.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("Done :tada:"), QStringLiteral("Done ") + tada},
        {QStringLiteral("`:tada:` :tada:"), QStringLiteral("`:tada:` ") + tada},
        {QStringLiteral("a ` b :tada:"), QStringLiteral("a ` b :tada:")},
        {QStringLiteral("x ``y`` :tada:"), QStringLiteral("x ``y`` ") + tada},
        {QStringLiteral(":Tada: :nosuchcode:"), QStringLiteral(":Tada: :nosuchcode:")},
        {QStringLiteral("At 10:30:45"), QStringLiteral("At 10:30:45")},
        {QStringLiteral(":tada::tada:"), tada + tada},
        {QStringLiteral(":x:tada:"), QStringLiteral(":x:tada:")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(EmojiCodes::replace(text, map), expected) << text.toStdString();
    // An empty map, as before the list has loaded, returns the text unchanged.
    EXPECT_EQ(EmojiCodes::replace(QStringLiteral("Done :tada:"), {}), QStringLiteral("Done :tada:"));
}

} // namespace emoji_codes_test
} // namespace
