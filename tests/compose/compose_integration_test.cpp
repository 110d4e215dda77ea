#include "compose/compose.h"
#include "compose/dismissed_pushes.h"
#include "compose/new_thread_form.h"
#include "compose/recent_push_reply.h"
#include "model/opening_support.h"
#include "support/graphql_schema.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace compose_integration_test {

// A model signed in as "me" whose shown repository is octo/app (push
// allowed, default branch main); GitHub numbers the next creation 42.
class ComposeTest : public OpeningTest {
protected:
    ComposeTest()
    {
        Defaults::shared().remove(QStringLiteral("dismissedPushes"));
        signIn();
        GHRepo app = repo(QStringLiteral("octo/app"));
        app.permissions = GHRepo::Permissions {std::nullopt, true};
        repos.setRepos({app, repo(QStringLiteral("octo/other"))});
        repos.setSelectedRepo(QStringLiteral("octo/app"));
        repos.setConversationsLoaded(true);
        routeIssues(QStringLiteral("octo/app"), {conversation(42, QStringLiteral("open"), false)});
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app/pulls"), StandIn::json(200, QJsonArray {}));
    }

    QJsonObject sentTo(const QString& path) const
    {
        for (const RecordedRequest& r : apiStandIn().requestsTo(path)) {
            if (r.method == "POST")
                return QJsonDocument::fromJson(r.body).object();
        }
        return {};
    }

    // A ref of the recent-push reply.
    static QJsonObject ref(const QString& name, const QString& oid, const QString& date, const QJsonValue& login,
        int pulls = 0)
    {
        QJsonObject author;
        author.insert(QStringLiteral("user"),
            login.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(QJsonObject {{QStringLiteral("login"), login}}));
        return {{QStringLiteral("name"), name},
            {QStringLiteral("target"),
                QJsonObject {{QStringLiteral("oid"), oid}, {QStringLiteral("committedDate"), date},
                    {QStringLiteral("author"), author}}},
            {QStringLiteral("associatedPullRequests"), QJsonObject {{QStringLiteral("totalCount"), pulls}}}};
    }

    static void routeRefs(const QJsonArray& nodes)
    {
        const QJsonObject data {{QStringLiteral("repository"),
            QJsonObject {{QStringLiteral("refs"), QJsonObject {{QStringLiteral("nodes"), nodes}}}}}};
        apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::json(200, QJsonObject {{"data", data}}));
    }

    QStringList branches() const
    {
        QStringList names;
        for (const RecentPush& push : compose.recentPushes())
            names.append(push.branch);
        return names;
    }

    Compose& compose = model.compose();
};

TEST_F(ComposeTest, AnIssueSendsOnlyWhatItHasAndSelectsTheNewIssue)
{
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/issues"), StandIn::json(201, QJsonObject {{"number", 42}}));
    EXPECT_TRUE(finish(compose.createIssue(QStringLiteral("Crash on start"), QString(), {}, {})));
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/issues")), (QJsonObject {{"title", "Crash on start"}}));
    EXPECT_EQ(model.overlays().toast(), "Opened issue #42");
    EXPECT_FALSE(model.overlays().busy());
    EXPECT_EQ(navigation.selection().value(ListTab::issues), 42);

    apiStandIn().clearRequests();
    EXPECT_TRUE(finish(compose.createIssue(
        QStringLiteral("t"), QStringLiteral("  "), {QStringLiteral("bug"), QStringLiteral("docs")}, {QStringLiteral("me")})));
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/issues")),
        (QJsonObject {{"title", "t"}, {"body", "  "}, {"labels", QJsonArray {"bug", "docs"}}, {"assignees", QJsonArray {"me"}}}));
}

