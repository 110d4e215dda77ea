/*
 * Checks the labels, milestones and assignees of the demo's issues and pull requests, both as
 * lists of a repository and as set on one item. The fixture serves the sample's data from a local
 * server, and the tests send the same REST requests a client would, then read the item again to
 * see what was kept. Changes live in the fixture's own demo, so each test starts from the
 * unchanged sample. `sample` is kept beside the server so that expectations can be taken from the
 * data being served.
 */
#include "github/gh_issue_triage.h"
#include "github/gh_label.h"
#include "github/gh_milestone.h"
#include "github/gh_user.h"
#include "github/json_codec.h"
#include "standin/demo_github.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_triage_integration_test {

// The demo's GitHub served here, so that the changes a test makes stay in it.
class DemoTriageTest : public ::testing::Test {
protected:
    struct Answer {
        int status = 0;
        QByteArray body;
        // Empty when the answer has no Link header, which is how a test sees that there are no
        // more pages.
        QByteArray link;
    };

    // A request to `path` under the API root, with the demo's token.
    Answer call(const QByteArray& verb, const QString& path, const QJsonObject& body = {})
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + DemoGitHub::token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // A body that holds just a null milestone is not empty and so is sent; leaving the body
        // out sends no bytes.
        const QByteArray bytes = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, bytes));
        EXPECT_TRUE(waitUntil([&reply] { return reply->isFinished(); }))
            << verb.constData() << ' ' << path.toStdString();
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Link")};
    }

    // The status check does not stop the test, so the body is decoded even after a failure; the
    // path in the message tells which read it was.
    template <class T>
    T read(const QString& path)
    {
        const Answer answer = call("GET", path);
        EXPECT_EQ(answer.status, 200) << path.toStdString();
        return decodeJson<T>(answer.body);
    }

    // Works for pull requests too: GitHub numbers them together with issues and serves both under
    // the issues path, as 17 is here.
    GHIssueTriage triage(qint64 number) { return read<GHIssueTriage>(issue(number)); }
    QString issue(qint64 number) const { return QStringLiteral("repos/%1/issues/%2").arg(tidewater).arg(number); }

    const QString tidewater = QStringLiteral("juniper-hale/tidewater");
    // Declared before `demo`, which is built from it.
    const DemoSample sample = DemoSample::make();
    GitHubStandIn server;
    DemoGitHub demo{server, sample, QDateTime(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC)};
    QNetworkAccessManager network;
};

TEST_F(DemoTriageTest, EveryRepositoryHasColouredLabelsOpenMilestonesAndPeopleToAssign)
{
    // Goes through the sample's own list, so a repository added there has to meet these minimums
    // as well.
    for (const DemoRepo& repo : sample.repos) {
        SCOPED_TRACE(repo.fullName.toStdString());
        const QString base = QStringLiteral("repos/") + repo.fullName;
        // A large page, so that the counts below are not cut short by paging. A colour has six
        // characters, so one written with a leading # would fail.
        const QList<GHLabelInfo> labels = read<QList<GHLabelInfo>>(base + "/labels?per_page=100");
        EXPECT_GE(labels.size(), 8);
        EXPECT_TRUE(std::all_of(
            labels.cbegin(), labels.cend(), [](const GHLabelInfo& l) { return l.color && l.color->size() == 6; }));
        // Counts the labels that have a description, since further ones may go without.
        EXPECT_GE(std::count_if(
                      labels.cbegin(), labels.cend(), [](const GHLabelInfo& l) { return l.description.has_value(); }),
            8);

        const QList<GHMilestone> open = read<QList<GHMilestone>>(base + "/milestones?state=open");
        EXPECT_GE(open.size(), 2);
        EXPECT_TRUE(std::all_of(
            open.cbegin(), open.cend(), [](const GHMilestone& m) { return m.state == QStringLiteral("open"); }));
        EXPECT_TRUE(
            std::any_of(open.cbegin(), open.cend(), [](const GHMilestone& m) { return m.dueNote().has_value(); }));
        const QList<GHMilestone> closed = read<QList<GHMilestone>>(base + "/milestones?state=closed");
        EXPECT_EQ(closed.size(), 1);

        const QList<GHUser> people = read<QList<GHUser>>(base + "/assignees");
        // The bot and the signed-in user are looked for separately, because both kinds of account
        // must be on offer as assignees.
        EXPECT_TRUE(
            std::any_of(people.cbegin(), people.cend(), [](const GHUser& u) { return u.login.endsWith("[bot]"); }));
        EXPECT_TRUE(
            std::any_of(people.cbegin(), people.cend(), [&](const GHUser& u) { return u.login == sample.login; }));
    }
}

