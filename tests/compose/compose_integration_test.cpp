/*
 * Runs the creation of issues and pull requests from the call or form down to the JSON that is
 * sent, and on to what the user sees afterwards: toast, selection and list. It also covers the
 * offers made from recently pushed branches and the form's branch comparison, including replies
 * that arrive in the wrong order. The fixture signs in, shows one repository with push permission
 * and lets the work this starts come to rest before a test begins. Tests then route their own
 * replies, wait for the task and read the recorded requests, which are cleared wherever a step
 * must prove that nothing was sent.
 */
#include "compose/compose.h"
#include "compose/dismissed_pushes.h"
#include "compose/new_thread_form.h"
#include "compose/recent_push_reply.h"
#include "support/opening_support.h"
#include "support/graphql_schema.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace compose_integration_test {

// A model signed in as "me" whose shown repository is octo/app (push
// allowed, default branch main); GitHub numbers the next creation 42.
class ComposeTest : public OpeningTest {
protected:
    // The order matters: sign-in and repositories come first, the routes a sync after a creation
    // reads come next, and the request record is emptied last.
    ComposeTest()
    {
        // This store is shared within the process, so a push hidden by an earlier test would
        // otherwise stay hidden here.
        Defaults::shared().remove(QStringLiteral("dismissedPushes"));
        signIn();
        GHRepo app = repo(QStringLiteral("octo/app"));
        // The second member is the push flag. It is set on octo/app only, which lets octo/other
        // serve as the repository without permission.
        app.permissions = GHRepo::Permissions{std::nullopt, true};
        repos.setRepos({app, repo(QStringLiteral("octo/other"))});
        repos.setSelectedRepo(QStringLiteral("octo/app"));
        repos.setConversationsLoaded(true);
        routeIssues(QStringLiteral("octo/app"), {conversation(42, QStringLiteral("open"), false)});
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app/pulls"), StandIn::json(200, QJsonArray{}));
        // A recent-push load the setup started ends here, not inside a test.
        settle();
        // Must follow the settling above, or requests from the setup would be counted against a
        // test.
        apiStandIn().clearRequests();
    }

    // Takes the first POST to the path. The same path also gets GET requests when the list is
    // synced, so the method has to be checked.
    QJsonObject sentTo(const QString& path) const
    {
        for (const RecordedRequest& r : apiStandIn().requestsTo(path)) {
            if (r.method == "POST")
                return QJsonDocument::fromJson(r.body).object();
        }
        // An empty object when nothing was posted, which fails any comparison with an expected
        // body.
        return {};
    }

    // A ref of the recent-push reply.
    static QJsonObject ref(
        const QString& name, const QString& oid, const QString& date, const QJsonValue& login, int pulls = 0)
    {
        // A null login becomes a null user, the shape GitHub gives a commit whose author belongs
        // to no account. It is not the same as leaving the member out.
        QJsonObject author;
        author.insert(QStringLiteral("user"),
            login.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(QJsonObject{{QStringLiteral("login"), login}}));
        return {{QStringLiteral("name"), name},
            {QStringLiteral("target"),
                QJsonObject{{QStringLiteral("oid"), oid}, {QStringLiteral("committedDate"), date},
                    {QStringLiteral("author"), author}}},
            {QStringLiteral("associatedPullRequests"), QJsonObject{{QStringLiteral("totalCount"), pulls}}}};
    }

    // Wraps the refs in the nesting of a GraphQL answer. There is one route for every query, so
    // calling this again replaces what the next load receives.
    static void routeRefs(const QJsonArray& nodes)
    {
        const QJsonObject data{{QStringLiteral("repository"),
            QJsonObject{{QStringLiteral("refs"), QJsonObject{{QStringLiteral("nodes"), nodes}}}}}};
        apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::json(200, QJsonObject{{"data", data}}));
    }

    // Branch names in the order in which they are offered.
    QStringList branches() const
    {
        QStringList names;
        for (const RecentPush& push : compose.recentPushes())
            names.append(push.branch);
        return names;
    }

    // A reference into the base class's model, which is built before this member is bound.
    Compose& compose = model.compose();
};

