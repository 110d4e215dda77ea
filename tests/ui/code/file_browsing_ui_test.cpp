#include "support/file_browsing_fixture.h"

#include "support/painted_rows.h"
#include "support/task_wait.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/ask/code_ask_box.h"
#include "ui/code/empty_repo_card.h"
#include "ui/code/file_page.h"
#include "ui/code/file_viewer.h"
#include "ui/code/files_tab.h"
#include "ui/code/readme_view.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/markdown/markdown_image.h"
#include "ui/markdown/markdown_view.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The Files and README tabs' views over a page of octo/tide, offscreen.
class FileViewsTest : public FileBrowsingFixture, public ::testing::Test {
protected:
    // Needs makePage() to have run, since the view is built over *page. The new view is built
    // before reset() deletes the old one, and references from an earlier show() dangle after that.
    template <class View>
    View& show(int width = 720, int height = 420)
    {
        auto* view = new View(*page);
        shown.reset(view);
        view->resize(width, height);
        view->show();
        settleChanges();
        return *view;
    }
    // Searches all descendants by object name and type, hidden ones included, and gives null when
    // none matches.
    template <class T = QWidget>
    T* part(const QString& name) const
    {
        return shown->findChild<T*>(name);
    }
    // The folder's rows while the listing shows.
    BoxedList* listing() const { return part<BoxedList>(QStringLiteral("listing")); }
    // Also false when there is no listing at all, as while a file is open.
    bool hasRow(const QString& key) const { return listing() && listing()->rowOfKey(key); }
    QStringList rows() const { return listing() ? PaintedRows::names(listing()) : QStringList(); }
    // Clicks the control, or else the listing's row, of `name`.
    void click(const QString& name)
    {
        // An object name wins over a row key: "chip:history" finds a button, while "entry:src"
        // finds no widget and falls through to the listing's rows.
        if (QWidget* target = part(name)) {
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        } else {
            // A failed ASSERT returns from click() only. The failure is recorded, but the calling
            // test goes on with its next line.
            ASSERT_TRUE(listing() && PaintedRows::clickKey(listing(), name)) << name.toStdString();
        }
        settleChanges();
    }
    // Every text the view shows, in order.
    QStringList texts() const
    {
        QStringList out;
        // Visibility is judged relative to the view, so labels of a hidden section are left out
        // whatever the state of the window itself.
        for (KitLabel* label : shown->findChildren<KitLabel*>())
            if (label->isVisibleTo(shown.get()))
                out << label->givenText();
        return out;
    }
    // The "chip:" prefix of the object name picks the chips out from the view's other styled
    // buttons. Hidden chips would be listed too.
    QStringList chips() const
    {
        QStringList out;
        for (StyledButton* chip : shown->findChildren<StyledButton*>())
            if (chip->objectName().startsWith(QStringLiteral("chip:")))
                out << chip->text();
        return out;
    }
    // A control of that name has to exist, as its children are searched directly. One without a
    // tip gives an empty string.
    QString tipOf(const QString& name) const
    {
        TipHover* tip = part(name)->findChild<TipHover*>();
        return tip ? tip->text() : QString();
    }
    // The reply has to be in place before loadFile() asks for it. The same `path` names both the
    // entry and the served file, so this suits only paths that need no percent-encoding.
    void openText(const QString& path, const QByteArray& body)
    {
        serveRaw(path, body);
        finish(page->loadFile(fileEntry(path)));
        settleChanges();
    }

    // Owns the view. As a member of the derived class it is destroyed before the fixture's own
    // members, so the view goes before the page it refers to.
    std::unique_ptr<QWidget> shown;
};

