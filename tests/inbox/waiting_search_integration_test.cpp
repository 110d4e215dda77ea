#include "support/fresh_stored_state.h"
#include "support/log_capture.h"
#include "support/mission_maker.h"
#include "support/manual_clock.h"
#include "root/app_model.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <ctime>

namespace {
// Its own names, apart from the files compiled with it.
namespace waiting_search_integration_test {

// The search texts as GitHub must receive them, login "mona".
const QString changesRequested = QStringLiteral("is:open archived:false is:pr author:@me review:changes_requested");
const QString checksFailed = QStringLiteral("is:open archived:false is:pr author:@me -is:draft status:failure");
const QString reviewRequested = QStringLiteral("is:open archived:false is:pr review-requested:@me");
const QString readyToMerge =
    QStringLiteral("is:open archived:false is:pr author:@me -is:draft review:approved -status:failure -status:pending");
const QString assigned = QStringLiteral("is:open archived:false assignee:@me");
// Only the start of the text: the model appends a date that moves with the clock, so this one is
// matched by prefix.
const QString mentionedBefore = QStringLiteral("is:open archived:false mentions:@me -author:@me updated:>=");
const QString inYourRepo = QStringLiteral("is:open archived:false user:mona -author:mona");
// This text is also the beginning of the changes-requested, failed-checks and ready-to-merge
// searches. Replies to it therefore have to be looked up by the whole text, since a prefix match
// would catch those three as well.
const QString agentPR = QStringLiteral("is:open archived:false is:pr author:@me");

QString pullURL(const QString& key)
{
    // For "octo/app#9" the first section is "octo/app" and the second "9".
    return QStringLiteral("https://github.com/") + key.section(u'#', 0, 0) + QStringLiteral("/pull/")
        + key.section(u'#', 1);
}

// A search result item: the pull request "owner/name#number" updated at `updated`.
QJsonObject item(const QString& key, const QString& updated)
{
    return Records::issueJson(
        key.section(u'#', 1).toLongLong(), QStringLiteral("open"), updated, key.section(u'#', 0, 0), true);
}

StandInReply found(const QList<QJsonObject>& items)
{
    QJsonArray array;
    for (const QJsonObject& i : items)
        array.append(i);
    return StandIn::json(200, QJsonObject{{"total_count", array.size()}, {"items", array}});
}

class WaitingSearchTest : public ::testing::Test {
protected:
    WaitingSearchTest()
    {
        // Requests logged by earlier tests would otherwise be counted in this one.
        apiStandIn().clearRequests();
        // The replies are read when a request arrives, not when the route is set, so a test can
        // change them between two refreshes.
        searches = &apiStandIn().route("GET", QStringLiteral("/search/issues"), [this](const RecordedRequest& request) {
            const QString q = request.queryItem(QStringLiteral("q"));
            // Runs before the reply is chosen, while the model is still waiting for it. It may
            // destroy the model, as the code below touches only the fixture.
            if (onRequest)
                onRequest();
            if (q.startsWith(mentionedBefore))
                return answers.value(mentionedBefore, found({}));
            // A search without a prepared reply succeeds with no items. A test that wants a
            // failure has to set one.
            return answers.value(q, found({}));
        });
        signIn(*model);
    }
    // Later tests of the program may search too; the handler must not outlive
    // this fixture.
    ~WaitingSearchTest() override { apiStandIn().route("GET", QStringLiteral("/search/issues"), found({})); }

    static void signIn(AppModel& model)
    {
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        // The login matters beyond being signed in: it is written into the user:mona search.
        model.session().setMe(Records::user(QStringLiteral("mona")));
    }

    // A run with the missions' pull requests, as the root passes them.
    void refresh() { finish(model->inbox().refreshWaiting(model->missions().pullRequestURLs())); }

    QStringList searched() const
    {
        QStringList texts;
        for (const RecordedRequest& request : apiStandIn().requestsTo(QStringLiteral("/search/issues")))
            texts.append(request.queryItem(QStringLiteral("q")));
        // The searches run at the same time, so their order of arrival isn't fixed. Lists compared
        // with this one must be sorted too.
        texts.sort();
        return texts;
    }

    // "key reason" of every waiting item, in order.
    QStringList waiting() const
    {
        QStringList out;
        // The reason is written as its raw number, where a lower number ranks higher: "octo/app#1
        // 0" is a pull request with changes requested.
        for (const InboxItem& i : model->inbox().allWaiting())
            out.append(i.id() + u' ' + QString::number(rawValue(i.reason)));
        return out;
    }

