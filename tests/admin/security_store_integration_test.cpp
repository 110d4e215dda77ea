#include "admin/security_store.h"

#include "attention/attention.h"
#include "github/github_error.h"
#include "github/iso_date.h"
#include "root/app_model.h"
#include "model/overlays.h"
#include "model/session.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/wait.h"
#include "support/security_alert_json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QString alerts = QStringLiteral("/repos/octo/widgets/dependabot/alerts");
const QString graphql = QStringLiteral("/graphql");

QString alertPath(qint64 number) { return alerts + u'/' + QString::number(number); }

GHDependabotAlert decoded(const QJsonObject& json) { return decodeJsonValue<GHDependabotAlert>(json); }

// Members are built from top to bottom and destroyed in reverse, so their order matters: the model
// holds a pointer to the clock, and the store is given parts of the model.
class SecurityStoreTest : public ::testing::Test {
protected:
    SecurityStoreTest()
    {
        // Requests left by an earlier test would otherwise spoil the counts made by sent() and
        // requestsTo().
        apiStandIn().clearRequests();
        model.session().setGh(GitHub(QStringLiteral("security-token")));
        repo.permissions = GHRepo::Permissions{std::nullopt, true};
        // One day before the manual clock's time, so the age of the push does not depend on the
        // day the tests run.
        repo.pushedAt = IsoDate::format(clock.now().addDays(-1));
        // A recently pushed repository, so a reload of the attention list asks GitHub.
        model.repositories().setRepos({repo});
        // An empty but successful answer is enough here, because the tests only count these
        // requests as a sign that the attention list was reloaded.
        apiStandIn().route("POST", graphql, StandIn::json(200, QJsonObject{{"data", QJsonObject{}}}));
    }

    QString toast() { return model.overlays().toast().value_or(QString()); }
    // Filters by method as well, since requestsTo() goes by path and one path may be asked in
    // several ways.
    qsizetype sent(const QByteArray& method, const QString& path) const
    {
        qsizetype count = 0;
        for (const RecordedRequest& request : apiStandIn().requestsTo(path))
            count += request.method == method;
        return count;
    }
    QList<qint64> numbers(const QList<GHDependabotAlert>& list) const
    {
        QList<qint64> out;
        for (const GHDependabotAlert& alert : list)
            out << alert.number;
        return out;
    }
    // Waits for the detached state change and the attention reload behind it.
    void settle(qsizetype attentionLoads)
    {
        ASSERT_TRUE(waitUntil([&] { return store.working().isEmpty() && sent("POST", graphql) >= attentionLoads; }));
    }

    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    GHRepo repo = Records::repo(QStringLiteral("octo/widgets"));
    SecurityStore store{repo, {model.session(), model.overlays(), model.featureGate(), model.attention()}};
};

TEST_F(SecurityStoreTest, OpenAlertsFollowLinkForAtMostFivePagesOnTheAPIHost)
{
    // Serves as page index and cursor: the first page holds alerts 1 to 100 and links to c1, the
    // fifth holds 401 to 500 and links to c5.
    int served = 0;
    apiStandIn().route("GET", alerts, [&](const RecordedRequest&) {
        QJsonArray page;
        for (int i = 0; i < 100; ++i)
            page.append(dependabotAlertJson(served * 100 + i + 1, QStringLiteral("p%1").arg(i)));
        ++served;
        // The path's leading slash is cut off before it is joined to the base URL. Every page
        // names a next one, so only the store's own limit can end the loading.
        const QString next = apiStandIn().baseUrl() + alerts.mid(1) + QStringLiteral("?after=c%1").arg(served);
        return StandIn::json(200, page, {{"Link", StandIn::linkHeader({{QStringLiteral("next"), next}})}});
    });
    finish(store.loadOpen());
    // Five pages of 100. A sixth request would show up both here and in the request count.
    EXPECT_EQ(store.open().size(), 500);
    EXPECT_TRUE(store.loaded());
    EXPECT_FALSE(store.problem());
    const QList<RecordedRequest> requests = apiStandIn().requestsTo(alerts);
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0].rawQuery, "per_page=100&state=open");

    // A next page on another host is not read; what came before it stays.
    apiStandIn().clearRequests();
    // The foreign address comes as a normal next link on a good reply, so the page itself must
    // still be kept and no problem is expected.
    apiStandIn().route("GET", alerts,
        StandIn::json(200, QJsonArray{dependabotAlertJson(1, "lodash")},
            {{"Link",
                StandIn::linkHeader(
                    {{QStringLiteral("next"), QStringLiteral("http://elsewhere.invalid/x?page=2")}})}}));
    finish(store.loadOpen());
    EXPECT_EQ(numbers(store.open()), QList<qint64>({1}));
    EXPECT_EQ(apiStandIn().requestsTo(alerts).size(), 1);
}