// A click changes only page->dir() here; the test hands over the folder's rows itself, which lets
// it look at the moment between the two.
TEST_F(FileViewsTest, TheListingWalksIntoFoldersAndBack)
{
    makePage();
    page->setEntries({folderEntry(QStringLiteral("src")), folderEntry(QStringLiteral("Zeta")),
        fileEntry(QStringLiteral("README.md"), 2048), fileEntry(QStringLiteral("readme.txt"), 1)});
    show<FilesTab>();

    // At the root there is nowhere to go up to, so the parent row is missing.
    EXPECT_FALSE(hasRow(QStringLiteral("parentRow")));
    EXPECT_EQ(
        texts(), (QStringList{QStringLiteral("Files"), QStringLiteral("2 folders · 2 files"), QStringLiteral("tide")}));
    // The size is part of the row's text: 2048 bytes read "2.0 kB", and a single byte takes the
    // singular.
    EXPECT_EQ(rows(),
        (QStringList{QStringLiteral("src/"), QStringLiteral("Zeta/"), QStringLiteral("README.md 2.0 kB"),
            QStringLiteral("readme.txt 1 byte")}));
    EXPECT_EQ(tipOf(QStringLiteral("chip:history")), QStringLiteral("Every commit"));
    saveSnapshot(*shown, QStringLiteral("code"), QStringLiteral("files"));

    click(QStringLiteral("chip:history"));
    EXPECT_EQ(page->tab(), QStringLiteral("commits"));
    // At the root the commits open without a path, which matches the "Every commit" tip.
    EXPECT_EQ(page->commitPath(), std::nullopt);

    // The page's tab is now "commits", but this view is still up, so the walk goes on in the same
    // listing.
    click(QStringLiteral("entry:src"));
    EXPECT_EQ(page->dir(), QStringLiteral("src"));
    // Until the folder's rows arrive the previous ones stay, under the new crumbs.
    EXPECT_TRUE(hasRow(QStringLiteral("entry:Zeta")));
    EXPECT_EQ(part<KitLabel>(QStringLiteral("crumbLast"))->givenText(), QStringLiteral("src"));
    EXPECT_EQ(tipOf(QStringLiteral("chip:history")), QStringLiteral("Commits that touch src"));

    page->setEntries({folderEntry(QStringLiteral("src/app"))});
    settleChanges();
    click(QStringLiteral("entry:src/app"));
    EXPECT_EQ(page->dir(), QStringLiteral("src/app"));
    // An empty folder below the root still has its parent row, so the way back stays open.
    page->setEntries({});
    settleChanges();
    EXPECT_EQ(texts().mid(0, 2), (QStringList{QStringLiteral("Files"), QStringLiteral("empty")}));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("..")});

    // The parent row goes up one level, from src/app to src, while the root crumb goes straight to
    // the empty path.
    click(QStringLiteral("parentRow"));
    EXPECT_EQ(page->dir(), QStringLiteral("src"));
    click(QStringLiteral("crumbRoot"));
    EXPECT_EQ(page->dir(), QString());
}

TEST_F(FileViewsTest, TheKeysOpenAFolderAndStayOnItsList)
{
    makePage();
    page->setEntries({folderEntry(QStringLiteral("src"))});
    show<FilesTab>().activateWindow();
    // A widget gets keyboard focus only in an active window, so this wait comes before setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get()));
    listing()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(listing()->hasFocus());
    // With no parent row at the root, src is the first row and Return opens it.
    QTest::keyClick(listing(), Qt::Key_Return);
    settleChanges();
    EXPECT_EQ(page->dir(), QStringLiteral("src"));

    page->setEntries({fileEntry(QStringLiteral("src/a.js")), fileEntry(QStringLiteral("src/b.js"))});
    settleChanges();
    // listing() looks the list up anew on each call, so these checks hold whether the view
    // refilled its list or replaced it.
    ASSERT_TRUE(listing());
    EXPECT_TRUE(listing()->hasFocus()) << "the keys stay on the folder's new list";
    EXPECT_EQ(listing()->selectedKey(), QStringLiteral("parentRow")) << "on its first row";
    QTest::keyClick(listing(), Qt::Key_Return);
    settleChanges();
    EXPECT_EQ(page->dir(), QString());
}

