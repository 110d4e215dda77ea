#include "code/commits_loader.h"

#include "support/repo_commits_fixture.h"
#include "standin/stand_in_gate.h"
#include "support/paged_reply.h"
#include "support/qt_printers.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

namespace {
namespace commits_loader_integration_test {

class CommitsLoaderTest : public ::testing::Test, protected RepoCommitsFixture {
protected:
    CommitsLoaderTest()
        : RepoCommitsFixture(QStringLiteral("octo/history"))
    {
    }

    // Turns false as soon as a filter changes, since queryKey() follows the filters at once while
    // loadedFor() waits for the load. That makes it a fit condition to wait on after each change.
    bool loadedForKey() { return history().loadedFor() == loader->queryKey(); }
    void startAndWait()
    {
        loader->start();
        // A failed ASSERT leaves only this helper, not the test that called it; the test's own
        // checks still run.
        ASSERT_TRUE(waitUntil([this] { return loadedForKey(); }));
    }

    // Held by pointer so that a test can replace or destroy the loader while the page and its
    // history live on.
    std::unique_ptr<CommitsLoader> loader = std::make_unique<CommitsLoader>(*page);
};

TEST_F(CommitsLoaderTest, SendsTheFiltersAndReloadsOnlyForANewKey)
{
    serve(commits(0, 3));
    history().setBranch(QStringLiteral("dev"));
    page->setCommitPath(QStringLiteral("src/my app"));
    startAndWait();
    ASSERT_EQ(commitRequests().size(), 1);
    const RecordedRequest first = commitRequests().last();
    EXPECT_EQ(first.queryItem("sha"), "dev");
    EXPECT_EQ(first.queryItem("path"), "src/my app");
    EXPECT_EQ(first.queryItem("per_page"), "50");
    EXPECT_EQ(first.queryItem("page"), "1");
    EXPECT_FALSE(QUrlQuery(QString::fromUtf8(first.rawQuery)).hasQueryItem("author"));
    EXPECT_EQ(history().commits().size(), 3);
    // Three commits are fewer than the 50 asked for, so there can be no older page.
    EXPECT_FALSE(history().more());
    EXPECT_EQ(loader->headerDetail(), "3 on dev");

    // Picking an author loads again at once; picking the default branch sends its name.
    history().setAuthor(QStringLiteral("ada"));
    history().setBranch(std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return loadedForKey(); }));
    EXPECT_EQ(commitRequests().last().queryItem("author"), "ada");
    EXPECT_EQ(commitRequests().last().queryItem("sha"), "main");

    // Another view of the same page with the same filters asks for nothing.
    const qsizetype asked = commitRequests().size();
    // The history belongs to the page and outlives the first loader, so the new one finds
    // loadedFor() already equal to its key.
    loader = std::make_unique<CommitsLoader>(*page);
    loader->start();
    // Lets pending changes run first; otherwise a request set off late would escape the count
    // below.
    settleChanges();
    EXPECT_EQ(commitRequests().size(), asked);
    EXPECT_TRUE(loadedForKey());

    // A path typed elsewhere on the page changes the key too.
    page->setCommitPath(QStringLiteral("lib"));
    ASSERT_TRUE(waitUntil([this] { return loadedForKey(); }));
    EXPECT_EQ(commitRequests().last().queryItem("path"), "lib");
}

TEST_F(CommitsLoaderTest, PagesOnAndAppendsOnlyCommitsNotHeld)
{
    // The first page holds commits 0 to 49 and the second 45 to 94. Five of the second are already
    // held, so 45 are added and 95 result.
    QJsonArray all = commits(0, 50);
    // New pushes shifted the pages: the second repeats the last five of the first.
    for (const QJsonValue& commit : commits(45, 50))
        all.append(commit);
    serve(all);
    startAndWait();
    EXPECT_EQ(history().commits().size(), 50);
    EXPECT_TRUE(history().more());
    EXPECT_EQ(loader->headerDetail(), "50+ on main");

    finish(loader->loadOlder());
    EXPECT_EQ(commitRequests().last().queryItem("page"), "2");
    EXPECT_EQ(history().commits().size(), 95);
    EXPECT_EQ(history().commits().last().sha, all.last()["sha"].toString());
    EXPECT_TRUE(history().more()); // the page as sent held 50
    EXPECT_FALSE(loader->loading());

    // 95 held: the next page is the second again, and comes back with nothing new.
    finish(loader->loadOlder());
    // The page number follows from the commits held: 50 / 50 + 1 is 2, and 95 / 50 + 1 is 2 again.
    // Overlap is thus fetched twice rather than skipped, and only the check for held commits keeps
    // it out of the list.
    EXPECT_EQ(commitRequests().last().queryItem("page"), "2");
    EXPECT_EQ(history().commits().size(), 95);

    apiStandIn().route("GET", commitsPath(), StandIn::json(200, QJsonArray()));
    finish(loader->loadOlder());
    // An empty page is what ends the paging here; the page before it was full and left more() true
    // although it added nothing.
    EXPECT_FALSE(history().more());
    const qsizetype asked = commitRequests().size();
    finish(loader->loadOlder()); // nothing more to ask for
    EXPECT_EQ(commitRequests().size(), asked);
}