TEST_F(SecurityStoreTest, AFailedOpenLoadKeepsTheListAndExplainsUntilALoadSucceeds)
{
    QJsonObject bare = dependabotAlertJson(3, "lodash");
    // A null cve_id must not stop the record from decoding.
    bare.insert("cve_id", QJsonValue());
    apiStandIn().route("GET", alerts, StandIn::json(200, QJsonArray{bare}));
    finish(store.loadOpen());
    ASSERT_EQ(numbers(store.open()), QList<qint64>({3}));
    EXPECT_FALSE(store.open()[0].securityVulnerability.firstPatchedVersion);

    // The list from the first load has to survive this reply, with the problem text standing
    // beside it.
    apiStandIn().route("GET", alerts, StandIn::errorReply(403, "Dependabot alerts are disabled for this repository."));
    finish(store.loadOpen());
    EXPECT_EQ(numbers(store.open()), QList<qint64>({3}));
    EXPECT_EQ(store.problem(),
        "Dependabot alerts are turned off for widgets. Turn them on in the repository's settings on GitHub.");

    // One alert without created_at fails the whole page.
    QJsonObject broken = dependabotAlertJson(4, "semver");
    // The alert numbered 5 is complete, yet it must not appear: a page is taken whole or not at
    // all, and the list still shows 3.
    broken.remove("created_at");
    apiStandIn().route("GET", alerts, StandIn::json(200, QJsonArray{dependabotAlertJson(5, "ok"), broken}));
    finish(store.loadOpen());
    EXPECT_EQ(numbers(store.open()), QList<qint64>({3}));
    ASSERT_TRUE(store.problem());
    // Either spelling of the key will do, as long as the text says which field was missing.
    EXPECT_TRUE(store.problem()->contains("createdAt") || store.problem()->contains("created_at"))
        << store.problem()->toStdString();

    // A successful empty page really empties the list, unlike the two failures before it, and also
    // clears the problem.
    apiStandIn().route("GET", alerts, StandIn::json(200, QJsonArray{}));
    finish(store.loadOpen());
    EXPECT_TRUE(store.open().isEmpty());
    EXPECT_FALSE(store.problem());
}

TEST_F(SecurityStoreTest, AnAlertWithoutAPackageLoadsWithTheOthersAndDismissesByNumber)
{
    QJsonObject bare = dependabotAlertJson(7, "gone");
    // Replaces the whole dependency object, so the package key is missing, not null.
    bare.insert("dependency", QJsonObject{{"manifest_path", "package-lock.json"}});
    apiStandIn().route("GET", alerts,
        StandIn::json(200, QJsonArray{dependabotAlertJson(6, "lodash"), bare, dependabotAlertJson(8, "semver")}));
    finish(store.loadOpen());
    EXPECT_FALSE(store.problem());
    ASSERT_EQ(numbers(store.open()), QList<qint64>({6, 7, 8}));
    const GHDependabotAlert& middle = store.open()[1];
    EXPECT_FALSE(middle.dependency.package);
    // The missing package reads as an empty name, so callers can use the name without testing for
    // the package first.
    EXPECT_EQ(middle.dependency.packageName(), "");
    EXPECT_EQ(middle.securityAdvisory.summary, "gone is unsafe");

    QJsonObject dismissed = bare;
    dismissed.insert("state", "dismissed");
    apiStandIn().route("PATCH", alertPath(7), StandIn::json(200, dismissed));
    // The request is addressed by number alone, so the missing name does not matter. The toast
    // then says "#7" with no blank where the name would be.
    store.dismiss(middle, DismissReason::tolerableRisk);
    settle(1);
    EXPECT_EQ(toast(), "Dismissed #7: risk is tolerable");
}

