/*
 * Checks the functions behind browsing a repository's files: folder summaries, line counting,
 * breadcrumbs, the lines a question covers, its prompt texts and GitHub addresses. All of them are
 * called directly with values built in the test, mostly from tables of cases. Line numbers start
 * at 1 and a span includes both its ends. The viewer's way of counting lines matters beyond its
 * own test, since a picked span is clipped to the lines a text has.
 */
#include "code/asked_lines.h"
#include "code/crumbs.h"
#include "code/file_lines.h"
#include "code/file_links.h"
#include "code/file_listing.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Name and path are the same, as for an entry at the top of the repository; the summary tests vary
// only the type.
GHContent entry(const QString& name, const char* type)
{
    return {.name = name, .path = name, .type = QString::fromLatin1(type), .size = 1};
}

TEST(ListingSummary, CountsFoldersThenFiles)
{
    const GHContent dir = entry(QStringLiteral("src"), "dir");
    const GHContent file = entry(QStringLiteral("a.c"), "file");
    const GHContent link = entry(QStringLiteral("l"), "symlink"); // anything but "dir" is a file
    // The order of the entries does not matter: a folder, a file and a folder still give "2
    // folders · 1 file". A part whose count is zero is left out, and only a listing without
    // entries says "empty".
    const struct {
        QList<GHContent> entries;
        const char* summary;
    } cases[] = {
        {{}, "empty"},
        {{dir}, "1 folder"},
        {{dir, file, dir}, "2 folders · 1 file"},
        {{file, link, file}, "3 files"},
        {{file}, "1 file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listingSummary(c.entries), QString::fromUtf8(c.summary)) << c.summary;
}

TEST(ViewerLines, CountAsTheViewerNumbersThem)
{
    // A line feed ends a line and does not open another, so "one" and "one\n" both count 1. Even
    // an empty text has one line.
    const struct {
        const char* text;
        int count;
    } cases[] = {
        {"", 1},
        {"one", 1},
        {"one\n", 1},
        {"one\ntwo\n", 2},
        {"one\n\n", 2}, // the empty line between the two line feeds counts
        {"\n", 1},
        {"a\r\nb\r\n", 2}, // a carriage return is an ordinary character
        {"a\rb", 1},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(viewerLineCount(text), c.count) << c.text;
        // The count and the list must agree for every text, or a line number could point past the
        // list.
        EXPECT_EQ(viewerLines(text).size(), c.count) << c.text;
    }
    EXPECT_EQ(viewerLines(QStringLiteral("a\n\n")), (QStringList{QStringLiteral("a"), QString()}));
}

TEST(Crumbs, SplitWalkUpAndOpenFolders)
{
    const QStringList pieces = crumbPieces(QStringLiteral("src/app/main.c"));
    EXPECT_EQ(pieces, (QStringList{QStringLiteral("src"), QStringLiteral("app"), QStringLiteral("main.c")}));
    // Empty pieces from leading, doubled or trailing slashes are dropped.
    EXPECT_EQ(crumbPieces(QStringLiteral("/a//b/")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(crumbPieces(QString()).isEmpty());
    EXPECT_EQ(crumbFolder(pieces, 0), QStringLiteral("src"));
    // The index is that of the last piece to include, so 1 joins "src" and "app"; -1 takes none
    // and gives the top folder.
    EXPECT_EQ(crumbFolder(pieces, 1), QStringLiteral("src/app"));
    EXPECT_EQ(crumbFolder(pieces, -1), QString());

    const struct {
        const char* dir;
        const char* parent;
    } ups[] = {{"a/b/c", "a/b"}, {"a/b", "a"}, {"docs", ""}, {"", ""}, {"a/b/", "a"}};
    // The top folder is its own parent, so walking up ends there. A trailing slash is no level of
    // its own: "a/b/" goes up to "a", just as "a/b" does.
    for (const auto& up : ups)
        EXPECT_EQ(parentFolder(QString::fromLatin1(up.dir)), QString::fromLatin1(up.parent)) << up.dir;
}

// A text of `count` lines "line 1"…, each ending in a line feed.
QString numberedLines(int count)
{
    QString text;
    for (int n = 1; n <= count; ++n)
        text += QStringLiteral("line %1\n").arg(n);
    return text;
}

TEST(AskedSelection, CoversThePickClippedToTheFileOrTheFirst400Lines)
{
    // A pick is cut to the lines that exist: 395 to 420 in a text of 410 lines becomes 395 to 410,
    // and a start of 0 becomes 1. A pick with no line in the file gives no selection, while no
    // pick at all takes the first 400 lines or as many as there are.
    const struct {
        const char* name;
        QString content;
        std::optional<LineSpan> picked;
        std::optional<LineSpan> asked;
    } cases[] = {
        {"long file, nothing picked", numberedLines(1000), std::nullopt, LineSpan{1, 400}},
        {"short file with a final line feed", numberedLines(30), std::nullopt, LineSpan{1, 30}},
        {"empty file", QString(), std::nullopt, LineSpan{1, 1}},
        {"pick running past the end", numberedLines(410), LineSpan{395, 420}, LineSpan{395, 410}},
        {"pick wholly past the end", numberedLines(410), LineSpan{411, 420}, std::nullopt},
        {"one picked line", numberedLines(410), LineSpan{12, 12}, LineSpan{12, 12}},
        {"pick from line 0", numberedLines(5), LineSpan{0, 2}, LineSpan{1, 2}},
    };
    for (const auto& c : cases) {
        const std::optional<CodeSelection> asked =
            askedSelection(FileText{.path = QStringLiteral("src/a.c"), .content = c.content}, c.picked);
        ASSERT_EQ(asked.has_value(), c.asked.has_value()) << c.name;
        // Both sides are empty here, and reading asked below would be undefined.
        if (!asked)
            continue;
        EXPECT_EQ(asked->lines, *c.asked) << c.name;
        EXPECT_EQ(asked->path, QStringLiteral("src/a.c")) << c.name;
    }

    // Reads the result without a check, so it may be used only with picks that touch the text.
    const auto text = [](const QString& content, std::optional<LineSpan> picked) {
        return askedSelection(FileText{.content = content}, picked)->code;
    };
    EXPECT_EQ(text(numberedLines(410), LineSpan{409, 420}), QStringLiteral("line 409\nline 410"));
    // The lines are joined by line feeds with none after the last, hence the one character chopped
    // off.
    EXPECT_EQ(text(numberedLines(1000), std::nullopt), numberedLines(400).chopped(1));
    EXPECT_EQ(text(QString(), std::nullopt), QString());
    EXPECT_EQ(text(QStringLiteral("a\n\nc"), LineSpan{2, 3}), QStringLiteral("\nc"));
}

TEST(AskPrompt, NamesTheFileTheLineOrTheRange)
{
    const QString path = QStringLiteral("src/app/main.c");
    // Only the last piece of the path is named, and only while no lines are picked; a pick
    // replaces the name with its line numbers.
    EXPECT_EQ(askPromptText(path, std::nullopt), QStringLiteral("Ask about main.c, or describe a change…"));
    EXPECT_EQ(askPromptText(QStringLiteral("Makefile"), std::nullopt),
        QStringLiteral("Ask about Makefile, or describe a change…"));
    // A span that starts and ends on the same line is worded as one line, not as a range.
    EXPECT_EQ(askPromptText(path, LineSpan{12, 12}), QStringLiteral("Ask about line 12, or describe a change…"));
    EXPECT_EQ(askPromptText(path, LineSpan{12, 30}), QStringLiteral("Ask about lines 12–30, or describe a change…"));
    // The argument tells whether lines are picked, which turns "this file" into "these lines".
    EXPECT_EQ(askSuggestions(false).first(), QStringLiteral("Explain this file"));
    EXPECT_EQ(askSuggestions(true),
        (QStringList{QStringLiteral("Explain these lines"), QStringLiteral("Who changed this, and why?"),
            QStringLiteral("Find where it's used")}));
}

TEST(InlineAsk, ShowsOnlyThisRepositorysQuestionAboutThisFile)
{
    const CodeAsk ask{.path = QStringLiteral("src/a.c"), .lines = {5, 9}, .question = QStringLiteral("why?")};
    // The key is the repository's full name, so one question is held per repository.
    const QHash<QString, CodeAsk> asks{{QStringLiteral("octo/tide"), ask}};

    const auto found = inlineAskIn(asks, QStringLiteral("octo/tide"), QStringLiteral("src/a.c"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, 9);
    EXPECT_EQ(found->second, ask);
    EXPECT_FALSE(inlineAskIn(asks, QStringLiteral("octo/tide"), QStringLiteral("src/b.c")));
    EXPECT_FALSE(inlineAskIn(asks, QStringLiteral("octo/other"), QStringLiteral("src/a.c")));
    // Repository and path are both compared with case, so a spelling that differs only in case
    // finds nothing.
    EXPECT_FALSE(inlineAskIn(asks, QStringLiteral("Octo/Tide"), QStringLiteral("src/a.c")));
    EXPECT_FALSE(inlineAskIn(asks, QStringLiteral("octo/tide"), QStringLiteral("src/A.c")));
}

TEST(FileLinks, EncodeEveryBranchAndPathSegment)
{
    GHRepo repo;
    repo.fullName = QStringLiteral("octo/tide");
    repo.htmlUrl = QStringLiteral("https://github.com/octo/tide");
    repo.defaultBranch = QStringLiteral("main");
    EXPECT_EQ(treeAddress(repo, QString()), QStringLiteral("https://github.com/octo/tide/tree/main/"));
    // Each segment is encoded by itself: the slashes between them stay, while "#", "%" and "?"
    // would otherwise start a fragment, an escape or a query.
    EXPECT_EQ(treeAddress(repo, QStringLiteral("a b/#1/%/?")),
        QStringLiteral("https://github.com/octo/tide/tree/main/a%20b/%231/%25/%3F"));
    EXPECT_EQ(editAddress(repo, QStringLiteral("README.md")),
        QStringLiteral("https://github.com/octo/tide/edit/main/README.md"));

    // A slash in a branch name separates segments as well and stays as it is; only the "#" is
    // encoded.
    repo.defaultBranch = QStringLiteral("rel/2#x");
    EXPECT_EQ(editAddress(repo, QStringLiteral("docs/read me.md")),
        QStringLiteral("https://github.com/octo/tide/edit/rel/2%23x/docs/read%20me.md"));
    // The final slash matters: a relative address replaces whatever follows the last slash of its
    // base, so without it the end of the branch name would be lost.
    EXPECT_EQ(readmeImageBase(repo).toString(QUrl::FullyEncoded),
        QStringLiteral("https://raw.githubusercontent.com/octo/tide/rel/2%23x/"));
}

} // namespace
