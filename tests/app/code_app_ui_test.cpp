/*
 * Drives the code section of the whole application with mouse and keyboard, against canned GitHub
 * replies. The fixture's constructor registers those replies, start() makes the application and
 * waits for two repositories, and openCode() goes to the section; a test that needs another reply
 * has to set it before start(). The helpers find the screen, page and shown view anew on each
 * call, because these change as repositories and tabs are opened. Tests then compare what is on
 * screen with the page's detail model and the navigation. Besides browsing, they cover an empty
 * repository, a notification about a commit, and the section being switched off.
 */
#include "app/coming_soon_screen.h"
#include "app/main_view.h"
#include "support/app_shell_fixture.h"
#include "code/repo_detail.h"
#include "github/gh_notification.h"
#include "root/app_model.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/test_section_switches.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/code/commit_detail.h"
#include "ui/code/empty_repo_card.h"
#include "ui/code/files_tab.h"
#include "ui/code/readme_view.h"
#include "ui/code/releases_tab.h"
#include "ui/code/repo_commits.h"
#include "ui/code/repo_page.h"
#include "ui/code/repos_screen.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/painted_list.h"
#include "ui/shell/command_row.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QJsonArray>
#include <QLineEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_app_ui_test {

// One item of a folder listing. The name is the last part of the path, so src/main.rs would give
// main.rs, and README.md stays as it is.
QJsonObject entry(const QString& path, const char* type)
{
    return {{QStringLiteral("name"), path.section(u'/', -1)}, {QStringLiteral("path"), path},
        {QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("size"), 10}};
}

