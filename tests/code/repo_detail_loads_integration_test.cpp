#include "support/repo_page_fixture.h"

#include "model/code_request.h"
#include "model/navigation.h"
#include "model/session.h"
#include "support/api_stand_in.h"
#include "support/log_capture.h"
#include "support/task_wait.h"
#include "support/url_catcher.h"
#include "support/wait.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_detail_loads_integration_test {

// Every path routed or looked up here is built on this prefix, so it has to name the same
// repository as the page the fixture builds.
const QString root = QStringLiteral("/repos/octo/app");

// The name is the last segment of the path, so "docs/a b#1/x.md" yields "x.md" and the two can't
// disagree.
QJsonObject entry(const QString& path, const char* type)
{
    return {{QStringLiteral("name"), path.section(u'/', -1)}, {QStringLiteral("path"), path},
        {QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("size"), 10}};
}

// Tag and name both follow from the id, so id 99 becomes "v99" and a test has to compare ids only.
QJsonObject release(qint64 id)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("tag_name"), QStringLiteral("v%1").arg(id)},
        {QStringLiteral("name"), QStringLiteral("v%1").arg(id)}, {QStringLiteral("draft"), false},
        {QStringLiteral("prerelease"), false}, {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
        {QStringLiteral("html_url"), QStringLiteral("https://github.com/octo/app")}};
}