TEST_F(ComposeTest, APullRequestSendsAllFiveMembersAndDropsItsRecentPush)
{
    compose.setRecentPushes({{QStringLiteral("feature"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")},
        {QStringLiteral("other"), QStringLiteral("b2"), QStringLiteral("2026-01-01T09:00:00Z")}});
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/pulls"), StandIn::json(201, QJsonObject {{"number", 42}}));
    EXPECT_TRUE(finish(compose.createPullRequest(
        QStringLiteral("feature"), QStringLiteral("main"), QStringLiteral("Add it"), QString(), false)));
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/pulls")),
        (QJsonObject {{"title", "Add it"}, {"head", "feature"}, {"base", "main"}, {"body", ""}, {"draft", false}}));
    EXPECT_EQ(branches(), QStringList {"other"});
    EXPECT_EQ(model.overlays().toast(), "Opened pull request #42");

    EXPECT_TRUE(finish(compose.createPullRequest(
        QStringLiteral("other"), QStringLiteral("main"), QStringLiteral("Draft it"), QStringLiteral("b"), true)));
    EXPECT_EQ(model.overlays().toast(), "Opened draft pull request #42");
}

TEST_F(ComposeTest, AFailedCreateToastsAndKeepsThePushes)
{
    compose.setRecentPushes({{QStringLiteral("feature"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")}});
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/pulls"),
        StandIn::errorReply(422, QStringLiteral("A pull request already exists")));
    EXPECT_FALSE(finish(compose.createPullRequest(
        QStringLiteral("feature"), QStringLiteral("main"), QStringLiteral("x"), QString(), false)));
    EXPECT_TRUE(model.overlays().toast()->contains(QStringLiteral("already exists")));
    EXPECT_FALSE(model.overlays().busy());
    EXPECT_EQ(branches(), QStringList {"feature"});
}

TEST_F(ComposeTest, WithoutRepositoriesNothingOpensOrIsSent)
{
    repos.setRepos({});
    compose.openNewThread(NewThread::issue());
    EXPECT_EQ(compose.newThread(), std::nullopt);
    EXPECT_FALSE(finish(compose.createIssue(QStringLiteral("x"), QString(), {}, {})));
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
    EXPECT_FALSE(model.overlays().toast());
}

TEST_F(ComposeTest, AnUnknownSelectionCreatesInTheFirstRepository)
{
    repos.setSelectedRepo(QStringLiteral("gone/away"));
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/issues"), StandIn::json(201, QJsonObject {{"number", 42}}));
    EXPECT_TRUE(finish(compose.createIssue(QStringLiteral("x"), QString(), {}, {})));
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/issues")), (QJsonObject {{"title", "x"}}));
}

TEST_F(ComposeTest, RecentPushesSendTheQueryAndKeepOnlyOffers)
{
    const QString young = QStringLiteral("2026-01-01T08:00:00Z");
    routeRefs({
        ref(QStringLiteral("feature"), QStringLiteral("a1"), young, QStringLiteral("ME")),
        ref(QStringLiteral("main"), QStringLiteral("m1"), young, QStringLiteral("me")),
        ref(QStringLiteral("has-pr"), QStringLiteral("p1"), young, QStringLiteral("me"), 1),
        ref(QStringLiteral("theirs"), QStringLiteral("t1"), young, QStringLiteral("someone")),
        ref(QStringLiteral("no-user"), QStringLiteral("n1"), young, QJsonValue::Null),
        ref(QStringLiteral("exactly-48h"), QStringLiteral("o1"), QStringLiteral("2025-12-30T12:00:00Z"), QStringLiteral("me")),
        ref(QStringLiteral("just-younger"), QStringLiteral("y1"), QStringLiteral("2025-12-30T12:00:01Z"), QStringLiteral("me")),
    });
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), (QStringList {"feature", "just-younger"}));
    const QJsonObject sent = QJsonDocument::fromJson(apiStandIn().requestsTo(QStringLiteral("/graphql")).last().body).object();
    EXPECT_EQ(sent.value("query").toString(), recentPushQuery);
    EXPECT_EQ(sent.value("variables").toObject(), (QJsonObject {{"o", "octo"}, {"n", "app"}}));
    EXPECT_EQ(graphQLSchemaErrors(recentPushQuery, sent.value("variables").toObject()), QString());

    // Hidden at its commit it stays away; a new commit brings it back.
    compose.dismissPush(QStringLiteral("feature"), QStringLiteral("a1"));
    EXPECT_EQ(branches(), QStringList {"just-younger"});
    EXPECT_EQ(dismissedPushes(Defaults::shared()), QStringList {"octo/app#feature@a1"});
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList {"just-younger"});
    routeRefs({ref(QStringLiteral("feature"), QStringLiteral("a2"), young, QStringLiteral("me"))});
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList {"feature"});
}