TEST_F(FileViewsTest, ClickingAFileRowOpensItAndItsCrumbsLeadBack)
{
    makePage();
    page->setDir(QStringLiteral("src/app"));
    page->setEntries({fileEntry(QStringLiteral("src/app/logo.bin"))});
    // The explicit length of 4 keeps the NUL byte in the body; read as a C string, the literal
    // would end after "GIF".
    serveRaw(QStringLiteral("src/app/logo.bin"), QByteArray("GIF\0", 4));
    show<FilesTab>();

    click(QStringLiteral("entry:src/app/logo.bin"));
    // The click only starts the load, so the file has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return page->file().has_value(); }));
    settleChanges();
    EXPECT_TRUE(page->file()->binary);
    EXPECT_TRUE(part(QStringLiteral("fileViewer")));
    EXPECT_FALSE(listing());
    EXPECT_TRUE(texts().contains(QStringLiteral("binary")));
    // Binary content gets no copy chip, unlike the text file in the file page's test.
    EXPECT_EQ(chips(), (QStringList{QStringLiteral("history"), QStringLiteral("close")}));
    // The repository's name, then src and app as buttons and the file as plain text.
    EXPECT_EQ(part<QAbstractButton>(QStringLiteral("crumb:0"))->text(), QStringLiteral("src"));
    EXPECT_EQ(part<QAbstractButton>(QStringLiteral("crumb:1"))->text(), QStringLiteral("app"));
    EXPECT_EQ(part<KitLabel>(QStringLiteral("crumbLast"))->givenText(), QStringLiteral("logo.bin"));

    click(QStringLiteral("chip:close"));
    EXPECT_FALSE(page->file());
    EXPECT_EQ(page->dir(), QStringLiteral("src/app"));
    // The rows are back without another setEntries(), so the page kept them while the file was
    // open.
    EXPECT_TRUE(hasRow(QStringLiteral("entry:src/app/logo.bin")));

    click(QStringLiteral("entry:src/app/logo.bin"));
    ASSERT_TRUE(waitUntil([&] { return page->file().has_value(); }));
    settleChanges();
    // A folder crumb does two things at once: it changes the folder and closes the file.
    click(QStringLiteral("crumb:0"));
    EXPECT_EQ(page->dir(), QStringLiteral("src"));
    EXPECT_FALSE(page->file());
}