// The whole application; mona/app and mona/lib each have a README, a root
// folder and one release.
class CodeAppTest : public AppShellTest {
protected:
    // Both repositories get the same set of replies, so a test can open either. What tells them
    // apart is their name, in the README's text and in the release's address.
    CodeAppTest()
    {
        for (const QString& name : {QStringLiteral("mona/app"), QStringLiteral("mona/lib")}) {
            const QString base = QStringLiteral("/repos/") + name;
            routeRoot(name,
                StandIn::json(
                    200, QJsonArray{entry(QStringLiteral("src"), "dir"), entry(QStringLiteral("README.md"), "file")}));
            // The body holds the repository's name, so the text "# mona/lib" proves that the
            // README belongs to the repository that was pressed and not to the one shown before.
            apiStandIn().route("GET", base + QStringLiteral("/readme"),
                StandInReply{200, {{"Content-Type", "text/plain"}}, "# " + name.toUtf8() + "\n"});
            // Exactly one release, which is the count the test looks for beside the word in the
            // tab bar.
            apiStandIn().route("GET", base + QStringLiteral("/releases"),
                StandIn::json(200,
                    QJsonArray{
                        QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("tag_name"), QStringLiteral("v1")},
                            {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
                            {QStringLiteral("prerelease"), false}, {QStringLiteral("draft"), false},
                            {QStringLiteral("html_url"), QStringLiteral("https://github.com/") + name}}}));
        }
        // Only mona/lib has this commit; the sha has to stay the same as in commitNotification().
        apiStandIn().route("GET", QStringLiteral("/repos/mona/lib/commits/c0ffee"),
            StandIn::json(200,
                QJsonObject{{QStringLiteral("sha"), QStringLiteral("c0ffee")},
                    {QStringLiteral("commit"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Fix it")}}}}));
    }

    // Kept apart from the constructor so that a test can route the root folder again with another
    // reply, as the empty repository's test does before it starts the application.
    static void routeRoot(const QString& name, const StandInReply& reply)
    {
        apiStandIn().route("GET", QStringLiteral("/repos/") + name + QStringLiteral("/contents"), reply);
    }

    // Returns once both repositories are in the model, since the tests count rows and look
    // repositories up by name right away.
    void start()
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        activate();
        ASSERT_TRUE(waitUntil([&] { return app->model().repositories().repos().size() == 2; }));
    }

    // A null point stands for the centre. QPoint(0, 0) is null too, so the top left corner cannot
    // be asked for. Changes are settled before returning, which lets callers check most results
    // without a wait.
    void click(QWidget* widget, QPoint at = {})
    {
        ASSERT_NE(widget, nullptr);
        const QPoint point = at.isNull() ? widget->rect().center() : at;
        // To the widget itself: earlier tests may leave the window smaller than the screen.
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        QApplication::processEvents();
        settleChanges();
    }

    void openCode()
    {
        // If the button is missing, findChild gives null and click() reports it.
        click(window().findChild<QAbstractButton*>(QStringLiteral("tab.code")));
        ASSERT_EQ(app->model().navigation().section(), AppSection::code);
    }

    // Null while the section has not been built, and also when its placeholder is shown instead.
    ReposScreen* screen() { return window().findChild<ReposScreen*>(); }
    RepoPage* page() { return screen() ? screen()->page() : nullptr; }

    // Goes from name to repository, from its id to the row's key, and from the row to the point to
    // press. The repository has to be loaded, as the lookup is dereferenced; a row hidden by the
    // filter stops at the assertion.
    void clickRow(const QString& fullName)
    {
        PaintedList* list = screen()->list();
        const GHRepo repo = *app->model().repositories().repoNamed(fullName);
        const std::optional<qsizetype> row = list->rowOfKey(QString::number(repo.id));
        ASSERT_TRUE(row);
        click(list->viewport(), list->rowRect(*row).center().toPoint());
    }

    // Takes the tab's value, such as "files", not the word drawn on it, and checks that the page's
    // model followed the press.
    void clickSegment(const QString& tab)
    {
        GlassSegments* bar = page()->tabBar();
        click(bar, bar->labelFrame(tab).center().toPoint());
        ASSERT_EQ(page()->detail().tab(), tab);
    }

    // A notification about commit c0ffee of mona/lib.
    static GHNotification commitNotification()
    {
        GHNotification notification;
        notification.id = QStringLiteral("n1");
        notification.subject.type = QStringLiteral("Commit");
        notification.subject.title = QStringLiteral("Fix it");
        notification.subject.url = apiStandIn().baseUrl() + QStringLiteral("repos/mona/lib/commits/c0ffee");
        notification.repository.fullName = QStringLiteral("mona/lib");
        notification.repository.name = QStringLiteral("lib");
        notification.repository.htmlUrl = QStringLiteral("https://github.com/mona/lib");
        return notification;
    }

    // Searches only below the page's current content, so a null result means the tab on show has
    // no such view, even if one exists elsewhere in the window.
    template <class View>
    View* shown()
    {
        QWidget* content = page()->content();
        return content ? content->findChild<View*>() : nullptr;
    }
};

TEST_F(CodeAppTest, TheTopBarReachesTheListAndAPressedRepositoryOpensOnItsReadme)
{
    start();
    openCode();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->list()->count(), 2);
    click(screen()->findChild<QAbstractButton*>(QStringLiteral("newRepo")));
    EXPECT_TRUE(overlays().showNewRepo());
    // Put back by hand, so that the rest of the test runs without the new repository sheet.
    overlays().setShowNewRepo(false);
    ASSERT_NE(page(), nullptr);

    clickRow(QStringLiteral("mona/lib"));
    // The highlight and the page follow the press before the repository has loaded.
    ASSERT_EQ(page()->detail().repo().fullName, QStringLiteral("mona/lib"));
    // The name was right at once, but the README and the tab's count can only be checked after
    // loading.
    ASSERT_TRUE(waitUntil([&] { return page()->detail().loaded(); }));
    EXPECT_TRUE(waitUntil([&] { return app->model().repositories().selectedRepo() == QStringLiteral("mona/lib"); }));
    EXPECT_EQ(page()->detail().tab(), QStringLiteral("readme"));
    EXPECT_EQ(page()->detail().readme(), QStringLiteral("# mona/lib\n"));
    settleChanges();
    EXPECT_NE(shown<ReadmeView>(), nullptr);
    saveSnapshot(*screen(), QStringLiteral("code"), QStringLiteral("repos"));

    clickSegment(QStringLiteral("files"));
    EXPECT_NE(shown<FilesTab>(), nullptr);
    clickSegment(QStringLiteral("commits"));
    EXPECT_NE(shown<RepoCommits>(), nullptr);
    clickSegment(QStringLiteral("releases"));
    EXPECT_NE(shown<ReleasesTab>(), nullptr);
    // Compared without regard to case, so the check does not depend on how the bar capitalises its
    // words.
    EXPECT_TRUE(page()->tabBar()->shownTexts().join(u' ').contains(QStringLiteral("releases 1"), Qt::CaseInsensitive));

    // The filter narrows the list; Escape empties it.
    QLineEdit* filter = screen()->filterField();
    filter->setFocus();
    // Capitals on purpose: the filter has to ignore case, and only mona/lib contains these
    // letters.
    QTest::keyClicks(filter, QStringLiteral("LIB"));
    EXPECT_EQ(screen()->list()->count(), 1);
    press(Qt::Key_Escape);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(screen()->list()->count(), 2);
}

// Covers the same ground without the mouse. Each stretch starts by setting the focus, as the keys
// go to whatever holds it.
TEST_F(CodeAppTest, TheKeyboardAloneOpensARepositoryAndMovesThroughItsTabs)
{
    start();
    openCode();
    ASSERT_NE(page(), nullptr);
    // The test does not assume which repository is opened first; it notes that one and takes the
    // other as second, so the later filter step names a known target.
    const QString first = page()->detail().repo().fullName;
    const QString second =
        first == QStringLiteral("mona/app") ? QStringLiteral("mona/lib") : QStringLiteral("mona/app");

    // From the filter, Down goes into the list; j and k move; Return opens.
    QLineEdit* filter = screen()->filterField();
    filter->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    PaintedList* list = screen()->list();
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->selectedRow(), 0);
    press(Qt::Key_J);
    EXPECT_EQ(list->selectedRow(), 1);
    // K goes from row 1 back to 0 and Down returns to 1, which shows that the letters and the
    // arrows move the same selection.
    press(Qt::Key_K);
    press(Qt::Key_Down);
    EXPECT_EQ(list->selectedRow(), 1);
    // Noted before Return, so the opened page is compared with the row that was selected at the
    // press.
    const QString picked = list->selectedKey();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page() && QString::number(page()->detail().repo().id) == picked; }));
    ASSERT_TRUE(waitUntil([&] { return page()->detail().loaded(); }));

    // The filter's Return opens its first match.
    filter->setFocus(Qt::TabFocusReason);
    // The part after the slash, so "lib" for mona/lib, which matches one of the two repositories
    // only.
    QTest::keyClicks(filter, second.section(u'/', 1));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page() && page()->detail().repo().fullName == second; }));
    ASSERT_TRUE(waitUntil([&] { return page()->detail().loaded(); }));
    settleChanges();

    // The tabs: Tab reaches them, the arrows move the ring, Return or Space choose.
    GlassSegments* bar = page()->tabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus);
    bar->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page()->detail().tab(), QStringLiteral("readme"));
    press(Qt::Key_Right);
    EXPECT_EQ(page()->detail().tab(), QStringLiteral("readme")) << "an arrow moves the ring only";
    press(Qt::Key_Return);
    EXPECT_EQ(page()->detail().tab(), QStringLiteral("files"));
    EXPECT_TRUE(waitUntil([&] { return shown<FilesTab>() != nullptr; }));
    // The bar is fetched and focused again after each choice instead of relying on the earlier
    // pointer. The ring starts from the chosen tab: one step right of files is commits.
    page()->tabBar()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    EXPECT_EQ(page()->detail().tab(), QStringLiteral("commits"));
    page()->tabBar()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    press(Qt::Key_Return);
    // Compared with the bar's own last option, so the test holds when tabs are added at the end.
    EXPECT_EQ(page()->detail().tab(), page()->tabBar()->options().last().value);
    page()->tabBar()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Home);
    // Home has already put the ring on the first word; Left must leave it there and not wrap to
    // the last, which Space then proves by choosing readme.
    press(Qt::Key_Left);
    press(Qt::Key_Space);
    EXPECT_EQ(page()->detail().tab(), QStringLiteral("readme")) << "the ring stops at the first word";
}

