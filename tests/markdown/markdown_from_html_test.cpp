#include "markdown/markdown_from_html.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QString html;
    QString markdown;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class MarkdownFromHTML : public testing::TestWithParam<Case> { };

TEST_P(MarkdownFromHTML, RewritesTheHTMLThatMatters)
{
    EXPECT_EQ(markdownFromHTML(GetParam().html), GetParam().markdown);
}

const QString fencedBlock = QStringLiteral("```html\n<b>x</b>\n    indented &amp;\n\n\n\n  <br>\n```");

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownFromHTML,
    testing::Values(
        Case {"LessThanWithoutATagStillTrimsAndUnindents", "  a < b\n    c  ", "a < b\nc"},
        Case {"Bold", "x <b>bold</b> y", "x **bold** y"},
        Case {"StrongInUpperCase", "<STRONG>y</STRONG>", "**y**"},
        Case {"UnclosedBoldLosesItsTag", "<b>open", "open"},
        Case {"Italics", "<i>a</i> <em>b</em>", "*a* *b*"},
        Case {"CentredLogo", R"(<p align="center"><img src="logo.png" alt="Logo" width="80"></p>)",
            "![Logo](logo.png)"},
        Case {"ImageWithoutAddress", R"(a<img alt="x">b)", "ab"},
        Case {"ImageWithUnquotedAddress", "a<img src=a.png>b", "ab"},
        Case {"UpperCaseImageInSingleQuotes", "<IMG SRC='a.png'>", "![](a.png)"},
        Case {"ImageOverSeveralLines", "see <img\n  src=\"a.png\"\n  alt=\"A\"> here", "see ![A](a.png) here"},
        Case {"LinkKeepsItsText", R"(<a href="https://example.com" target="_blank">text</a>)", "text"},
        Case {"AbbrIsNoLink", "<abbr>ABBR</abbr>", "ABBR"},
        Case {"NumberedListBecomesBullets", "<ol><li>one</li><li>two</li></ol>", "- one\n\n- two"},
        Case {"Heading", "<h2>Title</h2>", "## Title"},
        Case {"HeadingWithAttributes", R"(<h2 id="t" class="x">Title</h2>)", "## Title"},
        Case {"LineBreak", "a<br>b", "a\nb"},
        Case {"SelfClosingLineBreak", "a<br/>b", "a\nb"},
        Case {"UpperCaseLineBreakWithSpace", "a<BR />b", "a\nb"},
        Case {"LineBreakWithAttributesIsOnlyRemoved", "a<br class=x>b", "ab"},
        Case {"DetailsAndSummary", "<details><summary>More</summary>Body</details>", "**More**\nBody"},
        Case {"Comment", "<!-- hidden -->shown", "shown"},
        Case {"UnclosedCommentStays", "a <!-- never closed", "a <!-- never closed"},
        Case {"TableCells", "<td>a</td><td>b</td>", "ab"},
        Case {"Rule", "<hr>", ""},
        Case {"ScriptStays", "<script>x</script>", "<script>x</script>"},
        Case {"CodeTag", "use <code>a <b>b</b></code>", "use `a **b**`"},
        Case {"CodeTagWithAttributesIsOnlyRemoved", R"(<code class="x">a</code>)", "a"},
        Case {"FencedBlockComesBackUnchanged", "<p>before</p>\r\n" + fencedBlock + "\n<b>after</b>",
            "before\n\n" + fencedBlock + "\n**after**"},
        Case {"CodeSpanKeepsItsTags", "<p>write `a<br>b` here</p>", "write `a<br>b` here"},
        Case {"CodeSpanAroundAFence", "<b>x</b> `a ```b``` c`", "**x** `a ```b``` c`"},
        Case {"UnclosedFenceIsNotCode", "<b>x</b>\n```\n  <i>y</i>", "**x**\n```\n*y*"},
        Case {"AmpersandIsDecodedLast", "<p>&amp;lt; &lt;b&gt; &quot;q&quot; &#39;a&apos;</p>", "&lt; <b> \"q\" 'a'"},
        Case {"UnknownReferenceStays", "<p>&copy;</p>", "&copy;"},
        Case {"NonBreakingSpace", "<p>a&nbsp;b</p>", "a b"},
        Case {"BlankRunsBecomeOneBlankLine", "<p>a</p>\n\n\n\n\nb", "a\n\nb"},
        Case {"LineFeedsFromTagsAtTheEndsAreTrimmed", "<br><h1>T</h1><br>", "# T"},
        Case {"OnlyLessThanInAFenceStillUnindents", "  a\n    b\n```\n<x>\n```", "a\nb\n```\n<x>\n```"}),
    CaseName());