TEST_F(SecurityStoreTest, ProblemTextsFollowTheMessageBeforeTheStatus)
{
    struct Case {
        GitHubError error;
        QString expected;
    };
    const QString off = QStringLiteral(
        "Dependabot alerts are turned off for widgets. Turn them on in the repository's settings on GitHub.");
    const QString rights = QStringLiteral("Only people who can manage widgets's security alerts can see them.");
    // The word "disabled", in any letter case, decides first: a 404 with it reads as turned off,
    // while a plain 404 or 403 is about rights. Other failures keep their own message.
    const QList<Case> cases{
        {GitHubError::http(403, "Dependabot alerts are DISABLED"), off},
        {GitHubError::http(404, "Dependabot alerts are disabled for this repository."), off},
        {GitHubError::http(404, "Not Found"), rights},
        {GitHubError::http(403, "Resource not accessible by integration"), rights},
        {GitHubError::http(500, "Server Error"), "Server Error"},
        {GitHubError::message("GitHub returned nothing."),
            GitHubError::message("GitHub returned nothing.").description()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecurityStore::disabledText(std::make_exception_ptr(c.error), repo), c.expected)
            << c.expected.toStdString();
}

TEST_F(SecurityStoreTest, ClosedAlertsAreOnePageOfTheLatestAndAFailureShowsNone)
{
    // Offers a next page that must not be fetched; the single request counted below proves it.
    apiStandIn().route("GET", alerts,
        StandIn::json(200,
            QJsonArray{dependabotAlertJson(9, "a", "low", "fixed"), dependabotAlertJson(8, "b", "low", "dismissed")},
            {{"Link",
                StandIn::linkHeader({{QStringLiteral("next"), apiStandIn().baseUrl() + alerts.mid(1) + "?page=2"}})}}));
    finish(store.loadClosed());
    EXPECT_EQ(numbers(store.closed()), QList<qint64>({9, 8}));
    EXPECT_TRUE(store.closedLoaded());
    const QList<RecordedRequest> requests = apiStandIn().requestsTo(alerts);
    ASSERT_EQ(requests.size(), 1);
    // The value of state is left out of this comparison and read through queryItem on its own, so
    // the check does not hang on how the commas are encoded.
    EXPECT_TRUE(requests[0].rawQuery.startsWith("direction=desc&per_page=100&sort=updated&state="))
        << requests[0].rawQuery.toStdString();
    EXPECT_EQ(requests[0].queryItem("state"), "dismissed,fixed,auto_dismissed");

    apiStandIn().route("GET", alerts, StandIn::errorReply(500, "Server Error"));
    // Closed alerts are treated unlike open ones: a failed load drops what was there, still counts
    // as loaded and reports no problem. The last check shows that it leaves the open list's own
    // flag alone.
    finish(store.loadClosed());
    EXPECT_TRUE(store.closed().isEmpty());
    EXPECT_TRUE(store.closedLoaded());
    EXPECT_FALSE(store.problem());
    EXPECT_FALSE(store.loaded());
}

TEST_F(SecurityStoreTest, DismissSendsTheReasonTakesTheAlertOutAndItsUndoPutsTheSameAlertBack)
{
    apiStandIn().route("GET", alerts,
        StandIn::json(200, QJsonArray{dependabotAlertJson(12, "lodash"), dependabotAlertJson(13, "semver")}));
    finish(store.loadOpen());
    // Must be a copy, as the alert is about to leave the list and is compared again after the
    // undo.
    const GHDependabotAlert before = store.open()[0];
    QJsonObject dismissed = dependabotAlertJson(12, "lodash", "high", "dismissed");
    dismissed.insert("dismissed_reason", "tolerable_risk");
    apiStandIn().route("PATCH", alertPath(12), StandIn::json(200, dismissed));

    store.dismiss(before, DismissReason::tolerableRisk);
    // The number is marked as busy before dismiss returns, without waiting for any reply.
    EXPECT_TRUE(store.working().contains(12));
    settle(1);
    EXPECT_EQ(numbers(store.open()), QList<qint64>({13}));
    // The dismissed alert is not moved to the closed list, which was never loaded here.
    EXPECT_TRUE(store.closed().isEmpty());
    EXPECT_EQ(toast(), "Dismissed lodash #12: risk is tolerable");
    const QList<RecordedRequest> patches = apiStandIn().requestsTo(alertPath(12));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(patches[0].body).object(),
        (QJsonObject{{"state", "dismissed"}, {"dismissed_reason", "tolerable_risk"}}));

    // The undo reopens and restores the alert as it was, not GitHub's reply.
    QJsonObject reopened = dependabotAlertJson(12, "lodash");
    // Makes GitHub's reply differ from the saved alert; without this the test could not tell which
    // of the two was put back.
    reopened.insert("html_url", "https://github.com/changed");
    apiStandIn().route("PATCH", alertPath(12), StandIn::json(200, reopened));
    ASSERT_TRUE(model.overlays().toastUndo());
    // The first pair of parentheses fetches the undo function, the second runs it.
    model.overlays().toastUndo()();
    settle(2);
    // The restored alert goes to the end of the list, although it stood first before.
    EXPECT_EQ(store.open(), (QList<GHDependabotAlert>{decoded(dependabotAlertJson(13, "semver")), before}));
    EXPECT_EQ(QJsonDocument::fromJson(apiStandIn().requestsTo(alertPath(12)).last().body).object(),
        (QJsonObject{{"state", "open"}}));
    // The text is unchanged, so a successful undo announces nothing of its own.
    EXPECT_EQ(toast(), "Dismissed lodash #12: risk is tolerable");
}