    FreshStoredState fresh;
    // The model keeps a pointer to this clock. It is declared before the model so that it is
    // destroyed after it.
    ManualClock clock;
    // An empty showcase list means normal operation. A list with a repository in it turns the
    // searches off.
    std::unique_ptr<AppModel> model =
        std::make_unique<AppModel>(AppModel::Setup{.clock = &clock, .showcase = QStringList{}});
    QMap<QString, StandInReply> answers; // by search text; none found when missing
    std::function<void()> onRequest;
    // The route set in the constructor, kept so that a test can hold back its replies.
    GitHubStandIn::Route* searches = nullptr;
};

TEST_F(WaitingSearchTest, OneSearchPerReasonWithTheExactTexts)
{
    refresh();
    const QList<RecordedRequest> requests = apiStandIn().requestsTo(QStringLiteral("/search/issues"));
    // Stops the test here if the count is off. The seven are one search for each reason except the
    // missions' own pull requests, which need a mission to ask about.
    ASSERT_EQ(requests.size(), 7);
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.queryItem(QStringLiteral("sort")), QStringLiteral("updated"));
        EXPECT_EQ(request.queryItem(QStringLiteral("per_page")), QStringLiteral("50"));
    }
    // The clock says 2026-01-01 12:00 UTC; fourteen days earlier is the cut-off.
    QStringList expected{changesRequested, checksFailed, reviewRequested, readyToMerge, assigned,
        mentionedBefore + QStringLiteral("2025-12-18"), inYourRepo};
    expected.sort();
    EXPECT_EQ(searched(), expected);
    EXPECT_TRUE(model->inbox().everywhereLoaded());

    // A mission without a pull request adds nothing; one with a pull request
    // adds the search for the user's own pull requests.
    addMission(*model, QStringLiteral("octo/app"), std::nullopt);
    // The log grows across refreshes, so without this the next count would include the first
    // seven.
    apiStandIn().clearRequests();
    refresh();
    EXPECT_EQ(searched().size(), 7);

    addMission(*model, QStringLiteral("octo/app"), pullURL(QStringLiteral("octo/app#9")));
    apiStandIn().clearRequests();
    refresh();
    expected.append(agentPR);
    expected.sort();
    EXPECT_EQ(searched(), expected);
}

TEST_F(WaitingSearchTest, TheSearchesAreOutTogetherBeforeAnyIsAnswered)
{
    StandInGate gate;
    searches->holdUntil(gate);
    // The task is kept instead of finished at once, so the test can look at the requests while the
    // refresh is suspended.
    QCoro::Task<> refreshing = model->inbox().refreshWaiting(model->missions().pullRequestURLs());

    // The client opens at most six connections to one host, so six searches
    // can be out at once; the seventh follows the first answer.
    const auto arrived = [] { return apiStandIn().requestsTo(QStringLiteral("/search/issues")).size(); };
    ASSERT_TRUE(waitUntil([&] { return arrived() == 6; })) << arrived() << " arrived";
    // Shows that the six came from one refresh still under way, not from searches answered one
    // after another.
    EXPECT_FALSE(refreshing.isReady());

    gate.open();
    finish(std::move(refreshing));
    EXPECT_EQ(arrived(), 7);
    EXPECT_TRUE(model->inbox().everywhereLoaded());
}

TEST_F(WaitingSearchTest, TheCutOffIsTheLocalDateOfTheModelsClock)
{
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Pacific/Auckland"); // 13 hours ahead of UTC in December
    // Makes the C library read TZ again, as changing the variable alone need not affect local time
    // conversions.
    tzset();
    clock.advance(qint64(24) * 3600 * 1000); // 2026-01-02 12:00 UTC, 2026-01-03 01:00 there
    refresh();
    // A null value means TZ wasn't set, so it is removed again instead of being set to an empty
    // text. The zone belongs to the whole process and would otherwise leak into later tests.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
    // Fourteen days before the local 3 January is 20 December. Counting from the UTC date, 2
    // January, would give 19 December.
    EXPECT_TRUE(searched().contains(mentionedBefore + QStringLiteral("2025-12-20")))
        << searched().join(u'\n').toStdString();
}