TEST_F(FileViewsTest, OddNamesAreShownAsTheyAreAndSentEncoded)
{
    UrlCatcher browser;
    // Sends https links to `browser` instead of the desktop. The handler points at a local object,
    // so it is unset before the test ends.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    makePage();
    page->setDir(QStringLiteral("a b/#1"));
    page->setEntries({folderEntry(QStringLiteral("a b/#1/%")), fileEntry(QStringLiteral("a b/#1/?.md"))});
    // The server is addressed by the encoded path (space as %20, # as %23, ? as %3F), while the
    // page's entries carry the plain names.
    serveRaw(QStringLiteral("a%20b/%231/%3F.md"), "# what\n");
    show<FilesTab>();

    EXPECT_EQ(texts().mid(2),
        (QStringList{QStringLiteral("tide"), QStringLiteral("/"), QStringLiteral("a b"), QStringLiteral("/"),
            QStringLiteral("#1")}));
    // The 10 bytes come from the entry, which was made without a size of its own; the body served
    // above is 7 bytes long and isn't loaded yet.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral(".."), QStringLiteral("%/"), QStringLiteral("?.md 10 bytes")}));
    click(QStringLiteral("onGithub"));
    ASSERT_EQ(browser.opened.size(), 1);
    // Compared fully encoded, because Qt's default form of a URL decodes some characters and would
    // hide the difference.
    EXPECT_EQ(browser.opened.first().toString(QUrl::FullyEncoded),
        QStringLiteral("https://github.com/octo/tide/tree/main/a%20b/%231"));

    click(QStringLiteral("entry:a b/#1/?.md"));
    ASSERT_TRUE(waitUntil([&] { return page->file().has_value(); }));
    EXPECT_EQ(page->file()->content, QStringLiteral("# what\n"));
    EXPECT_EQ(apiStandIn().lastRequest().path, contentsPath(QStringLiteral("a%20b/%231/%3F.md")));

    click(QStringLiteral("crumb:0"));
    EXPECT_EQ(page->dir(), QStringLiteral("a b"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(FileViewsTest, TheFilePageCopiesAndFollowsThePick)
{
    makePage(true);
    openText(QStringLiteral("src/app/main.c"), "#include <stdio.h>\n\nint main(void)\n{\n    return 0;\n}\n");
    FilePage& filePage = show<FilePage>(720, 520);

    EXPECT_EQ(chips(),
        (QStringList{
            QStringLiteral("edit"), QStringLiteral("history"), QStringLiteral("copy"), QStringLiteral("close")}));
    EXPECT_EQ(tipOf(QStringLiteral("chip:edit")), QStringLiteral("Edit src/app/main.c and commit it"));
    EXPECT_TRUE(texts().contains(QStringLiteral("6 lines")));
    CodeAskBox* box = filePage.askBox();
    EXPECT_EQ(box->placeholder(), QStringLiteral("Ask about main.c, or describe a change…"));
    EXPECT_EQ(box->chipItems().first(), QStringLiteral("Explain this file"));

    // Raises the viewer's signal directly, to check the way from view to page; setPicked() below
    // checks the way back. Spans count from 1 and include both ends, so {3, 6} runs from "int
    // main" to the closing brace and {2, 2} is one line.
    Q_EMIT filePage.viewer()->selectionEdited(LineSpan{3, 6});
    settleChanges();
    EXPECT_EQ(page->picked(), (LineSpan{3, 6}));
    EXPECT_EQ(box->placeholder(), QStringLiteral("Ask about lines 3–6, or describe a change…"));
    EXPECT_EQ(box->chipItems().first(), QStringLiteral("Explain these lines"));
    page->setPicked(LineSpan{2, 2});
    settleChanges();
    EXPECT_EQ(filePage.viewer()->selection(), (LineSpan{2, 2}));
    EXPECT_EQ(box->placeholder(), QStringLiteral("Ask about line 2, or describe a change…"));
    saveSnapshot(filePage, QStringLiteral("code"), QStringLiteral("file-page"));

    // Known text goes in first, so content left by an earlier copy can't make the check pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    click(QStringLiteral("chip:copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page->file()->content);
    EXPECT_EQ(toast(), QStringLiteral("Copied src/app/main.c"));

    // Another file drops the pick, and the box names the file again.
    openText(QStringLiteral("Makefile"), "all:\n");
    EXPECT_FALSE(page->picked());
    EXPECT_EQ(box->placeholder(), QStringLiteral("Ask about Makefile, or describe a change…"));
}

TEST_F(FileViewsTest, OnlyThoseWhoMayPushGetTheEditChips)
{
    for (const bool push : {false, true}) {
        // The view refers to the page, so it has to go before makePage() sets up the next one.
        shown.reset();
        makePage(push);
        page->setReadme(QStringLiteral("# Tide\n\nA small tool.\n\n![logo](docs/logo.png)\n"));
        page->setReadmeName(QStringLiteral("readme.rst"));
        show<ReadmeView>();
        EXPECT_EQ(bool(part(QStringLiteral("chip:edit"))), push);
        EXPECT_EQ(texts().mid(0, 2), (QStringList{QStringLiteral("Readme"), QStringLiteral("readme.rst")}));
        if (push) {
            EXPECT_EQ(tipOf(QStringLiteral("chip:edit")), QStringLiteral("Edit readme.rst and commit it"));
            saveSnapshot(*shown, QStringLiteral("code"), QStringLiteral("readme"));
        } else {
            EXPECT_TRUE(shown->findChild<QAbstractButton*>()->text().contains(QStringLiteral("edit on github")));
        }
        // The view holds the Markdown source unchanged, picture link included.
        EXPECT_EQ(part<MarkdownView>(QStringLiteral("readmeText"))->text(), *page->readme());

        openText(QStringLiteral("notes.txt"), "x\n");
        show<FilePage>();
        EXPECT_EQ(bool(part(QStringLiteral("chip:edit"))), push);
    }
}

TEST_F(FileViewsTest, TheReadmeShowsItsOwnPicturesFromTheRepository)
{
    // A real PNG is encoded here, so the 40 by 20 size checked below can only come from decoding
    // the served bytes.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    serveRaw(QStringLiteral("docs/logo.png"), png);
    apiStandIn().route("GET", contentsPath(QStringLiteral("docs/gone.png")), StandInReply{.status = 404});
    makePage();
    // The first link starts with "./", yet the file is served and looked up as docs/logo.png, so
    // the view has to resolve the path first.
    page->setReadme(QStringLiteral("# Tide\n\n![logo](./docs/logo.png)\n\n![gone](docs/gone.png)\n"));
    show<ReadmeView>();

    const QList<MarkdownImage*> images = shown->findChildren<MarkdownImage*>();
    ASSERT_EQ(images.size(), 2);
    // The pictures load on their own after the view is up, so both outcomes, one loaded and one
    // failed, are awaited together.
    ASSERT_TRUE(waitUntil([&] { return images[0]->image() && images[1]->failed(); }));
    EXPECT_EQ(images[0]->image()->size(), QSize(40, 20));
    EXPECT_FALSE(images[1]->image()) << "a missing file shows its alt text";

    // The request is found by its path, so the check doesn't depend on its place among the others.
    const QList<RecordedRequest> requests = apiStandIn().requests();
    const auto sent = std::find_if(requests.cbegin(), requests.cend(),
        [](const RecordedRequest& r) { return r.path == contentsPath(QStringLiteral("docs/logo.png")); });
    ASSERT_NE(sent, requests.cend());
    EXPECT_EQ(sent->header("Authorization"), "Bearer token-1");
    EXPECT_TRUE(sent->header("Accept").contains("raw"));
    EXPECT_EQ(
        QUrlQuery(QString::fromUtf8(sent->rawQuery)).queryItemValue(QStringLiteral("ref")), QStringLiteral("main"));
}

TEST_F(FileViewsTest, TheEmptyCardCopiesThePushCommands)
{
    makePage();
    EmptyRepoCard& card = show<EmptyRepoCard>(560, 400);
    // The card takes the height it asks for, so the snapshot shows all of it.
    card.resize(560, card.sizeHint().height());
    const QString commands =
        QStringLiteral("git remote add origin git@github.com:octo/tide.git\ngit push -u origin main");
    EXPECT_EQ(part<QLabel>(QStringLiteral("pushCommands"))->text(), commands);
    EXPECT_TRUE(part<QLabel>(QStringLiteral("pushCommands"))->textInteractionFlags() & Qt::TextSelectableByMouse);
    saveSnapshot(card, QStringLiteral("code"), QStringLiteral("empty-repo-card"));

    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    click(QStringLiteral("copyCommands"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), commands);
    EXPECT_EQ(toast(), QStringLiteral("Copied the push commands"));

    // A branch name a shell would read otherwise goes in quotes.
    repo.defaultBranch = QStringLiteral("fix;it's");
    // A single quote can't stand inside single quotes, so the quoting closes, adds an escaped
    // quote and opens again: fix;it's becomes 'fix;it'\''s'. section(u'\n', 1) picks the second
    // command.
    EXPECT_EQ(pushCommands(repo).section(u'\n', 1), QStringLiteral("git push -u origin 'fix;it'\\''s'"));
    repo.sshUrl.clear();
    EXPECT_EQ(pushCommands(repo).section(u'\n', 0, 0), QStringLiteral("git remote add origin "));
}

} // namespace