TEST_F(SecurityStoreTest, ARejectedDismissalToastsWhyAndKeepsTheAlert)
{
    apiStandIn().route("GET", alerts, StandIn::json(200, QJsonArray{dependabotAlertJson(12, "lodash")}));
    finish(store.loadOpen());
    apiStandIn().route("PATCH", alertPath(12), StandIn::errorReply(422, "Reason is required"));
    store.dismiss(store.open()[0], DismissReason::fixStarted);
    // Waits for the change alone and not through settle(), since this test does not count on an
    // attention reload after a refusal.
    ASSERT_TRUE(waitUntil([&] { return store.working().isEmpty(); }));
    EXPECT_EQ(toast(), "Couldn't change #12: Reason is required");
    // There is nothing to take back, so the toast must come without an undo.
    EXPECT_FALSE(model.overlays().toastUndo());
    EXPECT_EQ(numbers(store.open()), QList<qint64>({12}));
}

TEST_F(SecurityStoreTest, ADismissalRefusedForWantOfRightsSaysTheChangeNeedsPermission)
{
    apiStandIn().route("GET", alerts, StandIn::json(200, QJsonArray{dependabotAlertJson(12, "lodash")}));
    finish(store.loadOpen());
    struct Case {
        int status;
        QString message;
    };
    for (const Case& c : QList<Case>{{403, "Resource not accessible by integration"}, {404, "Not Found"}}) {
        apiStandIn().route("PATCH", alertPath(12), StandIn::errorReply(c.status, c.message));
        store.dismiss(store.open()[0], DismissReason::fixStarted);
        // The toast is awaited first and the end of the work second, so the checks below see both
        // results whichever arrives earlier.
        ASSERT_TRUE(waitUntil([&] { return toast().startsWith("Couldn't change #12"); }));
        ASSERT_TRUE(waitUntil([&] { return store.working().isEmpty(); }));
        EXPECT_EQ(toast(),
            "Couldn't change #12: Changing widgets's security alerts needs permission to manage them. GitHub said: "
                + c.message)
            << c.status;
        // A refused change is told by the toast only; the problem text belongs to loading the
        // list.
        EXPECT_FALSE(store.problem());
        EXPECT_EQ(numbers(store.open()), QList<qint64>({12}));
        // Without this, the toast of the 403 round would satisfy the first wait of the 404 round
        // at once.
        model.overlays().dismissToast();
    }
}

TEST_F(SecurityStoreTest, ReopenMovesGitHubsRecordToOpenOnceEvenWhenAReloadBroughtItBack)
{
    apiStandIn().route("GET", alerts,
        StandIn::json(200,
            QJsonArray{
                dependabotAlertJson(12, "lodash", "high", "dismissed"), dependabotAlertJson(7, "x", "low", "fixed")}));
    finish(store.loadClosed());
    apiStandIn().route("PATCH", alertPath(12), StandIn::json(200, dependabotAlertJson(12, "lodash")));

    // Unlike the undo of a dismissal, this takes the record from the reply: the alert passed in is
    // "dismissed", the one now in the open list is "open".
    store.reopen(store.closed()[0]);
    settle(1);
    EXPECT_EQ(numbers(store.closed()), QList<qint64>({7}));
    ASSERT_EQ(numbers(store.open()), QList<qint64>({12}));
    EXPECT_EQ(store.open()[0].state, "open");
    EXPECT_EQ(toast(), "Reopened lodash #12");

    // Already back in the open list: no second copy.
    store.reopen(decoded(dependabotAlertJson(12, "lodash", "high", "dismissed")));
    settle(2);
    EXPECT_EQ(numbers(store.open()), QList<qint64>({12}));
}

TEST_F(SecurityStoreTest, WithoutAClientNothingIsSentAndNothingChanges)
{
    // Takes away the client the fixture set up, as when nobody is signed in.
    model.session().setGh(std::nullopt);
    finish(store.loadOpen());
    finish(store.loadClosed());
    // A state change reports failure through its result here, without a toast.
    EXPECT_FALSE(finish(store.setState(decoded(dependabotAlertJson(1, "a")), {{"state", "open"}})));
    EXPECT_FALSE(store.loaded());
    // Stays false, whereas a closed load that GitHub refused counts as loaded: with no client, the
    // load never took place.
    EXPECT_FALSE(store.closedLoaded());
    EXPECT_TRUE(store.working().isEmpty());
    EXPECT_TRUE(apiStandIn().requestsTo(alerts).isEmpty());
    EXPECT_TRUE(toast().isEmpty());
}

} // namespace