// Members without a value are left out of the request altogether instead of being sent empty.
TEST_F(ComposeTest, AnIssueSendsOnlyWhatItHasAndSelectsTheNewIssue)
{
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/issues"), StandIn::json(201, QJsonObject{{"number", 42}}));
    EXPECT_TRUE(finish(compose.createIssue(QStringLiteral("Crash on start"), QString(), {}, {})));
    // Compared as a whole object, so an extra "body" or "labels" member would fail here.
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/issues")), (QJsonObject{{"title", "Crash on start"}}));
    EXPECT_EQ(model.overlays().toast(), "Opened issue #42");
    EXPECT_FALSE(model.overlays().busy());
    EXPECT_EQ(navigation.selection().value(ListTab::issues), 42);

    apiStandIn().clearRequests();
    // A body of two blanks is sent unchanged: only an empty one counts as missing, and nothing is
    // trimmed.
    EXPECT_TRUE(finish(compose.createIssue(QStringLiteral("t"), QStringLiteral("  "),
        {QStringLiteral("bug"), QStringLiteral("docs")}, {QStringLiteral("me")})));
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/issues")),
        (QJsonObject{
            {"title", "t"}, {"body", "  "}, {"labels", QJsonArray{"bug", "docs"}}, {"assignees", QJsonArray{"me"}}}));
}

