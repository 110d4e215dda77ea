/*
 * Checks the rewriting of HTML inside Markdown text into plain Markdown, and that code spans and
 * closed fences come through it untouched. One parameterised test serves two tables of cases:
 * ordinary HTML, and text that imitates the placeholders put in place of code during the rewrite.
 * Single tests then cover growth of the output, text with no less-than sign, and broken UTF-16.
 */
#include "markdown/markdown_from_html.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

struct HtmlCase {
    const char* name;
    QString html;
    QString markdown;
};

// Shows a failing case by its name instead of its raw bytes.
void PrintTo(const HtmlCase& c, std::ostream* os) { *os << c.name; }

class MarkdownFromHTML : public testing::TestWithParam<HtmlCase> { };

TEST_P(MarkdownFromHTML, RewritesTheHTMLThatMatters)
{
    EXPECT_EQ(markdownFromHTML(GetParam().html), GetParam().markdown);
}

// Holds a tag, a reference, indentation and a run of blank lines, each of which would be changed
// outside a fence. A fence that was only partly protected would therefore show up in the
// comparison.
const QString fencedBlock = QStringLiteral("```html\n<b>x</b>\n    indented &amp;\n\n\n\n  <br>\n```");

// The order of steps shows in the ampersand case: &amp;lt; has to end as &lt;, and decoding &amp;
// first would turn it into a bare less-than sign. Some tags are rewritten only in their plain
// form, so a br or code tag with attributes just disappears. A fence without an end is not
// protected: its tags are rewritten and its indentation goes.
INSTANTIATE_TEST_SUITE_P(Cases, MarkdownFromHTML,
    testing::Values(HtmlCase{"LessThanWithoutATagStillTrimsAndUnindents", "  a < b\n    c  ", "a < b\nc"},
        HtmlCase{"Bold", "x <b>bold</b> y", "x **bold** y"},
        HtmlCase{"StrongInUpperCase", "<STRONG>y</STRONG>", "**y**"},
        HtmlCase{"UnclosedBoldLosesItsTag", "<b>open", "open"}, HtmlCase{"Italics", "<i>a</i> <em>b</em>", "*a* *b*"},
        HtmlCase{
            "CentredLogo", R"(<p align="center"><img src="logo.png" alt="Logo" width="80"></p>)", "![Logo](logo.png)"},
        HtmlCase{"ImageWithoutAddress", R"(a<img alt="x">b)", "ab"},
        HtmlCase{"ImageWithUnquotedAddress", "a<img src=a.png>b", "ab"},
        HtmlCase{"UpperCaseImageInSingleQuotes", "<IMG SRC='a.png'>", "![](a.png)"},
        HtmlCase{"ImageOverSeveralLines", "see <img\n  src=\"a.png\"\n  alt=\"A\"> here", "see ![A](a.png) here"},
        HtmlCase{"LinkKeepsItsText", R"(<a href="https://example.com" target="_blank">text</a>)", "text"},
        HtmlCase{"AbbrIsNoLink", "<abbr>ABBR</abbr>", "ABBR"},
        HtmlCase{"NumberedListBecomesBullets", "<ol><li>one</li><li>two</li></ol>", "- one\n\n- two"},
        HtmlCase{"Heading", "<h2>Title</h2>", "## Title"},
        HtmlCase{"HeadingWithAttributes", R"(<h2 id="t" class="x">Title</h2>)", "## Title"},
        HtmlCase{"LineBreak", "a<br>b", "a\nb"}, HtmlCase{"SelfClosingLineBreak", "a<br/>b", "a\nb"},
        HtmlCase{"UpperCaseLineBreakWithSpace", "a<BR />b", "a\nb"},
        HtmlCase{"LineBreakWithAttributesIsOnlyRemoved", "a<br class=x>b", "ab"},
        HtmlCase{"DetailsAndSummary", "<details><summary>More</summary>Body</details>", "**More**\nBody"},
        HtmlCase{"Comment", "<!-- hidden -->shown", "shown"},
        HtmlCase{"UnclosedCommentStays", "a <!-- never closed", "a <!-- never closed"},
        HtmlCase{"TableCells", "<td>a</td><td>b</td>", "ab"}, HtmlCase{"Rule", "<hr>", ""},
        HtmlCase{"ScriptStays", "<script>x</script>", "<script>x</script>"},
        HtmlCase{"CodeTag", "use <code>a <b>b</b></code>", "use `a **b**`"},
        HtmlCase{"CodeTagWithAttributesIsOnlyRemoved", R"(<code class="x">a</code>)", "a"},
        HtmlCase{"FencedBlockComesBackUnchanged", "<p>before</p>\r\n" + fencedBlock + "\n<b>after</b>",
            "before\n\n" + fencedBlock + "\n**after**"},
        HtmlCase{"CodeSpanKeepsItsTags", "<p>write `a<br>b` here</p>", "write `a<br>b` here"},
        HtmlCase{"CodeSpanAroundAFence", "<b>x</b> `a ```b``` c`", "**x** `a ```b``` c`"},
        HtmlCase{"UnclosedFenceIsNotCode", "<b>x</b>\n```\n  <i>y</i>", "**x**\n```\n*y*"},
        HtmlCase{
            "AmpersandIsDecodedLast", "<p>&amp;lt; &lt;b&gt; &quot;q&quot; &#39;a&apos;</p>", "&lt; <b> \"q\" 'a'"},
        HtmlCase{"UnknownReferenceStays", "<p>&copy;</p>", "&copy;"},
        HtmlCase{"NonBreakingSpace", "<p>a&nbsp;b</p>", "a b"},
        HtmlCase{"BlankRunsBecomeOneBlankLine", "<p>a</p>\n\n\n\n\nb", "a\n\nb"},
        HtmlCase{"LineFeedsFromTagsAtTheEndsAreTrimmed", "<br><h1>T</h1><br>", "# T"},
        HtmlCase{"OnlyLessThanInAFenceStillUnindents", "  a\n    b\n```\n<x>\n```", "a\nb\n```\n<x>\n```"}),
    CaseName());

// Text shaped like the placeholders that stand for code while the rewrites
// run: private-use characters around a number. It must come back as written.
QString forged(int index) { return u'\uF8F0' + QString::number(index) + u'\uF8F1'; }

// Expected texts repeat the forged characters exactly, so a number that matches a real code span
// must not pull that span's content into the wrong place. The third case names a span that comes
// later, the fourth nests such names.
INSTANTIATE_TEST_SUITE_P(ForgedPlaceholders, MarkdownFromHTML,
    testing::Values(HtmlCase{"OutsideCode", "<b>" + forged(0) + "</b> `a`", "**" + forged(0) + "** `a`"},
        HtmlCase{
            "InsideACodeSpan", "<b>x</b> `" + forged(0) + forged(1) + "`", "**x** `" + forged(0) + forged(1) + "`"},
        HtmlCase{"NamingALaterSpan", "`" + forged(1) + "` <i>y</i> `z`", "`" + forged(1) + "` *y* `z`"},
        HtmlCase{"NestedInEachOther",
            "<p>`a` `" + forged(0) + forged(0) + "` `" + forged(1) + forged(1) + "` " + forged(2) + "</p>",
            "`a` `" + forged(0) + forged(0) + "` `" + forged(1) + forged(1) + "` " + forged(2)},
        HtmlCase{
            "InsideAFenceInsideASpan", "<b>x</b> `a ```" + forged(0) + "``` c`", "**x** `a ```" + forged(0) + "``` c`"},
        HtmlCase{"HalfAPlaceholder", QStringLiteral("<b>\uF8F0</b> 1\uF8F1 `\uF8F012`"),
            QStringLiteral("**\uF8F0** 1\uF8F1 `\uF8F012`")},
        HtmlCase{
            "OtherPrivateUseCharacters", QStringLiteral("<b>\uE000\uF8FF</b>"), QStringLiteral("**\uE000\uF8FF**")}),
    [](const auto& info) { return std::string(info.param.name); });

// Each code span holds ten copies of the previous one's placeholder, so
// restoring one placeholder inside another would multiply the text tenfold
// per span.
TEST(MarkdownFromHTMLTest, ForgedPlaceholdersNeverMultiplyTheText)
{
    for (int spans = 1; spans <= 8; ++spans) {
        QString input = QStringLiteral("<b>x</b> `a`");
        // Code spans count from zero, so the second holds ten copies of placeholder 0, the third
        // ten of placeholder 1. With eight spans, restoring them inside each other would yield ten
        // million copies of the first.
        for (int span = 1; span < spans; ++span)
            input += QStringLiteral(" `") + forged(span - 1).repeated(10) + u'`';
        const QString output = markdownFromHTML(input);
        EXPECT_LE(output.size(), input.size()) << spans << " spans";
        // The first eight characters are the bold x with its tags, which become five. Everything
        // after them must come back as written.
        EXPECT_EQ(output, QStringLiteral("**x**") + input.sliced(8)) << spans << " spans";
    }
}

TEST(MarkdownFromHTMLTest, ATextWithoutALessThanSignIsReturnedAsItIs)
{
    // Each part would change if the rewrite ran: the reference, the carriage return, the blank
    // lines and the outer spaces. A single less-than sign is enough to start the trimming, as the
    // first case of the table shows.
    const QString text = QStringLiteral("  &amp; **kept**\r\n\n\n\n    indented  ");
    EXPECT_EQ(markdownFromHTML(text), text);
}

}

namespace {

TEST(MarkdownFromHTMLInput, LoneSurrogatesAreReplacedBeforeAnyPatternRuns)
{
    // Puts one half of a surrogate pair inside a tag and the other inside a code span, so both the
    // rewritten and the protected text are covered.
    const QString text = QStringLiteral("<b>a") + QChar(0xD800) + QStringLiteral("</b> `") + QChar(0xDC00) + u'`';
    const QString rewritten = markdownFromHTML(text);
    EXPECT_TRUE(rewritten.isValidUtf16());
    // Shows that the bold was still rewritten. Which character replaces the surrogate is left
    // open.
    EXPECT_TRUE(rewritten.startsWith(QStringLiteral("**a"))) << rewritten.toStdString();
}

}