TEST_F(CodeAppTest, ARepositoryWithoutCommitsShowsTheEmptyCardOnEveryTabButTheTerminal)
{
    // Replaces the root folder's listing from the constructor. It comes before start() because
    // mona/app is opened without a press and would otherwise load the usual folder. A 404 with
    // this message is what the page has to take as empty, not as an error.
    routeRoot(QStringLiteral("mona/app"), StandIn::errorReply(404, QStringLiteral("This repository is empty.")));
    start();
    openCode();
    ASSERT_EQ(page()->detail().repo().fullName, QStringLiteral("mona/app"));
    ASSERT_TRUE(waitUntil([&] { return page()->detail().loaded(); }));
    settleChanges();
    EXPECT_TRUE(page()->detail().empty());
    EXPECT_NE(shown<EmptyRepoCard>(), nullptr);
    saveSnapshot(*screen(), QStringLiteral("code"), QStringLiteral("empty-repo"));
    clickSegment(QStringLiteral("files"));
    EXPECT_NE(shown<EmptyRepoCard>(), nullptr);
    // The terminal is the exception: its tab has to show its own content even though the
    // repository is empty.
    clickSegment(QStringLiteral("terminal"));
    EXPECT_EQ(shown<EmptyRepoCard>(), nullptr);
}

