#include "agenthelp/code_ref_list.h"
#include "github/github.h"
#include "standin/stand_in_gate.h"
#include "support/api_stand_in.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_ref_list_integration_test {

// Each test keeps to its own repository's paths on the shared stand-in.
QString issuePath(const QString& fullName, qint64 number)
{
    return QStringLiteral("/repos/") + fullName + QStringLiteral("/issues/") + QString::number(number);
}

// Returns the route itself so that a test can go on to hold its reply at a gate.
GitHubStandIn::Route& serveIssue(const QString& fullName, qint64 number, const QString& title)
{
    return apiStandIn().route("GET", issuePath(fullName, number),
        StandIn::json(200,
            QJsonObject{{QStringLiteral("number"), number}, {QStringLiteral("title"), title},
                {QStringLiteral("state"), QStringLiteral("open")}, {QStringLiteral("labels"), QJsonArray{}}}));
}

GitHub client()
{
    GitHub gh;
    gh.token = QStringLiteral("token-refs");
    return gh;
}

QStringList titles(const CodeRefList& list)
{
    QStringList out;
    for (const CodeRef& ref : list.refs())
        out.append(ref.title);
    return out;
}

TEST(CodeRefList, LoadsOneAfterAnotherSkipsWhatFailsAndFillsTheListOnce)
{
    const QString repo = QStringLiteral("refs/order");
    StandInGate gate;
    serveIssue(repo, 12, QStringLiteral("Cache the tree")).holdUntil(gate);
    // This reply has status 200 but no title, so it fails in decoding rather than in transport.
    apiStandIn().route("GET", issuePath(repo, 30), StandIn::json(200, "{\"number\": 30}"));
    CodeRefList list;
    QSignalSpy changed(&list, &CodeRefList::refsChanged);
    list.load(client(), repo, {7, 12, 30});

    // Once 12 has been asked for, the load is parked at the gate: 7 must already be over and 30
    // must not have begun. Checking before this wait would prove nothing about the order.
    ASSERT_TRUE(waitUntil([&] { return !apiStandIn().requestsTo(issuePath(repo, 12)).isEmpty(); }));
    EXPECT_EQ(apiStandIn().requestsTo(issuePath(repo, 7)).size(), 1) << "the missing one was asked first";
    EXPECT_TRUE(apiStandIn().requestsTo(issuePath(repo, 30)).isEmpty()) << "one request at a time";
    // A partly finished load shows nothing; the list and its signal come once, at the end.
    EXPECT_TRUE(list.refs().isEmpty());
    gate.open();

    ASSERT_TRUE(waitUntil([&] { return changed.size() > 0; }));
    EXPECT_EQ(apiStandIn().requestsTo(issuePath(repo, 30)).size(), 1);
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("Cache the tree")}) << "the 404 and the bad reply are skipped";
    EXPECT_EQ(changed.size(), 1);
}

TEST(CodeRefList, ALoadForOlderNumbersNeverWritesAfterANewerOne)
{
    const QString repo = QStringLiteral("refs/newer");
    StandInGate gate;
    serveIssue(repo, 1, QStringLiteral("Old")).holdUntil(gate);
    serveIssue(repo, 2, QStringLiteral("New"));
    CodeRefList list;
    list.load(client(), repo, {1});
    ASSERT_TRUE(waitUntil([&] { return !apiStandIn().requestsTo(issuePath(repo, 1)).isEmpty(); }));
    // Starts while the reply for 1 is still held, so the two loads overlap and the newer one
    // finishes first.
    list.load(client(), repo, {2});
    ASSERT_TRUE(waitUntil([&] { return !list.refs().isEmpty(); }));
    gate.open();
    // The late reply for 1 needs a chance to be handled here, or the check below could pass just
    // because it hadn't arrived.
    QCoreApplication::processEvents();
    settleChanges();
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("New")});

    // No numbers empty the list at once; no client leaves it as it is.
    list.load(client(), repo, {});
    EXPECT_TRUE(list.refs().isEmpty());
    list.load(client(), repo, {2});
    ASSERT_TRUE(waitUntil([&] { return !list.refs().isEmpty(); }));
    // Issue 1 was asked for earlier in this test, so the record must be emptied before its absence
    // can mean anything.
    apiStandIn().clearRequests();
    list.load(std::nullopt, repo, {1});
    settleChanges();
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("New")});
    EXPECT_TRUE(apiStandIn().requestsTo(issuePath(repo, 1)).isEmpty());
}

} // namespace code_ref_list_integration_test
} // namespace
