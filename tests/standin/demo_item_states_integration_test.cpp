/*
 * Drives the demo's GitHub over HTTP and checks that a change made by one request shows in every
 * later read the tests make. Each test reads the state before, sends the edit through a GraphQL
 * mutation or a PATCH, then reads the item back by other routes: its own record, the issue lists,
 * the search or the stack's query. The fixture's helpers wrap those reads and build on the server,
 * network and request helpers that DemoRepoTest brings. Steps within a test depend on each other,
 * since an edit stays in force until a later step undoes it. Refused edits are followed by a read
 * that shows the old value.
 */
#include "standin/demo_api.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_item_states_integration_test {

// What a person changes about a thread or an item holds in the demo's
// GitHub, so the page reads it back when it reloads, as GitHub would.
class DemoItemStatesTest : public DemoRepoTest {
protected:
    // Expects status 200 even for a mutation that fails, because GraphQL reports such failures in
    // the body's "errors". Callers that care about success therefore look for that key themselves.
    QJsonObject graphQL(const QString& document, const QJsonObject& variables)
    {
        const DemoReply reply = demoApi(network, server.baseUrl() + QStringLiteral("graphql"), "POST",
            {{"query", document}, {"variables", variables}});
        EXPECT_EQ(reply.status, 200);
        return QJsonDocument::fromJson(reply.body).object();
    }

    // A level missing from the reply turns into an empty array instead of a crash, so callers
    // assert the size before they index. Threads are then compared by position, which relies on
    // two calls giving the same order.
    QJsonArray threads(qint64 number)
    {
        const QJsonObject reply =
            graphQL(QStringLiteral("query($o: String!, $n: String!, $num: Int!) { repository("
                                   "owner: $o, name: $n) { pullRequest(number: $num) { "
                                   "reviewThreads(first: 100) { nodes { id isResolved resolvedBy { login } } } } } }"),
                {{"o", "juniper-hale"}, {"n", "tidewater"}, {"num", number}});
        return reply["data"]["repository"]["pullRequest"]["reviewThreads"]["nodes"].toArray();
    }

    // Only the %1 is filled in here; $id stays a GraphQL variable. The answer sits under the
    // mutation's own name, so a caller reads "resolveReviewThread" or "unresolveReviewThread" to
    // match the flag it passed.
    QJsonObject resolve(const QString& id, bool resolve)
    {
        const QString name = resolve ? QStringLiteral("resolveReviewThread") : QStringLiteral("unresolveReviewThread");
        return graphQL(QStringLiteral("mutation($id: ID!) { %1(input: {threadId: $id}) { thread { id } } }").arg(name),
            {{"id", id}});
    }

    // The numbers an issue list or the search gives.
    QList<qint64> numbers(const QJsonArray& items)
    {
        // An item without a number counts as 0, and a reply that is not an array yields an empty
        // list.
        QList<qint64> found;
        for (const QJsonValue& item : items)
            found.append(item["number"].toInteger());
        return found;
    }
    // Reads one page of at most 100 items, so a number's absence means something only while the
    // demo's list fits on that page.
    QList<qint64> listed(const QString& state)
    {
        return numbers(QJsonDocument::fromJson(api("GET", "/issues?per_page=100&state=" + state).body).array());
    }
    // The query holds spaces, as in "repo:juniper-hale/tidewater is:closed", so it goes through
    // QUrlQuery and full encoding. Unlike the issue list, which is a bare array, a search wraps
    // its hits in "items".
    QList<qint64> searched(const QString& query)
    {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("q"), query);
        q.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100"));
        const DemoReply reply =
            demoApi(network, server.baseUrl() + "search/issues?" + q.toString(QUrl::FullyEncoded), "GET");
        return numbers(QJsonDocument::fromJson(reply.body)["items"].toArray());
    }
};

TEST_F(DemoItemStatesTest, AResolvedThreadReadsResolvedByWhoResolvedItUntilItIsReopened)
{
    const QJsonArray before = threads(23);
    // Two threads are needed: one to resolve and one to show that its neighbour stays as it was.
    ASSERT_GE(before.size(), 2);
    const QString id = before.at(0)["id"].toString();
    for (const QJsonValue& thread : before)
        EXPECT_FALSE(thread["isResolved"].toBool());

    const QJsonObject resolved = resolve(id, true);
    EXPECT_FALSE(resolved.contains("errors"));
    EXPECT_EQ(resolved["data"]["resolveReviewThread"]["thread"]["id"].toString(), id);
    const QJsonArray after = threads(23);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.at(0)["isResolved"].toBool());
    EXPECT_EQ(after.at(0)["resolvedBy"]["login"].toString(), QStringLiteral("juniper-hale"));
    EXPECT_FALSE(after.at(1)["isResolved"].toBool()) << "only the thread resolved is";
    EXPECT_TRUE(after.at(1)["resolvedBy"].isNull());

    EXPECT_FALSE(resolve(id, false).contains("errors"));
    EXPECT_FALSE(threads(23).at(0)["isResolved"].toBool());

    // The unknown id still passes the status check in graphQL(); the refusal shows as a null field
    // beside an error of type NOT_FOUND.
    const QJsonObject unknown = resolve(QStringLiteral("RT_nobody"), true);
    EXPECT_TRUE(unknown["data"]["resolveReviewThread"].isNull());
    EXPECT_EQ(unknown["errors"][0]["type"].toString(), QStringLiteral("NOT_FOUND"));
}

