/*
 * Checks how a line of inline Markdown becomes a list of styled runs, and when the text of a link
 * counts as naming a host. A table of cases passes each text through inlineMarkdown with a
 * one-entry emoji map and compares the result with hand-built runs. Separate tests call
 * linkTextHost directly and feed in very long lines of unclosed marks.
 */
#include "markdown/inline_text.h"

#include <gtest/gtest.h>

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of InlineText, outside the unnamed one. A flag is printed only where it is set.
void PrintTo(const InlineText& text, std::ostream* os)
{
    for (const InlineRun& run : text.runs) {
        *os << '[' << testing::PrintToString(run.text.toStdString());
        if (run.code)
            *os << " code";
        if (run.strong)
            *os << " strong";
        if (run.emphasis)
            *os << " em";
        if (run.strike)
            *os << " strike";
        if (!run.link.isEmpty())
            *os << " link=" << run.link.toStdString();
        if (run.hint)
            *os << " hint";
        *os << ']';
    }
}

namespace {
// Its own names, apart from the files compiled with it.
namespace inline_text_test {

// Expected where code touches a word: map glued between use and ping gets one on each side, while
// x followed by a full stop gets none.
const QString thin = QString(QChar(0x2009));

InlineRun plain(const QString& text) { return InlineRun{.text = text}; }

InlineRun code(const QString& text) { return InlineRun{.text = text, .code = true}; }

InlineRun link(const QString& text, const QString& address) { return InlineRun{.text = text, .link = address}; }

// A hint is a run of its own without an address, and its leading space and brackets belong to the
// text.
InlineRun hint(const QString& host) { return InlineRun{.text = " (" + host + ")", .hint = true}; }

struct Case {
    // Becomes the last part of the test's name, so it has to be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    QString text;
    QList<InlineRun> runs;
};

class InlinePass : public testing::TestWithParam<Case> { };

TEST_P(InlinePass, StylesTheRuns)
{
    const QMap<QString, QString> emoji{{"tada", QStringLiteral("\U0001F389")}};
    EXPECT_EQ(inlineMarkdown(GetParam().text, emoji), InlineText{GetParam().runs});
}

INSTANTIATE_TEST_SUITE_P(Cases, InlinePass,
    testing::Values(Case{"PlainTextKeepsItsSpaces", "a  b\nc", {plain("a  b\nc")}},
        Case{"CodeGluedToWordsGetsThinSpaces", "use`map`ping",
            {plain("use"), plain(thin), code("map"), plain(thin), plain("ping")}},
        Case{"CodeBeforePunctuationGetsNone", "see `x`.", {plain("see "), code("x"), plain(".")}},
        Case{"DoubleTicksHoldATick", "``a`b``", {code("a`b")}}, Case{"UnclosedTickIsText", "a ` b", {plain("a ` b")}},
        Case{"StrongAndEmphasis", "**b** *i* __u__ ~~s~~",
            {InlineRun{.text = "b", .strong = true}, plain(" "), InlineRun{.text = "i", .emphasis = true}, plain(" "),
                InlineRun{.text = "u", .strong = true}, plain(" "), InlineRun{.text = "s", .strike = true}}},
        Case{"UnderscoresInsideWordsStay", "snake_case_name", {plain("snake_case_name")}},
        Case{"LoneStarStays", "2 * 3 = 6", {plain("2 * 3 = 6")}}, Case{"EscapedStar", "\\*not\\*", {plain("*not*")}},
        Case{"Link", "[docs](https://a.example/docs)", {link("docs", "https://a.example/docs")}},
        Case{
            "LinkWithTitleAndAngleAddress", "[d](<https://a.example/x y> \"t\")", {link("d", "https://a.example/x y")}},
        Case{"Autolink", "<https://a.example>", {link("https://a.example", "https://a.example")}},
        Case{"InlineImageShowsItsAlt", "![a cat](cat.png)", {plain("a cat")}},
        Case{"HtmlIsText", "<script>alert(1)</script>", {plain("<script>alert(1)</script>")}},
        Case{"FullAddressToAnotherHost", "[https://good.example/x](https://evil.example/x)",
            {link("https://good.example/x", "https://evil.example/x"), hint("evil.example")}},
        Case{"SubdomainOfTheTarget", "[docs.a.example/x](https://a.example/x)",
            {link("docs.a.example/x", "https://a.example/x")}},
        Case{"ParentOfTheTarget", "[a.example/x](https://docs.a.example/x)",
            {link("a.example/x", "https://docs.a.example/x")}},
        Case{"OrdinaryWords", "[click here](https://evil.example)", {link("click here", "https://evil.example")}},
        Case{"BareDomainClaimsNothing", "[good.example](https://evil.example)",
            {link("good.example", "https://evil.example")}},
        Case{"WwwNamesAHost", "[www.good.example](https://evil.example)",
            {link("www.good.example", "https://evil.example"), hint("evil.example")}},
        Case{"EachStyledPieceOfALabelIsJudgedAlone", "[**a.example/**b](https://evil.example)",
            {InlineRun{.text = "a.example/", .strong = true, .link = "https://evil.example"}, hint("evil.example"),
                link("b", "https://evil.example")}},
        Case{"EmojiOutsideCode", "Done :tada: `:tada:`", {plain(QStringLiteral("Done \U0001F389 ")), code(":tada:")}},
        Case{"UnknownEmojiStays", ":nosuchcode: at 10:30:45", {plain(":nosuchcode: at 10:30:45")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkTextHost, NamesTheHostATextClaims)
{
    EXPECT_EQ(linkTextHost("  HTTPS://Good.Example/x "), "good.example");
    EXPECT_EQ(linkTextHost("www.good.example"), "www.good.example");
    EXPECT_EQ(linkTextHost("good.example/path"), "good.example");
    EXPECT_EQ(linkTextHost("README.md"), std::nullopt);
    EXPECT_EQ(linkTextHost("good.example"), std::nullopt);
    EXPECT_EQ(linkTextHost("two words"), std::nullopt);
}

TEST(InlinePass, HostileLinesStayLinearAndComplete)
{
    for (const QString& unit : {QStringLiteral("*a "), QStringLiteral("[x"), QStringLiteral("`"),
             QStringLiteral("<https:"), QStringLiteral("**b _c "), QStringLiteral("[a](")}) {
        // Fills about a million characters: a three-character unit comes 333,333 times, the
        // seven-character one 142,857 times. Work growing with the square of the length would
        // stall here.
        const QString text = unit.repeated(1'000'000 / int(unit.size()));
        // No mark in these lines is ever completed, so the plain text must equal the input to the
        // last character.
        EXPECT_EQ(inlineMarkdown(text, {}).plain(), text) << unit.toStdString();
    }
}

} // namespace inline_text_test
} // namespace