// Unlike an issue, a pull request sends its empty body and its false draft flag too.
TEST_F(ComposeTest, APullRequestSendsAllFiveMembersAndDropsItsRecentPush)
{
    compose.setRecentPushes({{QStringLiteral("feature"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")},
        {QStringLiteral("other"), QStringLiteral("b2"), QStringLiteral("2026-01-01T09:00:00Z")}});
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/pulls"), StandIn::json(201, QJsonObject{{"number", 42}}));
    EXPECT_TRUE(finish(compose.createPullRequest(
        QStringLiteral("feature"), QStringLiteral("main"), QStringLiteral("Add it"), QString(), false)));
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/pulls")),
        (QJsonObject{{"title", "Add it"}, {"head", "feature"}, {"base", "main"}, {"body", ""}, {"draft", false}}));
    // The branch now has a pull request, so offering to open one makes no sense any more; the
    // other push stays.
    EXPECT_EQ(branches(), QStringList{"other"});
    EXPECT_EQ(model.overlays().toast(), "Opened pull request #42");

    EXPECT_TRUE(finish(compose.createPullRequest(
        QStringLiteral("other"), QStringLiteral("main"), QStringLiteral("Draft it"), QStringLiteral("b"), true)));
    EXPECT_EQ(model.overlays().toast(), "Opened draft pull request #42");
}

// After a refusal the offer has to survive, so the user can try again from it.
TEST_F(ComposeTest, AFailedCreateToastsAndKeepsThePushes)
{
    compose.setRecentPushes(
        {{QStringLiteral("feature"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")}});
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/pulls"),
        StandIn::errorReply(422, QStringLiteral("A pull request already exists")));
    EXPECT_FALSE(finish(compose.createPullRequest(
        QStringLiteral("feature"), QStringLiteral("main"), QStringLiteral("x"), QString(), false)));
    EXPECT_TRUE(model.overlays().toast()->contains(QStringLiteral("already exists")));
    // The busy mark must go on the failing path too, or the window would go on showing work that
    // has ended.
    EXPECT_FALSE(model.overlays().busy());
    EXPECT_EQ(branches(), QStringList{"feature"});
}

// With no repository there is no place to create anything: the form doesn't open, and the direct
// call answers false without a toast.
TEST_F(ComposeTest, WithoutRepositoriesNothingOpensOrIsSent)
{
    repos.setRepos({});
    compose.openNewThread(NewThread::issue());
    EXPECT_EQ(compose.newThread(), std::nullopt);
    EXPECT_FALSE(finish(compose.createIssue(QStringLiteral("x"), QString(), {}, {})));
    // Lets a request sent late arrive before the record is checked.
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
    EXPECT_FALSE(model.overlays().toast());
}

// A selection that no longer exists falls back to the first repository in the list, here octo/app.
TEST_F(ComposeTest, AnUnknownSelectionCreatesInTheFirstRepository)
{
    repos.setSelectedRepo(QStringLiteral("gone/away"));
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/issues"), StandIn::json(201, QJsonObject{{"number", 42}}));
    EXPECT_TRUE(finish(compose.createIssue(QStringLiteral("x"), QString(), {}, {})));
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/issues")), (QJsonObject{{"title", "x"}}));
}

// Each ref except the first and the last breaks exactly one condition for being offered, so a
// condition that stopped working would show up by name in the result.
TEST_F(ComposeTest, RecentPushesSendTheQueryAndKeepOnlyOffers)
{
    // Four hours before noon, well inside the limit. The case at exactly 48 hours puts the clock
    // at 12:00:00Z on 1 January 2026, since it is dated 12:00:00Z on 30 December.
    const QString young = QStringLiteral("2026-01-01T08:00:00Z");
    routeRefs({
        ref(QStringLiteral("feature"), QStringLiteral("a1"), young, QStringLiteral("ME")),
        ref(QStringLiteral("main"), QStringLiteral("m1"), young, QStringLiteral("me")),
        ref(QStringLiteral("has-pr"), QStringLiteral("p1"), young, QStringLiteral("me"), 1),
        ref(QStringLiteral("theirs"), QStringLiteral("t1"), young, QStringLiteral("someone")),
        ref(QStringLiteral("no-user"), QStringLiteral("n1"), young, QJsonValue::Null),
        ref(QStringLiteral("exactly-48h"), QStringLiteral("o1"), QStringLiteral("2025-12-30T12:00:00Z"),
            QStringLiteral("me")),
        ref(QStringLiteral("just-younger"), QStringLiteral("y1"), QStringLiteral("2025-12-30T12:00:01Z"),
            QStringLiteral("me")),
    });
    finish(compose.loadRecentPushes());
    // "feature" passes although its login is written "ME", so logins are compared without regard
    // to case. The limit is strict: 48 hours to the second is too old, one second less is kept.
    EXPECT_EQ(branches(), (QStringList{"feature", "just-younger"}));
    const QJsonObject sent =
        QJsonDocument::fromJson(apiStandIn().requestsTo(QStringLiteral("/graphql")).last().body).object();
    EXPECT_EQ(sent.value("query").toString(), recentPushQuery);
    EXPECT_EQ(sent.value("variables").toObject(), (QJsonObject{{"o", "octo"}, {"n", "app"}}));
    EXPECT_EQ(graphQLSchemaErrors(recentPushQuery, sent.value("variables").toObject()), QString());

    // Hidden at its commit it stays away; a new commit brings it back.
    compose.dismissPush(QStringLiteral("feature"), QStringLiteral("a1"));
    EXPECT_EQ(branches(), QStringList{"just-younger"});
    // The key joins repository, branch and commit. The commit is what makes a dismissal end by
    // itself: a push to the same branch gives a key that isn't stored.
    EXPECT_EQ(dismissedPushes(Defaults::shared()), QStringList{"octo/app#feature@a1"});
    // The reply still lists feature at a1, so this load has to filter it out by the stored key and
    // not just rely on the list having been changed.
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList{"just-younger"});
    // The same branch now stands at a2, which matches no stored key, so it is offered again.
    routeRefs({ref(QStringLiteral("feature"), QStringLiteral("a2"), young, QStringLiteral("me"))});
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList{"feature"});
}

// GraphQL may put null in a list of nodes, and one such element must not cost the user the others.
TEST_F(ComposeTest, ANullRefIsLeftOutAndTheRestOffered)
{
    routeRefs({QJsonValue::Null,
        ref(QStringLiteral("feature"), QStringLiteral("a1"), QStringLiteral("2026-01-01T08:00:00Z"),
            QStringLiteral("me"))});
    finish(compose.loadRecentPushes());
    EXPECT_EQ(branches(), QStringList{"feature"});
}

// Two reasons for having no new list are kept apart: a failed query says nothing about the pushes,
// so the old ones stay, while a missing permission makes every offer pointless, so they go.
TEST_F(ComposeTest, WithoutPushPermissionTheListEmptiesAndAFailedQueryKeepsIt)
{
    compose.setRecentPushes(
        {{QStringLiteral("feature"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")}});
    apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::errorReply(502, QStringLiteral("bad gateway")));
    {
        // Kept in its own block so that it records this load only.
        LogCapture log;
        finish(compose.loadRecentPushes());
        // On a busy machine the load the setup started may end only now,
        // failing against this route or against none: each line names the
        // repository, and one says why this load failed.
        const QStringList warnings = log.warnings("quillmore.compose");
        ASSERT_FALSE(warnings.isEmpty());
        for (const QString& warning : warnings)
            EXPECT_TRUE(warning.startsWith("The recent pushes of octo/app didn't load: ")) << warning.toStdString();
        EXPECT_TRUE(std::any_of(warnings.cbegin(), warnings.cend(), [](const QString& warning) {
            return warning.contains("bad gateway");
        })) << warnings.join(u'\n').toStdString();
    }
    EXPECT_EQ(branches(), QStringList{"feature"});

    // This repository has no push flag, so the list is emptied without asking the server.
    repos.setSelectedRepo(QStringLiteral("octo/other"));
    apiStandIn().clearRequests();
    finish(compose.loadRecentPushes());
    EXPECT_TRUE(branches().isEmpty());
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
}

// The title is typed before the load, as a quick user would do, so the suggestion finds one field
// taken and the other free.
TEST_F(ComposeTest, AFormKeepsATypedTitleAndFillsTheUntouchedBody)
{
    const auto branch = [](const QString& name, const QString& sha) {
        return QJsonObject{{"name", name}, {"commit", QJsonObject{{"sha", sha}}}};
    };
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/branches"),
        StandIn::json(200, QJsonArray{branch("main", "m1"), branch("dev", "d1")}));
    // The comparison is asked for by commit and not by branch name: main at m1 and dev at d1 give
    // "m1...d1".
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/compare/m1...d1"),
        StandIn::json(200,
            QJsonObject{{"total_commits", 1},
                {"commits",
                    QJsonArray{QJsonObject{{"commit", QJsonObject{{"message", "Only line\n\nMore detail"}}}}}}}));
    NewThreadForm form(compose, session, model.overlays(), NewThread::pull(), *repos.currentRepo());
    form.setTitle(QStringLiteral("Mine"));
    finish(form.load());
    // The default branch is the base, which leaves dev as the only branch to propose as head.
    EXPECT_EQ(form.head(), "dev");
    EXPECT_EQ(form.base(), "main");
    EXPECT_EQ(form.title(), "Mine");
    // With a single commit the body is what follows its first line and the blank line after it.
    EXPECT_EQ(form.bodyText(), "More detail");
    ASSERT_TRUE(form.compare());
    // The reply had no file list, and that stays unknown instead of turning into an empty one.
    EXPECT_FALSE(form.compare()->files);
    EXPECT_TRUE(form.canSubmit());

    // A preset head equal to the base asks nothing and cannot be sent.
    apiStandIn().clearRequests();
    // The preset head is main, which the form also takes as its base. The title is filled in below
    // so that the equal branches are what stops the submission.
    NewThreadForm same(
        compose, session, model.overlays(), NewThread::pull(QStringLiteral("main")), *repos.currentRepo());
    same.setTitle(QStringLiteral("x"));
    finish(same.load());
    EXPECT_FALSE(same.compare());
    EXPECT_FALSE(same.canSubmit());
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/compare/m1...m1")).isEmpty());
}

// The routed issue list holds only number 42, so the sync that follows the creation can't bring
// number 43. It has to be fetched alone.
TEST_F(ComposeTest, ANewItemTheSyncMissesIsFetchedToTheFrontOnlyWhileItsRepositoryIsShown)
{
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/issues"), StandIn::json(201, QJsonObject{{"number", 43}}));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/43"),
        StandIn::json(200, issueJson(conversation(43, QStringLiteral("open"), false))));
    EXPECT_TRUE(finish(compose.createIssue(QStringLiteral("Late"), QString(), {}, {})));
    ASSERT_FALSE(repos.conversations().isEmpty());
    EXPECT_EQ(repos.conversations().first().number, 43);
    EXPECT_EQ(navigation.selection().value(ListTab::issues), 43);
    EXPECT_EQ(model.overlays().toast(), "Opened issue #43");

    // Another repository shown while the new item is fetched: nothing is put in its list.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/43"), [this](const RecordedRequest&) {
        // Runs while the request is being answered, so the shown repository changes between asking
        // for the issue and putting it in the list.
        repos.setSelectedRepo(QStringLiteral("octo/other"));
        return StandIn::json(200, issueJson(conversation(43, QStringLiteral("open"), false)));
    });
    // Removes the 43 left by the first half, so that finding it at the end could only mean it was
    // added again.
    repos.setConversations({});
    EXPECT_TRUE(finish(compose.createIssue(QStringLiteral("Late"), QString(), {}, {})));
    EXPECT_TRUE(std::none_of(repos.conversations().cbegin(), repos.conversations().cend(),
        [](const Conversation& c) { return c.number == 43; }));
}