// Text shaped like the placeholders that stand for code while the rewrites
// run: private-use characters around a number. It must come back as written.
QString forged(int index)
{
    return u'\uF8F0' + QString::number(index) + u'\uF8F1';
}

INSTANTIATE_TEST_SUITE_P(ForgedPlaceholders, MarkdownFromHTML,
    testing::Values(
        Case {"OutsideCode", "<b>" + forged(0) + "</b> `a`", "**" + forged(0) + "** `a`"},
        Case {"InsideACodeSpan", "<b>x</b> `" + forged(0) + forged(1) + "`", "**x** `" + forged(0) + forged(1) + "`"},
        Case {"NamingALaterSpan", "`" + forged(1) + "` <i>y</i> `z`", "`" + forged(1) + "` *y* `z`"},
        Case {"NestedInEachOther",
            "<p>`a` `" + forged(0) + forged(0) + "` `" + forged(1) + forged(1) + "` " + forged(2) + "</p>",
            "`a` `" + forged(0) + forged(0) + "` `" + forged(1) + forged(1) + "` " + forged(2)},
        Case {"InsideAFenceInsideASpan", "<b>x</b> `a ```" + forged(0) + "``` c`", "**x** `a ```" + forged(0) + "``` c`"},
        Case {"HalfAPlaceholder", QStringLiteral("<b>\uF8F0</b> 1\uF8F1 `\uF8F012`"),
            QStringLiteral("**\uF8F0** 1\uF8F1 `\uF8F012`")},
        Case {"OtherPrivateUseCharacters", QStringLiteral("<b>\uE000\uF8FF</b>"), QStringLiteral("**\uE000\uF8FF**")}),
    [](const auto& info) { return std::string(info.param.name); });

// Each code span holds ten copies of the previous one's placeholder, so
// restoring one placeholder inside another would multiply the text tenfold
// per span.
TEST(MarkdownFromHTMLTest, ForgedPlaceholdersNeverMultiplyTheText)
{
    for (int spans = 1; spans <= 8; ++spans) {
        QString input = QStringLiteral("<b>x</b> `a`");
        for (int span = 1; span < spans; ++span)
            input += QStringLiteral(" `") + forged(span - 1).repeated(10) + u'`';
        const QString output = markdownFromHTML(input);
        EXPECT_LE(output.size(), input.size()) << spans << " spans";
        EXPECT_EQ(output, QStringLiteral("**x**") + input.sliced(8)) << spans << " spans";
    }
}

TEST(MarkdownFromHTMLTest, ATextWithoutALessThanSignIsReturnedAsItIs)
{
    const QString text = QStringLiteral("  &amp; **kept**\r\n\n\n\n    indented  ");
    EXPECT_EQ(markdownFromHTML(text), text);
}

}

namespace {

TEST(MarkdownFromHTMLInput, LoneSurrogatesAreReplacedBeforeAnyPatternRuns)
{
    const QString text = QStringLiteral("<b>a") + QChar(0xD800) + QStringLiteral("</b> `") + QChar(0xDC00) + u'`';
    const QString rewritten = markdownFromHTML(text);
    EXPECT_TRUE(rewritten.isValidUtf16());
    EXPECT_TRUE(rewritten.startsWith(QStringLiteral("**a"))) << rewritten.toStdString();
}

}