TEST_F(CommitsLoaderTest, AFailedOlderPageKeepsEverything)
{
    serve(commits(0, 50));
    startAndWait();
    apiStandIn().route("GET", commitsPath(), StandIn::errorReply(500, QStringLiteral("Server Error")));
    finish(loader->loadOlder());
    EXPECT_EQ(history().commits().size(), 50);
    // more() stays true so that the same page can be asked for again. Unlike a failed first load,
    // this failure sets no problem line and drops no commits.
    EXPECT_TRUE(history().more());
    EXPECT_FALSE(loader->loading());
    EXPECT_FALSE(loader->problem());
}

struct FailureCase {
    const char* name;
    StandInReply reply;
    // No value means that the reply must not lead to a line at all.
    std::optional<QString> problem; // how the line begins
};

class CommitsLoaderFailureTest : public CommitsLoaderTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(CommitsLoaderFailureTest, ShowsTheLineAndHoldsNothing)
{
    // A full first load comes before the failure, so the empty list below shows that the old
    // branch's commits were dropped, not merely that none ever came.
    serve(commits(0, 50));
    startAndWait();
    apiStandIn().route("GET", commitsPath(), GetParam().reply);
    history().setBranch(QStringLiteral("gone"));
    // A failed load records its key as well; without that this wait would run out.
    ASSERT_TRUE(waitUntil([this] { return loadedForKey(); }));
    if (GetParam().problem) {
        ASSERT_TRUE(loader->problem());
        EXPECT_TRUE(loader->problem()->startsWith(*GetParam().problem)) << loader->problem()->toStdString();
    } else {
        EXPECT_FALSE(loader->problem());
    }
    EXPECT_TRUE(history().commits().isEmpty());
    EXPECT_FALSE(history().more());
    EXPECT_FALSE(loader->headerDetail());
}