// The login can go away while a form is open, so it is looked at again at each use and not kept
// from the start.
TEST_F(ComposeTest, WithoutASignedInLoginMeIsNotOfferedAndNoAssigneeIsSent)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/labels"), StandIn::json(200, QJsonArray{}));
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/issues"), StandIn::json(201, QJsonObject{{"number", 42}}));
    NewThreadForm form(compose, session, model.overlays(), NewThread::issue(), *repos.currentRepo());
    EXPECT_TRUE(form.offersMe());
    session.setMe(std::nullopt);
    EXPECT_FALSE(form.offersMe());
    // Set although the choice is no longer offered: sending must cope with the mark and leave the
    // assignees out.
    form.setAssignMe(true);
    form.setTitle(QStringLiteral("No one"));
    EXPECT_TRUE(finish(form.submit()));
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/issues")), (QJsonObject{{"title", "No one"}}));
}

// A field counts as untouched as long as it still holds what was last suggested. Title and body
// are judged separately.
TEST_F(ComposeTest, TheSuggestionFillsOnlyWhatTheUserLeftAlone)
{
    NewThreadForm form(compose, session, model.overlays(), NewThread::pull(), *repos.currentRepo());
    // Builds a comparison's commit list from bare messages, the part of a commit that suggestions
    // are made from.
    const auto commits = [](const QStringList& messages) {
        QList<GHPullCompare::C> list;
        for (const QString& message : messages)
            list.append(GHPullCompare::C{{message}});
        return list;
    };
    // One commit gives its first line as title and the rest as body.
    form.applySuggestion(commits({QStringLiteral("Add search\n\nIt filters.")}), QStringLiteral("search"));
    EXPECT_EQ(form.title(), "Add search");
    EXPECT_EQ(form.bodyText(), "It filters.");

    // A typed title stays; the untouched body follows the next comparison.
    form.setTitle(QStringLiteral("Mine"));
    // Several commits give a list of their first lines as body. The title then comes from the
    // branch, "topic/add-search" becoming "Add search", and is remembered even though the typed
    // one stays.
    form.applySuggestion(commits({QStringLiteral("One"), QStringLiteral("Two")}), QStringLiteral("topic/add-search"));
    EXPECT_EQ(form.title(), "Mine");
    EXPECT_EQ(form.bodyText(), "- One\n- Two");

    // The branch's title was offered meanwhile; typed back to exactly that, the
    // title follows again, while a typed body stays.
    form.setTitle(QStringLiteral("Add search"));
    form.setBodyText(QStringLiteral("My notes"));
    // With no commits the title is made from the branch name, here "Topic". The typed body differs
    // from the last suggestion and is kept.
    form.applySuggestion(commits({}), QStringLiteral("topic"));
    EXPECT_EQ(form.title(), "Topic");
    EXPECT_EQ(form.bodyText(), "My notes");
}