// Issue #19 and pull request #23, closed and reopened through the edit of
// the item, as the page sends it.
TEST_F(DemoItemStatesTest, ClosingAndReopeningAnItemHoldsInItsRepliesListsAndSearches)
{
    // Both numbers go through the /issues path, the pull request included. Each pass ends with the
    // item open again.
    for (const qint64 number : {19, 23}) {
        SCOPED_TRACE(number);
        const QString item = "/issues/" + QString::number(number);
        const bool isPull = number == 23;
        ASSERT_TRUE(listed("open").contains(number));

        const DemoReply closed = api("PATCH", item, {{"state", "closed"}});
        ASSERT_EQ(closed.status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(closed.body).object();
        EXPECT_EQ(answer["state"].toString(), QStringLiteral("closed"));
        EXPECT_FALSE(answer["closed_at"].isNull());
        // No reason is sent, so an issue gets the default one. A pull request has none, and a null
        // reads as an empty string: 19 gives "completed", 23 gives "".
        EXPECT_EQ(answer["state_reason"].toString(), isPull ? QString() : QStringLiteral("completed"));
        EXPECT_EQ(read<QJsonObject>(item)["state"].toString(), QStringLiteral("closed"));
        if (isPull) {
            const QJsonObject pull = read<QJsonObject>("/pulls/23");
            EXPECT_EQ(pull["state"].toString(), QStringLiteral("closed"));
            // Closing must not pass for merging, as a merged pull request also has the state
            // "closed".
            EXPECT_FALSE(pull["merged"].toBool());
        }
        EXPECT_FALSE(listed("open").contains(number));
        EXPECT_TRUE(listed("closed").contains(number));
        EXPECT_TRUE(searched("repo:juniper-hale/tidewater is:closed").contains(number));
        EXPECT_FALSE(searched("repo:juniper-hale/tidewater is:open").contains(number));

        const DemoReply reopened = api("PATCH", item, {{"state", "open"}});
        ASSERT_EQ(reopened.status, 200);
        const QJsonObject open = read<QJsonObject>(item);
        EXPECT_EQ(open["state"].toString(), QStringLiteral("open"));
        EXPECT_TRUE(open["closed_at"].isNull());
        EXPECT_EQ(open["state_reason"].toString(), isPull ? QString() : QStringLiteral("reopened"));
        EXPECT_TRUE(listed("open").contains(number));
        EXPECT_TRUE(searched("repo:juniper-hale/tidewater is:open").contains(number));
    }

    // Leaves #19 closed, with a reason other than the default, as the starting point for the two
    // refusals below.
    ASSERT_EQ(api("PATCH", "/issues/19", {{"state", "closed"}, {"state_reason", "not_planned"}}).status, 200);
    EXPECT_EQ(read<QJsonObject>("/issues/19")["state_reason"].toString(), QStringLiteral("not_planned"));
    EXPECT_EQ(api("PATCH", "/issues/19", {{"state", "shut"}}).status, 422);
    // The state is valid here and only the reason is not. Had the state been applied before the
    // reason was checked, the read below would find the issue open.
    EXPECT_EQ(api("PATCH", "/issues/19", {{"state", "open"}, {"state_reason", "because"}}).status, 422);
    EXPECT_EQ(read<QJsonObject>("/issues/19")["state"].toString(), QStringLiteral("closed"))
        << "a refusal changes nothing";
}

// A description or title edited on the page, through the edit (as the
// page sends it for both) or the pull request's own.
TEST_F(DemoItemStatesTest, AnEditedTitleAndDescriptionHoldInTheItemsReplies)
{
    // One edit and what must be read afterwards. A null title means that the edit sends none and
    // the old title has to survive.
    struct Case {
        const char* path;
        QJsonObject sent;
        const char* title;
        const char* body;
    };
    // The cases share one demo and run in order, so the third edits #23 on top of what the second
    // left. In the last, a JSON null clears the description, which then reads as an empty string.
    const Case cases[] = {
        {"/issues/19", {{"body", "Slashes become dashes."}}, nullptr, "Slashes become dashes."},
        {"/issues/23", {{"body", "Stacked on #17; keeps the cache on disk."}}, nullptr,
            "Stacked on #17; keeps the cache on disk."},
        {"/pulls/23", {{"title", "Keep the build cache on disk"}, {"body", "Now on disk."}},
            "Keep the build cache on disk", "Now on disk."},
        {"/pulls/17", {{"body", QJsonValue::Null}}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The leading slash makes field 0 empty, so "/issues/19" splits into "", "issues" and
        // "19", and field 2 is the number.
        const QString number = QString::fromLatin1(c.path).section(u'/', 2);
        // Read before the edit, since an earlier case may already have changed the title.
        const QString title = read<QJsonObject>("/issues/" + number)["title"].toString();
        const DemoReply edited = api("PATCH", c.path, c.sent);
        ASSERT_EQ(edited.status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(edited.body).object();
        EXPECT_EQ(answer["body"].toString(), QString::fromUtf8(c.body));
        // Only a pull request's record has "head". Editing #23 through /issues/23 therefore
        // answers without it, though the number belongs to a pull request.
        EXPECT_EQ(answer.contains("head"), QString::fromLatin1(c.path).startsWith("/pulls"))
            << "each edit answers with its own record";
        const QString expectedTitle = c.title ? QString::fromUtf8(c.title) : title;
        // A pull request can be read under both paths, and an edit through either must show in
        // both. Issue #19 has no /pulls record.
        QStringList records{"/issues/" + number};
        if (number != QLatin1String("19"))
            records.append("/pulls/" + number);
        for (const QString& path : std::as_const(records)) {
            const QJsonObject record = read<QJsonObject>(path);
            EXPECT_EQ(record["body"].toString(), QString::fromUtf8(c.body)) << path.toStdString();
            EXPECT_EQ(record["title"].toString(), expectedTitle) << path.toStdString();
        }
    }

    // The title is blank but the body is valid, so a body that reads "lost" would mean the edit
    // was applied in part.
    for (const QString& path : {QStringLiteral("/issues/19"), QStringLiteral("/pulls/23")}) {
        EXPECT_EQ(api("PATCH", path, {{"title", "  "}, {"body", "lost"}}).status, 422);
        EXPECT_NE(read<QJsonObject>(path)["body"].toString(), QStringLiteral("lost")) << "a refusal changes nothing";
    }
}

// The stack's move of #23 from #17's branch onto main, as the page sends it
// once #17 has merged.
TEST_F(DemoItemStatesTest, AMovedPullRequestKeepsItsNewBaseInItsRecordAndTheStackLists)
{
    // Gives the base branch that the list of open pull requests shows for a number, or an empty
    // string when the number is not listed, which fails the comparisons below.
    const auto stackBase = [this](qint64 number) {
        const QJsonObject reply = graphQL(QStringLiteral("query($owner: String!, $name: String!) { repository("
                                                         "owner: $owner, name: $name) { open: pullRequests(first: 100, "
                                                         "states: OPEN) { nodes { number baseRefName } } } }"),
            {{"owner", "juniper-hale"}, {"name", "tidewater"}});
        for (const QJsonValue& node : reply["data"]["repository"]["open"]["nodes"].toArray())
            if (node["number"].toInteger() == number)
                return node["baseRefName"].toString();
        return QString();
    };
    // Pins the starting base, without which the move to main could pass without moving anything.
    ASSERT_EQ(read<QJsonObject>("/pulls/23").value("base")["ref"].toString(), QStringLiteral("front-matter-cache"));

    const DemoReply moved = api("PATCH", "/pulls/23", {{"base", "main"}});
    ASSERT_EQ(moved.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(moved.body)["base"]["ref"].toString(), QStringLiteral("main"));
    // Read again after the move, so that the comparison further down uses the base commit that
    // belongs to main.
    const QJsonObject pull = read<QJsonObject>("/pulls/23");
    EXPECT_EQ(pull.value("base")["ref"].toString(), QStringLiteral("main"));
    EXPECT_EQ(stackBase(23), QStringLiteral("main"));
    // The dependency review compares the new base with the head.
    EXPECT_EQ(api("GET",
                  "/dependency-graph/compare/" + pull.value("base")["sha"].toString() + "..."
                      + pull.value("head")["sha"].toString())
                  .status,
        200);

    // One value has the right type but names no branch; the other is not a string at all. Both
    // must leave the base on main.
    for (const QJsonValue& unknown : {QJsonValue(QStringLiteral("no-such-branch")), QJsonValue(7)}) {
        EXPECT_EQ(api("PATCH", "/pulls/23", {{"base", unknown}}).status, 422);
        EXPECT_EQ(read<QJsonObject>("/pulls/23").value("base")["ref"].toString(), QStringLiteral("main"));
    }
    ASSERT_EQ(api("PATCH", "/pulls/23", {{"base", "front-matter-cache"}}).status, 200) << "another pull request's head";
    EXPECT_EQ(stackBase(23), QStringLiteral("front-matter-cache"));
}

}
}