TEST_F(DemoTriageTest, ListsArePagedWithLinksToTheNextPage)
{
    // Four is below the eight labels each repository is known to have at least, so a second page
    // must exist. With a page of 100 everything fits and the link goes away.
    const Answer first = call("GET", QStringLiteral("repos/%1/labels?per_page=4").arg(tidewater));
    EXPECT_EQ(decodeJson<QList<GHLabelInfo>>(first.body).size(), 4);
    EXPECT_TRUE(first.link.contains("page=2") && first.link.contains("rel=\"next\"")) << first.link.constData();
    const Answer all = call("GET", QStringLiteral("repos/%1/labels?per_page=100").arg(tidewater));
    EXPECT_TRUE(all.link.isEmpty());
}

TEST_F(DemoTriageTest, AnItemCarriesItsTriageAndChangesHold)
{
    const GHIssueTriage before = triage(17);
    ASSERT_TRUE(before.milestone.has_value());
    EXPECT_EQ(before.milestone->title, QStringLiteral("v0.9"));
    ASSERT_TRUE(before.assignees.has_value());
    EXPECT_FALSE(before.assignees->isEmpty());
    EXPECT_TRUE(std::all_of(
        before.labels.cbegin(), before.labels.cend(), [](const GHLabelInfo& l) { return l.color.has_value(); }));

    // PUT replaces the whole set of labels, whereas the POST and DELETE below add and remove
    // single assignees. This is why the final names are exactly these two, in the order sent.
    EXPECT_EQ(call("PUT", issue(17) + "/labels", {{"labels", QJsonArray{"bug", "brand-new"}}}).status, 200);
    // An unknown login does not fail the request; it is left out, and the status is still 201.
    EXPECT_EQ(
        call("POST", issue(17) + "/assignees", {{"assignees", QJsonArray{"cassia-m", "nobody-here"}}}).status, 201);
    EXPECT_EQ(call("DELETE", issue(17) + "/assignees", {{"assignees", QJsonArray{sample.login}}}).status, 200);
    // Milestones are set by number and read back by title: 3 is the one called v1.0.
    EXPECT_EQ(call("PATCH", issue(17), {{"milestone", 3}}).status, 200);

    const GHIssueTriage after = triage(17);
    QStringList names;
    for (const GHLabelInfo& label : after.labels)
        names.append(label.name);
    EXPECT_EQ(names, (QStringList{"bug", "brand-new"}));
    QStringList logins;
    for (const GHUser& user : *after.assignees)
        logins.append(user.login);
    EXPECT_EQ(logins, QStringList{"cassia-m"}) << "only people who can be assigned are";
    EXPECT_EQ(after.milestone->title, QStringLiteral("v1.0"));
    const QList<GHLabelInfo> labels =
        read<QList<GHLabelInfo>>(QStringLiteral("repos/%1/labels?per_page=100").arg(tidewater));
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](const GHLabelInfo& l) { return l.name == "brand-new"; }))
        << "a label GitHub did not know is made";

    // An explicit null takes the item out of its milestone.
    EXPECT_EQ(call("PATCH", issue(17), {{"milestone", QJsonValue::Null}}).status, 200);
    EXPECT_EQ(triage(17).milestone, std::nullopt);
    const QJsonObject pull = read<QJsonObject>(QStringLiteral("repos/%1/pulls/17").arg(tidewater));
    // `isNull()` is false for a key that is absent, so the pull request must carry the milestone
    // field with a null in it.
    EXPECT_TRUE(pull.value("milestone").isNull()) << "the pull request reads the same item";
}

TEST_F(DemoTriageTest, AnUnknownMilestoneOrAMalformedListIsRefused)
{
    // The three requests fail for different reasons: a milestone number that does not exist, a
    // string where a list is needed, and a list that holds a number where a login is needed.
    EXPECT_EQ(call("PATCH", issue(17), {{"milestone", 99}}).status, 422);
    EXPECT_EQ(call("PUT", issue(17) + "/labels", {{"labels", "bug"}}).status, 422);
    EXPECT_EQ(call("POST", issue(17) + "/assignees", {{"assignees", QJsonArray{1}}}).status, 422);
    // The milestone is still the one the sample gave, so the refused change was not applied.
    EXPECT_EQ(triage(17).milestone->title, QStringLiteral("v0.9"));
}

TEST_F(DemoTriageTest, AClosedMilestoneStillShowsOnTheItemInIt)
{
    // The closed milestone is absent from a list narrowed to open ones, so the item must not
    // depend on such a list for its own milestone.
    const GHIssueTriage closedPull = triage(15);
    ASSERT_TRUE(closedPull.milestone.has_value());
    EXPECT_EQ(closedPull.milestone->state, QStringLiteral("closed"));
}

} // namespace demo_triage_integration_test
} // namespace