// A pull-request form on octo/app's branches main (m1), dev (d1), feat (f1)
// and next (n1), loaded with dev as head; each pair compares to its own reply.
class BranchCompareTest : public ComposeTest {
protected:
    // The form member already exists when this body runs, but it is loaded only in the last step,
    // after the branches and pairs have their replies.
    BranchCompareTest()
    {
        QJsonArray list;
        for (const auto& [name, sha] : {std::pair{"main", "m1"}, {"dev", "d1"}, {"feat", "f1"}, {"next", "n1"}})
            list.append(QJsonObject{{"name", name}, {"commit", QJsonObject{{"sha", sha}}}});
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app/branches"), StandIn::json(200, list));
        // The first pair is the one the load itself compares. The next two are picks of another
        // head against main, the last two picks of another base for dev.
        for (const char* pair : {"m1...d1", "m1...f1", "m1...n1", "n1...d1", "f1...d1"})
            routeCompare(QString::fromLatin1(pair), false);
        finish(form.load());
    }

    // The reply for `pair` names its commits after it: "m1...f1 1", "m1...f1 2".
    GitHubStandIn::Route& routeCompare(const QString& pair, bool fails, int commits = 2)
    {
        // Routing a pair again replaces its reply, which the tests use to change an answer between
        // two picks.
        const QString path = QStringLiteral("/repos/octo/app/compare/") + pair;
        if (fails)
            return apiStandIn().route("GET", path, StandIn::errorReply(500, QStringLiteral("compare broke")));
        QJsonArray list;
        for (int i = 1; i <= commits; ++i)
            list.append(QJsonObject{{"commit", QJsonObject{{"message", pair + u' ' + QString::number(i)}}}});
        // The route is returned so that a caller can still hold its reply back with a gate.
        return apiStandIn().route(
            "GET", path, StandIn::json(200, QJsonObject{{"total_commits", commits}, {"commits", list}}));
    }

