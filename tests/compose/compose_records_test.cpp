#include "compose/gh_pull_compare.h"
#include "compose/label_color.h"
#include "compose/recent_push_reply.h"
#include "compose/thread_autofill.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace compose_records_test {

struct ColourCase {
    const char* name;
    std::optional<QString> text;
    QColor colour;
};

class LabelColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(LabelColour, ReadsHexadecimalOrFallsBackToGrey)
{
    EXPECT_EQ(labelColor(GetParam().text), GetParam().colour);
}

const QColor grey(138, 138, 134);

INSTANTIATE_TEST_SUITE_P(Cases, LabelColour,
    ::testing::Values(ColourCase {"red", QStringLiteral("d73a4a"), QColor(215, 58, 74)},
        ColourCase {"upperWhite", QStringLiteral("FFFFFF"), QColor(255, 255, 255)},
        ColourCase {"shortIsANumber", QStringLiteral("fff"), QColor(0, 15, 255)},
        ColourCase {"highBitsIgnored", QStringLiteral("ff112233"), QColor(0x11, 0x22, 0x33)},
        ColourCase {"plusSign", QStringLiteral("+d73a4a"), QColor(215, 58, 74)},
        ColourCase {"numberSign", QStringLiteral("#d73a4a"), grey}, ColourCase {"empty", QString(), grey},
        ColourCase {"absent", std::nullopt, grey}, ColourCase {"notHex", QStringLiteral("zz0000"), grey},
        ColourCase {"tooBig", QStringLiteral("100000000"), grey}, ColourCase {"prefix", QStringLiteral("0xfff"), grey},
        ColourCase {"blank", QStringLiteral(" fff"), grey},
        ColourCase {"largest", QStringLiteral("ffffffff"), QColor(255, 255, 255)},
        ColourCase {"leadingZerosAreNotSignificant", QStringLiteral("0000d73a4a"), QColor(215, 58, 74)},
        ColourCase {"minusZero", QStringLiteral("-0"), QColor(0, 0, 0)},
        ColourCase {"negative", QStringLiteral("-1"), grey}, ColourCase {"signAlone", QStringLiteral("+"), grey},
        ColourCase {"twoSigns", QStringLiteral("+-1"), grey}),
    [](const auto& info) { return std::string(info.param.name); });

GHPullCompare::C commit(const QString& message)
{
    GHPullCompare::C c;
    c.commit.message = message;
    return c;
}

TEST(ThreadAutofill, OneCommitGivesItsMessageSeveralTheBranchName)
{
    EXPECT_EQ(ThreadAutofill::from({commit(QStringLiteral("Fix the crash\n\n  Details here.\n\n"))}, QStringLiteral("x")),
        (ThreadAutofill {QStringLiteral("Fix the crash"), QStringLiteral("Details here.")}));
    EXPECT_EQ(ThreadAutofill::from({commit(QStringLiteral("One line"))}, QStringLiteral("x")),
        (ThreadAutofill {QStringLiteral("One line"), QString()}));
    EXPECT_EQ(ThreadAutofill::from({commit(QStringLiteral("first\nmore")), commit(QStringLiteral("second"))},
                  QStringLiteral("feature/fix-the_crash")),
        (ThreadAutofill {QStringLiteral("Fix the crash"), QStringLiteral("- first\n- second")}));
    EXPECT_EQ(ThreadAutofill::from({}, QStringLiteral("trailing/")), (ThreadAutofill {QStringLiteral("Trailing"), QString()}));
    EXPECT_EQ(ThreadAutofill::from({}, QStringLiteral("/")), (ThreadAutofill {QStringLiteral("/"), QString()}));
}

TEST(ComposeReplies, CompareKeepsAbsentFilesApartAndNeedsCommits)
{
    const auto compare = decodeJson<GHPullCompare>(R"({"total_commits": 1, "commits": [{"commit": {"message": "m"}}]})");
    EXPECT_EQ(compare.totalCommits, 1);
    EXPECT_FALSE(compare.files);
    EXPECT_EQ(decodeJson<GHPullCompare>(R"({"total_commits": 0, "commits": [], "files": []})").files->size(), 0);
    EXPECT_THROW(decodeJson<GHPullCompare>(R"({"total_commits": 1})"), JsonDecodingError);
}

TEST(ComposeReplies, RecentPushReplyReadsNullsAndNeedsTheCount)
{
    const auto reply = decodeJson<RecentPushReply>(
        R"({"repository": {"refs": {"nodes": [{"name": "a", "target": {"oid": "1", "author": {"user": null}},
            "associatedPullRequests": {"totalCount": 0}}, {"name": "tag", "target": {},
            "associatedPullRequests": {"totalCount": 0}}]}}})",
        JsonKeys::fieldNames);
    ASSERT_TRUE(reply.repository);
    ASSERT_TRUE(reply.repository->refs);
    ASSERT_EQ(reply.repository->refs->nodes.size(), 2);
    EXPECT_FALSE(reply.repository->refs->nodes[0].target->author->user);
    EXPECT_FALSE(reply.repository->refs->nodes[1].target->oid);
    EXPECT_FALSE(decodeJson<RecentPushReply>(R"({"repository": null})", JsonKeys::fieldNames).repository);
    EXPECT_THROW(decodeJson<RecentPushReply>(R"({"repository": {"refs": {"nodes": [{"name": "a"}]}}})", JsonKeys::fieldNames),
        JsonDecodingError);
}

} // namespace compose_records_test
} // namespace