TEST_F(CodeAppTest, ANotificationNamingACommitOpensItOnTheCommitsTab)
{
    start();
    // The section is not opened first: the notification has to switch to it, select the repository
    // and choose the tab by itself.
    app->model().opener().openNotification(commitNotification());

    // The page exists before the commit is known, so the wait is for the open commit; section,
    // repository and tab are checked after it.
    ASSERT_TRUE(waitUntil([&] { return page() && page()->detail().openCommit().has_value(); }));
    EXPECT_EQ(app->model().navigation().section(), AppSection::code);
    EXPECT_EQ(page()->detail().repo().fullName, QStringLiteral("mona/lib"));
    EXPECT_EQ(page()->detail().tab(), QStringLiteral("commits"));
    settleChanges();
    EXPECT_NE(shown<CommitDetail>(), nullptr);
}

TEST_F(CodeAppTest, AHeldBackCodeSectionShowsItsPlaceholderAndCommitsOpenOnGitHub)
{
    start();
    // Both this and the browser below are locals lent to longer-lived objects by pointer, which is
    // why the end of the test withdraws them.
    TestSectionSwitches switches;
    switches.read = true;
    switches.off = {QStringLiteral("soon-code")};
    app->model().navigation().setSectionSwitches(&switches);
    UrlCatcher browser;
    // Qt now calls the catcher's open slot for https addresses, so no real browser starts and the
    // test can read what was asked for.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");

    openCode();
    // Navigation still reports the code section, as openCode() checks, but the repository screen
    // must not have been built.
    EXPECT_EQ(screen(), nullptr);
    auto* placeholder = window().findChild<ComingSoonScreen*>();
    ASSERT_NE(placeholder, nullptr);
    const QStringList texts = textsOf(placeholder);
    EXPECT_TRUE(texts.contains(QStringLiteral("coming soon")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Files, commits, releases and Actions.")));
    EXPECT_EQ(placeholder->findChildren<CommandRow*>().size(), 2);
    saveSnapshot(*placeholder, QStringLiteral("code"), QStringLiteral("coming-soon"));

    app->model().opener().openNotification(commitNotification());
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }));
    // With the section off, the commit goes to the web: the repository's address plus commit and
    // the sha, where the API's path says commits.
    EXPECT_EQ(browser.opened.first(), QUrl(QStringLiteral("https://github.com/mona/lib/commit/c0ffee")));

    click(placeholder->findChildren<CommandRow*>().first());
    EXPECT_EQ(app->model().navigation().section(), AppSection::inbox);
    // Withdrawn before the locals go out of scope, so that neither navigation nor Qt's URL
    // handling keeps a pointer to a destroyed object.
    app->model().navigation().setSectionSwitches(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

} // namespace code_app_ui_test
} // namespace