    // Each test gets a new form, so the picks of one can't be seen by the next.
    NewThreadForm form{compose, session, model.overlays(), NewThread::pull(), *repos.currentRepo()};
};

// Describes which side the picks change and whether the overtaken reply is an error. The name
// becomes the last part of the test's name.
struct LateCase {
    const char* name;
    bool base; // the picks change the base, else the head
    bool olderFails; // the late reply is an error
};

// One test body serves both pickers, since the rule for late answers must hold for head and base
// alike.
class LateCompare : public BranchCompareTest, public ::testing::WithParamInterface<LateCase> {
protected:
    // Picks `name` in the picker the case changes.
    QCoro::Task<> pick(const QString& name) { return GetParam().base ? form.pickBase(name) : form.pickHead(name); }
    // The pair a pick of `name` compares.
    QString pair(const QString& name) const
    {
        // A branch's commit is its first letter and a 1, so "next" becomes n1. As head it gives
        // "m1...n1", as base "n1...d1".
        return GetParam().base ? QStringLiteral("%1...d1").arg(name.left(1) + u'1')
                               : QStringLiteral("m1...%1").arg(name.left(1) + u'1');
    }
};

// Two picks overlap in both possible orders. Whichever answer comes first, only the one belonging
// to the last pick may change the form.
TEST_P(LateCompare, OnlyTheLatestPicksAnswerCounts)
{
    ASSERT_EQ(form.head(), "dev");
    ASSERT_TRUE(form.compare());

    // The older pick's answer comes after the newer one's and is dropped.
    StandInGate gate;
    // The gate holds the reply until it is opened, so the order of the answers is fixed by the
    // test and not by timing.
    routeCompare(pair(QStringLiteral("next")), GetParam().olderFails).holdUntil(gate);
    QCoro::Task<> older = pick(QStringLiteral("next"));
    EXPECT_TRUE(form.comparing());
    // Picked and answered while the first reply is still held back.
    finish(pick(QStringLiteral("feat")));
    // Already false although the older request is still open: only the latest comparison counts as
    // running.
    EXPECT_FALSE(form.comparing());
    gate.open();
    finish(std::move(older));
    EXPECT_FALSE(form.comparing());
    // In the failing cases the held reply was an error, and it must not show up beside a good
    // comparison.
    EXPECT_FALSE(form.compareError());
    ASSERT_TRUE(form.compare());
    const QString newer = pair(QStringLiteral("feat"));
    EXPECT_EQ(form.compare()->commits.first().commit.message, newer + QStringLiteral(" 1"));
    // Both placeholders take the same pair. For a head pick this reads "- m1...f1 1" and "-
    // m1...f1 2", the body made from the newer answer.
    EXPECT_EQ(form.bodyText(), QStringLiteral("- %1 1\n- %1 2").arg(newer));

    // An older answer that comes first is dropped too; comparing lasts until the latest's.
    StandInGate latest;
    // Three commits this time, so the result can be told apart from the two left by the first
    // half.
    routeCompare(pair(QStringLiteral("feat")), false, 3).holdUntil(latest);
    routeCompare(pair(QStringLiteral("next")), GetParam().olderFails);
    QCoro::Task<> first = pick(QStringLiteral("next"));
    QCoro::Task<> second = pick(QStringLiteral("feat"));
    finish(std::move(first));
    // The older pick has its answer, but the mark has to stay, or the form would look ready with
    // the latest comparison still missing.
    EXPECT_TRUE(form.comparing());
    EXPECT_FALSE(form.compareError());
    latest.open();
    finish(std::move(second));
    EXPECT_FALSE(form.comparing());
    ASSERT_TRUE(form.compare());
    EXPECT_EQ(form.compare()->totalCommits, 3);
}