TEST_F(ComposeTest, ANullRefIsLeftOutAndTheRestOffered)
{
    routeRefs({QJsonValue::Null, ref(QStringLiteral("feature"), QStringLiteral("a1"),
                                     QStringLiteral("2026-01-01T08:00:00Z"), QStringLiteral("me"))});
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList {"feature"});
}

TEST_F(ComposeTest, WithoutPushPermissionTheListEmptiesAndAFailedQueryKeepsIt)
{
    compose.setRecentPushes({{QStringLiteral("feature"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")}});
    apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::errorReply(502, QStringLiteral("bad gateway")));
    {
        LogCapture log;
        finish(compose.loadRecentPushes());
        const QStringList warnings = log.warnings("quillmore.compose");
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].startsWith("The recent pushes of octo/app didn't load: ")) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains("bad gateway")) << warnings[0].toStdString();
    }
    EXPECT_EQ(branches(), QStringList {"feature"});

    repos.setSelectedRepo(QStringLiteral("octo/other"));
    apiStandIn().clearRequests();
    finish(compose.loadRecentPushes());
    EXPECT_TRUE(branches().isEmpty());
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
}

TEST_F(ComposeTest, AFormKeepsATypedTitleAndFillsTheUntouchedBody)
{
    const auto branch = [](const QString& name, const QString& sha) {
        return QJsonObject {{"name", name}, {"commit", QJsonObject {{"sha", sha}}}};
    };
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/branches"),
        StandIn::json(200, QJsonArray {branch("main", "m1"), branch("dev", "d1")}));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/compare/m1...d1"),
        StandIn::json(200, QJsonObject {{"total_commits", 1}, {"commits", QJsonArray {QJsonObject {{"commit", QJsonObject {{"message", "Only line\n\nMore detail"}}}}}}}));
    NewThreadForm form(compose, session, model.overlays(), NewThread::pull(), *repos.currentRepo());
    form.setTitle(QStringLiteral("Mine"));
    finish(form.load());
    EXPECT_EQ(form.head(), "dev");
    EXPECT_EQ(form.base(), "main");
    EXPECT_EQ(form.title(), "Mine");
    EXPECT_EQ(form.bodyText(), "More detail");
    ASSERT_TRUE(form.compare());
    EXPECT_FALSE(form.compare()->files);
    EXPECT_TRUE(form.canSubmit());

    // A preset head equal to the base asks nothing and cannot be sent.
    apiStandIn().clearRequests();
    NewThreadForm same(compose, session, model.overlays(), NewThread::pull(QStringLiteral("main")), *repos.currentRepo());
    same.setTitle(QStringLiteral("x"));
    finish(same.load());
    EXPECT_FALSE(same.compare());
    EXPECT_FALSE(same.canSubmit());
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/compare/m1...m1")).isEmpty());
}

TEST(DismissedPushes, KeepsTheNewest200AndDuplicates)
{
    const QTemporaryDir folder;
    Defaults store(folder.filePath(QStringLiteral("defaults.json")));
    for (int i = 0; i < 200; ++i)
        storeDismissal(store, dismissalKey(QStringLiteral("o/r"), QStringLiteral("b") + QString::number(i), QStringLiteral("s")));
    storeDismissal(store, QStringLiteral("o/r#b199@s"));
    const QStringList kept = dismissedPushes(store);
    EXPECT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), "o/r#b1@s");
    EXPECT_EQ(kept.mid(198), (QStringList {"o/r#b199@s", "o/r#b199@s"}));
}

} // namespace compose_integration_test
} // namespace