// A 409 for an empty repository is no failure to the reader, so it gives no line. The undecodable
// reply has status 200 but holds an object where a list is expected; only the start of its line is
// compared.
INSTANTIATE_TEST_SUITE_P(Replies, CommitsLoaderFailureTest,
    ::testing::Values(FailureCase{"missingBranch", StandIn::errorReply(404, "Not Found"), "No branch called gone."},
        FailureCase{"noCommits", StandIn::errorReply(409, "Git Repository is empty."), std::nullopt},
        FailureCase{"other", StandIn::errorReply(500, "Server Error"), "Couldn't load commits: GitHub: Server Error"},
        FailureCase{"undecodable", StandIn::json(200, "{\"not\":\"a list\"}"), "Couldn't load commits: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommitsLoaderTest, ALoadANewerKeyOvertookWritesNothing)
{
    StandInGate gate;
    // Holds back the reply for the first key, so that it can arrive after the newer key's load has
    // ended.
    apiStandIn().route("GET", commitsPath(), StandIn::json(200, commits(0, 2))).holdUntil(gate);
    loader->start();
    ASSERT_TRUE(waitUntil([this] { return commitRequests().size() == 1; }));
    EXPECT_FALSE(history().loadedFor());

    serve(commits(10, 4));
    history().setAuthor(QStringLiteral("grace"));
    ASSERT_TRUE(waitUntil([this] { return loadedForKey(); }));
    gate.open();
    settleChanges();
    QCoreApplication::processEvents();
    // The late reply carried 2 commits; the 4 of the newer key must still be there.
    EXPECT_EQ(history().commits().size(), 4);
    EXPECT_EQ(history().loadedFor(), QStringList({"main", "grace", ""}));

    // A view that went away takes its run with it.
    StandInGate second;
    apiStandIn().route("GET", commitsPath(), StandIn::json(200, commits(20, 1))).holdUntil(second);
    history().setAuthor(std::nullopt);
    // The third request must be under way before the loader goes, or there would be no run to end
    // with it.
    ASSERT_TRUE(waitUntil([this] { return commitRequests().size() == 3; }));
    loader.reset();
    second.open();
    settleChanges();
    QCoreApplication::processEvents();
    // The change of author has already cleared the old key, but the 4 commits of the last finished
    // load stay until another load replaces them.
    EXPECT_FALSE(history().loadedFor());
    EXPECT_EQ(history().commits().size(), 4);
}

TEST_F(CommitsLoaderTest, ChoicesOfBranchesAndPeople)
{
    const QString base = QStringLiteral("/repos/octo/history/");
    apiStandIn().route("GET", base + "branches",
        StandIn::json(200,
            QJsonArray{QJsonObject{{"name", "zeta"}, {"commit", QJsonObject{{"sha", "1"}}}},
                QJsonObject{{"name", "main"}, {"commit", QJsonObject{{"sha", "2"}}}}}));
    apiStandIn().route("GET", base + "contributors",
        StandIn::json(200,
            QJsonArray{QJsonObject{{"login", "renovate[bot]"}, {"type", "Bot"}},
                QJsonObject{{"login", "grace"}, {"type", "User"}}, QJsonObject{{"login", "ada"}, {"type", "User"}}}));
    finish(loader->loadBranches());
    finish(loader->loadPeople());
    EXPECT_EQ(apiStandIn().requestsTo(base + "contributors").last().queryItem("per_page"), "100");
    EXPECT_EQ(apiStandIn().requestsTo(base + "branches").last().queryItem("per_page"), "100");

    const QList<DropItem> branches = loader->branchItems();
    ASSERT_EQ(branches.size(), 2);
    EXPECT_EQ(branches[0].title, "main");
    EXPECT_EQ(branches[0].detail, "default");
    EXPECT_TRUE(branches[0].checked);
    branches[1].action();
    EXPECT_EQ(history().branch(), "zeta");
    loader->branchItems()[0].action(); // the default branch is stored as none
    EXPECT_EQ(history().branch(), std::nullopt);

    const QList<DropItem> people = loader->authorItems();
    // Three contributors give three rows: the bot is left out and "anyone", which stands for no
    // filter, is put in front.
    ASSERT_EQ(people.size(), 3);
    EXPECT_EQ(people[0].title, "anyone");
    EXPECT_TRUE(people[0].checked);
    EXPECT_EQ(people[1].title, "you");
    // The row reads "you", so the login is kept as a keyword for finding it by typing.
    EXPECT_EQ(people[1].keywords, "ada");
    EXPECT_EQ(people[2].title, "grace");
    people[1].action();
    EXPECT_EQ(loader->authorChip(), "you");
    // The chip says "you", but the link needs the real login.
    EXPECT_EQ(loader->webLink(), "https://github.com/octo/history/commits/main?author=ada");

    // Held choices are not asked for again.
    finish(loader->loadPeople());
    EXPECT_EQ(apiStandIn().requestsTo(base + "contributors").size(), 1);
}

TEST_F(CommitsLoaderTest, ThePeoplePickerSaysWhenGitHubHasMoreContributors)
{
    const QString path = QStringLiteral("/repos/octo/history/contributors");
    struct Case {
        int onGitHub;
        QString last; // the title of the picker's last row
    };
    const Case cases[] = {
        {250, "100 of 250 contributors: type a login to find the others"},
        {101, "100 of 101 contributors: type a login to find the others"},
        {100, "person-99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onGitHub);
        QJsonArray all;
        for (int i = 0; i < c.onGitHub; ++i)
            all.append(i == 3 ? QJsonObject{{"login", "deps[bot]"}, {"type", "Bot"}}
                              : QJsonObject{{"login", QStringLiteral("person-%1").arg(i)}, {"type", "User"}});
        // The reply function outlives this round of the loop, so it captures the list by value; a
        // reference would dangle.
        apiStandIn().route("GET", path,
            [all](const RecordedRequest& request) { return pagedJson(all, request, apiStandIn().baseUrl()); });
        // A loader does not ask again for choices it holds, so each case needs a new one.
        CommitsLoader fresh(*page);
        finish(fresh.loadPeople());
        const QList<DropItem> people = fresh.authorItems();
        ASSERT_FALSE(people.isEmpty());
        // The sentence counts contributors as GitHub lists them, bots included: 100 were fetched
        // though only 99 can be picked. With exactly 100 nothing is missing, and the last row is
        // an ordinary person.
        EXPECT_EQ(people.last().title, c.last);
        EXPECT_EQ(people.last().disabled, c.onGitHub > 100) << "the sentence is no choice";
        EXPECT_EQ(fresh.people().size(), 99) << "the bot is left out";
    }
}

TEST_F(CommitsLoaderTest, FailedChoicesAndNoClientLeaveTheDefaults)
{
    apiStandIn().route("GET", "/repos/octo/history/branches", StandIn::errorReply(500, "Server Error"));
    finish(loader->loadBranches());
    // The default branch is offered even when the list could not be loaded.
    ASSERT_EQ(loader->branchItems().size(), 1);
    EXPECT_EQ(loader->branchItems()[0].title, "main");

    model->session().setGh(std::nullopt);
    finish(loader->loadPeople());
    loader->start();
    settleChanges();
    EXPECT_EQ(loader->authorItems().size(), 1);
    EXPECT_FALSE(history().loadedFor());
    // Without a client, start() sends nothing and records no key.
    EXPECT_TRUE(commitRequests().isEmpty());
}

} // namespace commits_loader_integration_test
} // namespace