// Covers both pickers, each with a late success and a late error.
INSTANTIATE_TEST_SUITE_P(Cases, LateCompare,
    ::testing::Values(LateCase{"olderHead", false, false}, LateCase{"olderHeadFails", false, true},
        LateCase{"olderBase", true, false}, LateCase{"olderBaseFails", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failure removes the previous comparison, so the form can't show the commits of dev beside the
// name of another branch.
TEST_F(BranchCompareTest, AFailedComparisonSaysWhyAndAPickOfTheBaseAsHeadAsksNothing)
{
    routeCompare(QStringLiteral("m1...f1"), true);
    finish(form.pickHead(QStringLiteral("feat")));
    EXPECT_FALSE(form.compare());
    ASSERT_TRUE(form.compareError());
    EXPECT_TRUE(form.compareError()->contains(QStringLiteral("compare broke"))) << form.compareError()->toStdString();

    apiStandIn().clearRequests();
    // Head and base are both main now, so there is nothing to compare and no request goes out.
    finish(form.pickHead(QStringLiteral("main")));
    EXPECT_FALSE(form.compare());
    EXPECT_FALSE(form.comparing());
    // The message of the failed comparison remains, as no new comparison has taken its place.
    EXPECT_TRUE(form.compareError());
    EXPECT_FALSE(form.canSubmit());
    settle();
    EXPECT_EQ(requestLines(), QStringList{});
}

TEST(DismissedPushes, KeepsTheNewest200AndDuplicates)
{
    // The store gets a file in its own temporary folder, so the shared defaults are neither read
    // nor changed.
    const QTemporaryDir folder;
    Defaults store(folder.filePath(QStringLiteral("defaults.json")));
    // Fills the list exactly to its limit, b0 to b199, without dropping any.
    for (int i = 0; i < 200; ++i)
        storeDismissal(
            store, dismissalKey(QStringLiteral("o/r"), QStringLiteral("b") + QString::number(i), QStringLiteral("s")));
    // Stores a key that is already there. It is added and not merged, which makes 201 entries, so
    // the oldest one, b0, falls out and b1 comes first.
    storeDismissal(store, QStringLiteral("o/r#b199@s"));
    const QStringList kept = dismissedPushes(store);
    EXPECT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), "o/r#b1@s");
    // The last two of the 200 places both hold b199.
    EXPECT_EQ(kept.mid(198), (QStringList{"o/r#b199@s", "o/r#b199@s"}));
}

} // namespace compose_integration_test
} // namespace
