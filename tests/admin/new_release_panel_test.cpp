/*
 * Pins the text rules of the new release form through calls on NewReleasePanel itself, so no panel
 * is built. One table feeds in an earlier tag and expects the next tag or nothing, another expects
 * a typed tag to be accepted or refused, and the last test checks the button caption while idle
 * and while busy. The tests share no state and can run in any order.
 */
#include "admin/new_release_panel.h"

#include <gtest/gtest.h>

namespace {

// An empty next means no suggestion at all, which compares unequal to a suggestion of empty text.
struct Suggestion {
    const char* previous;
    std::optional<QString> next;
};

TEST(NewReleaseSuggestion, RaisesTheLastNumberOrTheVersionsMinorOrPatch)
{
    // Parts count as whole numbers, not decimals: "1.9" becomes "1.10", not "2.0". The raised
    // number is written without padding, so "rel-007" gives "rel-8", while the 09 of "2024-05-09"
    // reaches 10 and keeps its width by chance.
    const QList<Suggestion> cases{
        {"v1.2.3", QStringLiteral("v1.2.4")},
        {"1.9", QStringLiteral("1.10")},
        {"v2.0", QStringLiteral("v2.1")},
        {"1.2", QStringLiteral("1.3")},
        {"build-7", QStringLiteral("build-8")},
        {"v1.2.3-rc.1", QStringLiteral("v1.2.3-rc.2")},
        {"2024-05-09", QStringLiteral("2024-05-10")},
        {"rel-007", QStringLiteral("rel-8")},
        // Only a name with "-" raises after a point; the version form wants v and two or three numbers.
        {"release.5", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"V1.2.3", std::nullopt},
        {"v1.2.3-beta", std::nullopt},
        {"", std::nullopt},
        // Numbers at and past 64 bits give nothing rather than wrapping.
        {"v1.2.9223372036854775806", QStringLiteral("v1.2.9223372036854775807")},
        {"v1.2.9223372036854775807", std::nullopt},
        {"build-99999999999999999999999", std::nullopt},
        {"v1.99999999999999999999", std::nullopt},
        // Digits of other scripts aren't numbers here.
        {"build-\u0663", std::nullopt},
    };
    for (const Suggestion& c : cases)
        EXPECT_EQ(NewReleasePanel::suggestTag(QString::fromUtf8(c.previous)), c.next) << c.previous;
}

TEST(NewReleaseTagName, FollowsGitsRulesOnTheTrimmedText)
{
    // Trimming takes blanks and tabs at the ends but not line breaks, so "  v1.0\t" passes while
    // "v1\n" fails.
    const QList<std::pair<const char*, bool>> cases{
        {"v1.0", true},
        {"  v1.0\t", true},
        {"release/1.0", true},
        {"v1.0+x", true},
        {"v1.0@{x}", true},
        {"версия-1", true},
        {"", false},
        {"   ", false},
        {"v1..0", false},
        {"-v1", false},
        {"v1.", false},
        {"v 1", false},
        {"v1~1", false},
        {"v1^", false},
        {"a:b", false},
        {"what?", false},
        {"v*", false},
        {"v[1]", false},
        {"a\\b", false},
        {"a\tb", false},
        {"v1\n", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(NewReleasePanel::isTagName(QString::fromUtf8(text)), valid) << text;
}

TEST(NewReleasePublishLabel, NamesTheShortTagOrTheDraftOrTheWork)
{
    using Kind = NewReleasePanel::Kind;
    EXPECT_EQ(NewReleasePanel::publishLabel(QStringLiteral(" v2.0 "), Kind::release, false),
        QStringLiteral("Publish v2.0 →"));
    EXPECT_EQ(NewReleasePanel::publishLabel(QString(), Kind::prerelease, false), QStringLiteral("Publish release →"));
    // Sixteen characters still fit whole. The seventeenth in the next case shortens the tag to its
    // first nine, an ellipsis and its last six, sixteen again.
    EXPECT_EQ(NewReleasePanel::publishLabel(QStringLiteral("abcdefghijklmnop"), Kind::release, false),
        QStringLiteral("Publish abcdefghijklmnop →"));
    EXPECT_EQ(NewReleasePanel::publishLabel(QStringLiteral("abcdefghijklmnopq"), Kind::release, false),
        QStringLiteral("Publish abcdefghi…lmnopq →"));
    EXPECT_EQ(
        NewReleasePanel::publishLabel(QStringLiteral("v2.0"), Kind::draft, false), QStringLiteral("Save draft →"));
    // Once work is under way the tag no longer shows, and the kind only picks the verb.
    EXPECT_EQ(NewReleasePanel::publishLabel(QStringLiteral("v2.0"), Kind::draft, true), QStringLiteral("Saving…"));
    EXPECT_EQ(
        NewReleasePanel::publishLabel(QStringLiteral("v2.0"), Kind::prerelease, true), QStringLiteral("Publishing…"));
}

} // namespace