TEST_F(WaitingSearchTest, TheLowerReasonWinsAndTheListRunsByReasonThenNewest)
{
    answers[changesRequested] = found({item("octo/app#1", "2026-01-01T08:00:00Z")});
    answers[checksFailed] =
        found({item("octo/app#1", "2026-01-01T08:00:00Z"), item("octo/app#2", "2025-12-30T08:00:00Z")});
    answers[reviewRequested] =
        found({item("octo/lib#3", "2025-12-20T08:00:00Z"), item("octo/lib#4", "2025-12-31T08:00:00Z")});
    answers[readyToMerge] = found({item("octo/app#6", "2025-12-29T08:00:00Z")});
    answers[mentionedBefore] = found({item("octo/lib#3", "2025-12-20T08:00:00Z")});
    answers[assigned] = found({item("mona/site#5", "2025-12-25T08:00:00Z")});
    answers[inYourRepo] =
        found({item("mona/site#5", "2025-12-25T08:00:00Z"), item("mona/site#8", "2025-12-24T08:00:00Z")});
    // The user's own pull requests: only those the missions opened count.
    answers[agentPR] = found({item("octo/app#2", "2025-12-30T08:00:00Z"), item("octo/app#6", "2025-12-29T08:00:00Z"),
        item("octo/app#7", "2025-12-28T08:00:00Z"), item("octo/app#10", "2025-12-28T09:00:00Z")});
    // Number 10 is left out on purpose: the search for the user's own pull requests finds it, but
    // no mission opened it, so it must not appear.
    for (const char* key : {"octo/app#2", "octo/app#6", "octo/app#7"})
        addMission(*model, QStringLiteral("octo/app"), pullURL(QString::fromLatin1(key)));

    refresh();
    // Number 1 is found with reasons 0 and 1 and keeps 0; number 6 is found as ready to merge and
    // as a mission's pull request and keeps 3. Reason goes before time: octo/app#2 from 30
    // December precedes octo/lib#4 from 31 December. Within reason 2 the newer octo/lib#4 comes
    // first.
    EXPECT_EQ(waiting(),
        QStringList({"octo/app#1 0", "octo/app#2 1", "octo/lib#4 2", "octo/lib#3 2", "octo/app#6 3", "octo/app#7 4",
            "mona/site#5 5", "mona/site#8 7"}));
    EXPECT_EQ(model->inbox().allWaiting()[0].item.url, QStringLiteral("https://github.com/octo/app/pull/1"));
    EXPECT_EQ(model->inbox().allWaiting()[0].item.repo, QStringLiteral("octo/app"));
    EXPECT_TRUE(model->inbox().everywhereLoaded());
}

TEST_F(WaitingSearchTest, AFailedSearchDropsWhatOnlyItFoundBefore)
{
    answers[reviewRequested] = found({item("octo/lib#3", "2025-12-20T08:00:00Z")});
    answers[assigned] = found({item("mona/site#5", "2025-12-25T08:00:00Z")});
    answers[inYourRepo] = found({item("mona/site#8", "2025-12-24T08:00:00Z")});
    refresh();
    ASSERT_EQ(waiting(), QStringList({"octo/lib#3 2", "mona/site#5 5", "mona/site#8 7"}));

    // Review requests fail this time; the assigned search answers with
    // something else, and another search now finds the earlier review request.
    answers[reviewRequested] = StandIn::errorReply(500, QStringLiteral("Server Error"));
    answers[assigned] = found({item("mona/site#9", "2025-12-26T08:00:00Z")});
    answers[inYourRepo] = found({item("octo/lib#3", "2025-12-21T08:00:00Z")});
    refresh();
    // octo/lib#3 returns with reason 7 and the new time, not with the reason 2 it had before, so
    // nothing is carried over from the search that failed. mona/site#5 and mona/site#8 go because
    // their searches answered without them.
    EXPECT_EQ(waiting(), QStringList({"mona/site#9 5", "octo/lib#3 7"}));
    EXPECT_EQ(model->inbox().allWaiting()[1].item.updated, QStringLiteral("2025-12-21T08:00:00Z"));
    // A partly failed refresh is not shown to the user, neither as a sync error nor as a toast.
    EXPECT_FALSE(model->repositories().syncError());
    EXPECT_FALSE(model->overlays().toast());
}

TEST_F(WaitingSearchTest, EachFailedSearchIsLoggedWithWhy)
{
    answers[reviewRequested] = StandIn::errorReply(500, QStringLiteral("Server Error"));
    // The status is 200 but the number is a text, so this search fails while its body is read, not
    // on the network.
    answers[mentionedBefore] = StandIn::json(200, "{\"items\": [{\"number\": \"x\"}]}");
    // Must exist before the refresh, or the warnings would be written before anything captures
    // them.
    LogCapture log;
    refresh();

    QStringList warnings = log.warnings("quillmore.inbox");
    // Failures can arrive in either order. Sorted, the review search comes first, because after
    // the shared beginning "is:pr" sorts before "mentions:".
    warnings.sort();
    ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(warnings[0], "The waiting search \"" + reviewRequested + "\" failed: GitHub: Server Error (500)");
    EXPECT_TRUE(warnings[1].startsWith("The waiting search \"" + mentionedBefore)) << warnings[1].toStdString();
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("failed: Couldn't read the JSON: items[0]")))
        << warnings[1].toStdString();
    // The token set at sign-in must not reach the log, even when requests fail.
    EXPECT_FALSE(log.everything().contains(QStringLiteral("token-1")));
}