// Carries just a sha and a message; a page that opens it has to manage without author or date.
QJsonObject commit(const QString& sha)
{
    return {{QStringLiteral("sha"), sha},
        {QStringLiteral("commit"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Change ") + sha}}}};
}

// Keeps the order of the list, so comparing the result checks the sequence as well as the members.
QList<qint64> idsOf(const QList<GHRelease>& releases)
{
    QList<qint64> ids;
    for (const GHRelease& r : releases)
        ids.append(r.id);
    return ids;
}

class RepoLoadsTest : public ::testing::Test, public RepoPageFixture {
protected:
    // Signs in before any page is built. The https handler sends opened links to the catcher, so a
    // test can read them and no real browser starts.
    RepoLoadsTest()
    {
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    }
    // The handler is removed here, before the member it points to is destroyed. Without that, a
    // later https link in the same process would reach a dead object.
    ~RepoLoadsTest() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // Each test routes what it needs; nothing is left for the next.
        for (const QString& path : routed)
            apiStandIn().route("GET", path, StandIn::errorReply(404, QStringLiteral("Not Found")));
    }

    void route(const QString& path, const StandInReply& reply)
    {
        routed.append(path);
        apiStandIn().route("GET", path, reply);
    }

    // Ids run upward from 1, so a count of 2 gives releases 1 and 2 in that order.
    void routeReleases(int count)
    {
        QJsonArray list;
        for (int i = 1; i <= count; ++i)
            list.append(release(i));
        route(root + QStringLiteral("/releases"), StandIn::json(200, list));
    }

    Navigation& navigation() { return model.navigation(); }
    // Only stores the request in the navigation state. The tests pass it on to the page
    // themselves, which lets them look at the state before and after.
    void ask(const QString& repo, const CodeTarget& target)
    {
        navigation().setCodeRequest(CodeRequest{.repo = repo, .target = target});
    }

    UrlCatcher browser;
    // Paths to reset at the end; one routed twice is listed twice, which does no harm.
    QStringList routed;
};

// The listing is served out of order, and two of its names begin with "readme" in different case,
// so both the sorting and the choice of the README name are put to the test.
TEST_F(RepoLoadsTest, TheOpeningLoadFillsReadmeSortedListingAndReleases)
{
    route(root + QStringLiteral("/readme"), StandInReply{200, {{"Content-Type", "text/plain"}}, "# App\n"});
    route(root + QStringLiteral("/contents"),
        StandIn::json(200,
            QJsonArray{entry(QStringLiteral("README.md"), "file"), entry(QStringLiteral("src"), "dir"),
                entry(QStringLiteral("readme-assets"), "dir"), entry(QStringLiteral("Build.txt"), "file")}));
    routeReleases(2);
    const auto page = this->page();

    finish(page->loadPage());

    ASSERT_FALSE(apiStandIn().requestsTo(root + QStringLiteral("/readme")).isEmpty());
    // With this media type GitHub answers with the file's text itself instead of JSON holding it
    // encoded, which is why the reply above is plain text.
    EXPECT_EQ(apiStandIn().requestsTo(root + QStringLiteral("/readme")).first().header("Accept"),
        QByteArray("application/vnd.github.raw"));
    EXPECT_EQ(apiStandIn().requestsTo(root + QStringLiteral("/releases")).first().queryItem(QStringLiteral("per_page")),
        QStringLiteral("20"));
    EXPECT_EQ(page->readme(), QStringLiteral("# App\n"));
    QStringList names;
    for (const GHContent& e : page->entries())
        names.append(e.name);
    // Folders come first, then files, each group by name: "readme-assets" and "src", then
    // "Build.txt" and "README.md".
    EXPECT_EQ(names, QStringList({"readme-assets", "src", "Build.txt", "README.md"}));
    // Folders sort first, so a folder named like a README wins.
    EXPECT_EQ(page->readmeName(), QStringLiteral("readme-assets"));
    EXPECT_EQ(idsOf(page->releases()), (QList<qint64>{1, 2}));
    EXPECT_TRUE(page->loaded());
    EXPECT_FALSE(page->empty());
    EXPECT_FALSE(page->loadError());
}

// The README and the releases are extras to the listing: when they fail, the page still counts as
// loaded and falls back to defaults.
TEST_F(RepoLoadsTest, FailuresOfReadmeAndReleasesStillFinishTheLoad)
{
    route(root + QStringLiteral("/readme"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    route(root + QStringLiteral("/contents"), StandIn::json(200, QJsonArray{entry(QStringLiteral("a.txt"), "file")}));
    route(root + QStringLiteral("/releases"), StandIn::errorReply(500, QStringLiteral("Server Error")));
    const auto page = this->page();

    // Has to exist before the load starts, or the warnings would go by unrecorded.
    const LogCapture log;
    finish(page->loadPage());

    // Each failure leaves one line, and the token none.
    EXPECT_EQ(log.warnings("quillmore.github"),
        (QStringList{"Reading the README of octo/app failed: GitHub: Not Found (404)",
            "Reading the releases of octo/app failed: GitHub: Server Error (500)"}));
    EXPECT_FALSE(log.everything().contains(QStringLiteral("token-1")));
    EXPECT_FALSE(page->readme());
    // The listing holds only "a.txt", so the default name is used.
    EXPECT_EQ(page->readmeName(), QStringLiteral("README.md"));
    EXPECT_TRUE(page->releases().isEmpty());
    // Index 3 is the releases tab; with an empty list its label carries no number.
    EXPECT_EQ(page->tabs()[3].label, QStringLiteral("Releases"));
    EXPECT_TRUE(page->loaded());
}

// The constructor signed in, so the client is taken away again before the page is built. The load
// still ends, but leaves loaded() false.
TEST_F(RepoLoadsTest, WithoutAClientNothingLoads)
{
    model.session().setGh(std::nullopt);
    const auto page = this->page();
    finish(page->loadPage());
    EXPECT_FALSE(page->loaded());
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

// The same status 404 has two meanings: at the root it marks a repository with nothing in it,
// below the root a folder that can't be shown.
TEST_F(RepoLoadsTest, ARootWithoutCommitsIsEmptyWhileAMissingFolderIsAnErrorClearedByTheNextLoad)
{
    route(root + QStringLiteral("/contents"), StandIn::errorReply(404, QStringLiteral("This repository is empty.")));
    const auto page = this->page();
    finish(page->loadDirectory());
    EXPECT_TRUE(page->empty());
    EXPECT_FALSE(page->loadError());

    const auto folder = this->page();
    folder->setEntries(
        {GHContent{.name = QStringLiteral("kept"), .path = QStringLiteral("kept"), .type = QStringLiteral("file")}});
    // Names are sent segment by segment, encoded, so "#" or a blank never ends the path.
    folder->setDir(QStringLiteral("docs/a b#1"));
    route(root + QStringLiteral("/contents/docs/a%20b%231"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    finish(folder->loadDirectory());
    EXPECT_FALSE(folder->empty());
    ASSERT_TRUE(folder->loadError());
    EXPECT_FALSE(folder->loadError()->isEmpty());
    // The failed load left the earlier entry in place instead of emptying the list.
    EXPECT_EQ(folder->entries().size(), 1);

    route(root + QStringLiteral("/contents/docs/a%20b%231"),
        StandIn::json(200, QJsonArray{entry(QStringLiteral("docs/a b#1/x.md"), "file")}));
    // The task runs up to its first wait as soon as it is called, so the old error is already gone
    // before the reply is handled.
    QCoro::Task<> again = folder->loadDirectory();
    EXPECT_FALSE(folder->loadError());
    finish(std::move(again));
    EXPECT_FALSE(folder->loadError());
    EXPECT_EQ(folder->entries().first().name, QStringLiteral("x.md"));
    // Only the root names the README.
    EXPECT_EQ(folder->readmeName(), QStringLiteral("README.md"));
}

// The reply for "old" is a good one with one file, so an empty list at the end shows that it was
// thrown away and not that it failed.
TEST_F(RepoLoadsTest, AListingThatArrivesAfterTheFolderChangedIsDropped)
{
    route(root + QStringLiteral("/contents/old"),
        StandIn::json(200, QJsonArray{entry(QStringLiteral("old/o.txt"), "file")}));
    const auto page = this->page();
    page->setDir(QStringLiteral("old"));
    // Started while the folder is still "old" and left unfinished, so the change on the next line
    // falls between request and reply.
    QCoro::Task<> load = page->loadDirectory();
    page->setDir(QStringLiteral("new"));
    finish(std::move(load));
    EXPECT_TRUE(page->entries().isEmpty());
}

TEST_F(RepoLoadsTest, ACommitRequestOpensTheCommitsTabAndNeverShowsTheOldCommit)
{
    const QString sha = QStringLiteral("abc123");
    route(root + QStringLiteral("/commits/") + sha, StandIn::json(200, commit(sha)));
    const auto page = this->page();
    page->setOpenCommit(GHCommit{.sha = QStringLiteral("older")});

    // Another repository's request stays for its page.
    ask(QStringLiteral("octo/lib"), CodeTarget::commit(sha));
    page->handleCodeRequest(navigation().codeRequest());
    EXPECT_TRUE(navigation().codeRequest());
    EXPECT_EQ(page->tab(), QStringLiteral("readme"));

    // The same repository in other letter case is this page's.
    ask(QStringLiteral("Octo/App"), CodeTarget::commit(sha));
    page->handleCodeRequest(navigation().codeRequest());
    EXPECT_FALSE(navigation().codeRequest());
    EXPECT_EQ(page->tab(), QStringLiteral("commits"));
    // Checked before any waiting: the older commit has to be gone while the new one is still on
    // its way.
    EXPECT_FALSE(page->openCommit());
    ASSERT_TRUE(waitUntil([&] { return page->openCommit().has_value(); }));
    EXPECT_EQ(page->openCommit()->sha, sha);

    // A commit that can't be fetched opens on GitHub, and the page shows none.
    ask(QStringLiteral("octo/app"), CodeTarget::commit(QStringLiteral("missing")));
    // No reply is routed for "missing", so the fetch fails and the page turns to the web address
    // of the commit.
    page->handleCodeRequest(navigation().codeRequest());
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://github.com/octo/app/commit/missing"))});
    EXPECT_FALSE(page->openCommit());
}

TEST_F(RepoLoadsTest, AReleaseRequestLoadsOnlyAReleaseThePageLacks)
{
    const auto page = this->page();
    page->setOpenCommit(GHCommit{.sha = QStringLiteral("older")});
    page->setReleases({GHRelease{.id = 1}, GHRelease{.id = 2}});

    // Without an id, or with one already held: the tab only.
    for (const std::optional<qint64>& id : {std::optional<qint64>(), std::optional<qint64>(2)}) {
        ask(QStringLiteral("octo/app"), CodeTarget::releases(id));
        page->handleCodeRequest(navigation().codeRequest());
        EXPECT_EQ(page->tab(), QStringLiteral("releases"));
        EXPECT_EQ(page->pickedRelease(), id);
    }
    EXPECT_FALSE(page->openCommit());
    // Gives queued work a chance to run, so that a request sent a little late would still be seen
    // by the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(apiStandIn().requests().isEmpty());

    // One outside the first page is fetched and put in front.
    routeReleases(20);
    route(root + QStringLiteral("/releases/99"), StandIn::json(200, release(99)));
    ask(QStringLiteral("octo/app"), CodeTarget::releases(99));
    page->handleCodeRequest(navigation().codeRequest());
    // The 20 releases of the first page and the fetched one make 21.
    ASSERT_TRUE(waitUntil([&] { return page->releases().size() == 21; }));
    EXPECT_EQ(page->releases().first().id, 99);
    EXPECT_EQ(page->tabs()[3].label, QStringLiteral("Releases 21"));

    // One that can't be fetched is simply not added; the pick stays.
    ask(QStringLiteral("octo/app"), CodeTarget::releases(404));
    page->handleCodeRequest(navigation().codeRequest());
    ASSERT_TRUE(waitUntil([&] { return !apiStandIn().requestsTo(root + QStringLiteral("/releases/404")).isEmpty(); }));
    // The first page is read anew and replaces the list, so release 99 from the step before is
    // gone and 20 remain.
    ASSERT_TRUE(waitUntil([&] { return page->releases().size() == 20; }));
    EXPECT_EQ(page->pickedRelease(), 404);
}

// The page is destroyed between the start of the load and its replies. Running the task to its end
// is the whole test: a load that still wrote to the page would touch freed memory.
TEST_F(RepoLoadsTest, LoadsThatOutliveThePageLeaveItAlone)
{
    route(root + QStringLiteral("/readme"), StandInReply{200, {{"Content-Type", "text/plain"}}, "# App\n"});
    routeReleases(1);
    auto page = this->page();
    QCoro::Task<> load = page->loadPage();
    page.reset();
    finish(std::move(load));
    SUCCEED();
}

} // namespace repo_detail_loads_integration_test
} // namespace
