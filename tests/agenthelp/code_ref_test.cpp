/*
 * Decodes GitHub's JSON for an issue or pull request into a CodeRef and checks what a row shows
 * for it. The table test follows one path: JSON to CodeRef, CodeRef to its standing, standing to
 * glyph and word, and number and kind to the link inside the app. The last test covers replies
 * that must be refused with JsonDecodingError and the odd values that are let through.
 */
#include "agenthelp/code_ref.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_ref_test {

// Throws JsonDecodingError when the reply doesn't fit, which the last test relies on.
CodeRef decoded(const char* json) { return decodeJson<CodeRef>(QByteArray(json)); }

struct StateCase {
    const char* name;
    const char* json;
    QString glyph;
    QString word;
    QString link;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class CodeRefStates : public ::testing::TestWithParam<StateCase> { };

TEST_P(CodeRefStates, GiveTheRowsGlyphWordAndLink)
{
    const StateCase& c = GetParam();
    const CodeRef ref = decoded(c.json);
    EXPECT_EQ(CodeRef::glyph(ref.standing()), c.glyph);
    EXPECT_EQ(CodeRef::word(ref.standing()), c.word);
    // An absent link turns into an empty string here, so it fails the comparison instead of ending
    // the test run.
    EXPECT_EQ(ref.appLink(QStringLiteral("octo/site")).value_or(QUrl()).toString(), c.link);
}

// The first rows fix which fact wins: merged beats closed, closed beats draft, and draft beats
// open. The `pull_request` key decides between pulls and issues by being there, even as an empty
// object, and a `merged_at` of null is not a merge.
const StateCase states[]{
    {"a merged pull request",
        R"({"number": 42, "title": "t", "state": "closed", "draft": false,
            "pull_request": {"merged_at": "2026-01-02T00:00:00Z"}})",
        QStringLiteral("✓"), QStringLiteral("merged"), QStringLiteral("quillmore://octo/site/pulls/42")},
    {"a closed draft", R"({"number": 3, "title": "t", "state": "closed", "draft": true, "pull_request": {}})",
        QStringLiteral("×"), QStringLiteral("closed"), QStringLiteral("quillmore://octo/site/pulls/3")},
    {"an open draft",
        R"({"number": 3, "title": "t", "state": "open", "draft": true, "pull_request": {"merged_at": null}})",
        QStringLiteral("○"), QStringLiteral("draft"), QStringLiteral("quillmore://octo/site/pulls/3")},
    {"an open pull request", R"({"number": 5, "title": "t", "state": "open", "pull_request": {}})", QStringLiteral("●"),
        QStringLiteral("open pull request"), QStringLiteral("quillmore://octo/site/pulls/5")},
    {"an open issue", R"({"number": 9, "title": "t", "state": "open", "labels": []})", QStringLiteral("●"),
        QStringLiteral("open issue"), QStringLiteral("quillmore://octo/site/issues/9")},
    {"a closed issue", R"({"number": 9, "title": "t", "state": "closed"})", QStringLiteral("×"),
        QStringLiteral("closed"), QStringLiteral("quillmore://octo/site/issues/9")},
    {"a state in capitals is not closed", R"({"number": 9, "title": "t", "state": "CLOSED"})", QStringLiteral("●"),
        QStringLiteral("open issue"), QStringLiteral("quillmore://octo/site/issues/9")},
};

INSTANTIATE_TEST_SUITE_P(References, CodeRefStates, ::testing::ValuesIn(states), CaseName());

// Types are not converted: the string "12" is no number, and a null title is as bad as none.
TEST(CodeRefDecoding, AMissingOrMistypedRequiredKeyFailsTheReply)
{
    EXPECT_THROW(decoded(R"({"title": "t", "state": "open"})"), JsonDecodingError);
    EXPECT_THROW(decoded(R"({"number": "12", "title": "t", "state": "open"})"), JsonDecodingError);
    EXPECT_THROW(decoded(R"({"number": 12, "title": null, "state": "open"})"), JsonDecodingError);
    // An optional key may be absent or null, but a value of the wrong type still fails the whole
    // reply.
    EXPECT_THROW(decoded(R"({"number": 12, "title": "t", "state": "open", "draft": "yes"})"), JsonDecodingError);
    // A null draft decodes to no value, not to false, and the number under `body` doesn't disturb
    // the decoding.
    EXPECT_EQ(
        decoded(R"({"number": 12, "title": "t", "state": "open", "draft": null, "body": 4})").draft, std::nullopt);
}

} // namespace code_ref_test
} // namespace