TEST_F(WaitingSearchTest, OnlyTheAnsweringSearchCountsWhenTheOthersFailWithNothingEarlier)
{
    addMission(*model, QStringLiteral("octo/app"), pullURL(QStringLiteral("octo/app#7")));
    // Together with the mentions reply below, this fails all seven standard searches and leaves
    // just the one for the mission's pull request.
    for (const QString& q : {changesRequested, checksFailed, reviewRequested, readyToMerge, assigned, inYourRepo})
        answers[q] = StandIn::errorReply(403, QStringLiteral("API rate limit exceeded for user"));
    answers[mentionedBefore] = StandIn::json(200, "{\"items\": [{\"number\": \"x\"}]}");
    answers[agentPR] = found({item("octo/app#7", "2025-12-28T08:00:00Z")});
    refresh();
    EXPECT_EQ(waiting(), QStringList({"octo/app#7 4"}));
    // One answering search is enough for the inbox to count as loaded.
    EXPECT_TRUE(model->inbox().everywhereLoaded());
}

TEST_F(WaitingSearchTest, WhenEverySearchFailsNothingChanges)
{
    const InboxItem earlier{
        Conversation{.number = 3, .updated = QStringLiteral("x"), .repo = QStringLiteral("octo/lib")},
        InboxReason::mentioned};
    model->inbox().setAllWaiting({earlier});
    for (const QString& q : {changesRequested, checksFailed, reviewRequested, readyToMerge, assigned, inYourRepo})
        answers[q] = StandIn::errorReply(502, QStringLiteral("Bad Gateway"));
    // A successful status with an unreadable body has to count as a failure too. Taken as "nothing
    // found", it would empty the list.
    answers[mentionedBefore] = StandIn::statusOnly(200, "not json");
    refresh();
    // Seven requests for seven searches: a failed one isn't sent again.
    EXPECT_EQ(apiStandIn().requests().size(), 7);
    EXPECT_EQ(model->inbox().allWaiting(), QList<InboxItem>({earlier}));
    EXPECT_FALSE(model->inbox().everywhereLoaded());
}

TEST_F(WaitingSearchTest, NothingFoundAnywhereEmptiesTheInbox)
{
    model->inbox().setAllWaiting(
        {InboxItem{Conversation{.number = 3, .repo = QStringLiteral("octo/lib")}, InboxReason::assigned}});
    refresh();
    // The counterpart to the test before: searches that succeed with no items do replace the old
    // list, while failed ones leave it alone.
    EXPECT_TRUE(model->inbox().allWaiting().isEmpty());
    EXPECT_TRUE(model->inbox().everywhereLoaded());
}

TEST_F(WaitingSearchTest, SendsNothingWithoutAUserOrAClient)
{
    // A user with an empty login must be treated like no user at all, as the search in the user's
    // repositories can't be written without a name.
    model->session().setMe(GHUser{});
    refresh();
    model->session().setMe(std::nullopt);
    refresh();
    // Puts both user and client back, so that the last refresh lacks the client alone.
    signIn(*model);
    model->session().setGh(std::nullopt);
    refresh();
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_FALSE(model->inbox().everywhereLoaded());
}

TEST_F(WaitingSearchTest, ShowcaseSendsNothingAndCountsAsLoaded)
{
    model = std::make_unique<AppModel>(
        AppModel::Setup{.clock = &clock, .showcase = QStringList{QStringLiteral("octo/app")}});
    // The fixture's constructor signed in the model that was just replaced, so the new one needs
    // its own sign-in. Without it the test would pass for the wrong reason.
    signIn(*model);
    refresh();
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_TRUE(model->inbox().everywhereLoaded());
    EXPECT_TRUE(model->inbox().allWaiting().isEmpty());
}

TEST_F(WaitingSearchTest, AModelGoneDuringTheSearchesIsLeftAlone)
{
    answers[assigned] = found({item("mona/site#5", "2025-12-25T08:00:00Z")});
    // Destroys the model from within the first request, while its refresh is suspended. For the
    // requests that follow, resetting an empty pointer does nothing.
    onRequest = [this] { model.reset(); };
    // The refresh still has to run to its end, and to notice on resuming that the model it started
    // from is gone.
    refresh();
    EXPECT_FALSE(model);
}

} // namespace waiting_search_integration_test
} // namespace
