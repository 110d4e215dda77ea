/*
 * Serves the demo's GitHub inside the test and checks who may reach a repository, and how
 * invitations and roles change. A test sends a PUT or DELETE through the fixture's call helper,
 * then lists the people or invitations again to see the effect. The state lives in the fixture, so
 * every test starts from the same sample while the steps within one build on each other. One test
 * covers a repository of the user's own, the other an organization's.
 */
#include "admin/gh_invitation.h"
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

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_members_integration_test {

// The demo's GitHub served here, so that the changes a test makes stay in it.
class DemoMembersTest : public ::testing::Test {
protected:
    // The status is 0 when no HTTP answer arrived, which matches none of the codes expected here.
    struct Answer {
        int status = 0;
        QByteArray body;
    };

    // Paths are appended to the server's base address and so carry no leading slash.
    Answer call(const QByteArray& verb, const QString& path, const std::optional<QJsonObject>& body = std::nullopt)
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + DemoGitHub::token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Leaving the body out sends no bytes at all, whereas an empty QJsonObject sends "{}". The
        // invitations below use the latter.
        const QByteArray bytes = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();
        const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, bytes));
        // The reply finishes only while the event loop turns, so a blocking wait would never see
        // it end.
        EXPECT_TRUE(waitUntil([&reply] { return reply->isFinished(); }))
            << verb.constData() << ' ' << path.toStdString();
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    // Gives each person as "login:role", for example "otterbyte:write", so that one string
    // comparison checks both. A person without a role name ends in a bare colon.
    QStringList people(const QString& repo, bool direct = false)
    {
        const Answer answer = call("GET",
            QStringLiteral("repos/") + repo + QStringLiteral("/collaborators?per_page=100")
                + (direct ? QStringLiteral("&affiliation=direct") : QString()));
        EXPECT_EQ(answer.status, 200);
        QStringList shown;
        for (const GHCollaborator& person : decodeJson<QList<GHCollaborator>>(answer.body))
            shown.append(person.login + u':' + person.roleName.value_or(QString()));
        return shown;
    }

    QList<GHInvitation> invitations(const QString& repo)
    {
        const Answer answer =
            call("GET", QStringLiteral("repos/") + repo + QStringLiteral("/invitations?per_page=100"));
        EXPECT_EQ(answer.status, 200);
        return decodeJson<QList<GHInvitation>>(answer.body);
    }

    const QString tidewater = QStringLiteral("juniper-hale/tidewater");
    const QString lantern = QStringLiteral("fernwood-labs/lantern");
    const DemoSample sample = DemoSample::make();
    GitHubStandIn server;
    // Members are built in the order they are declared, so the server and the sample must stay
    // above this one, which takes both. The fixed time keeps the demo independent of the day the
    // test runs.
    DemoGitHub demo{server, sample, QDateTime(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC)};
    QNetworkAccessManager network;
};

TEST_F(DemoMembersTest, AnOwnRepositoryHasCollaboratorsAndAnInvitationThatCanBeCancelledOnce)
{
    // The whole list is compared, so order and roles count as well as names.
    EXPECT_EQ(people(tidewater),
        (QStringList{QStringLiteral("juniper-hale:admin"), QStringLiteral("otterbyte:write"),
            QStringLiteral("cassia-m:write")}));
    const QList<GHInvitation> open = invitations(tidewater);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].invitee->login, QStringLiteral("dmitri-vale"));

    // The id is kept in the path, so the second DELETE names an invitation that is already gone
    // and gets a 404.
    const QString cancel = QStringLiteral("repos/%1/invitations/%2").arg(tidewater).arg(open[0].id);
    EXPECT_EQ(call("DELETE", cancel).status, 204);
    EXPECT_TRUE(invitations(tidewater).isEmpty());
    EXPECT_EQ(call("DELETE", cancel).status, 404);

    // Inviting adds an invitation; someone the demo does not know is a 404.
    EXPECT_EQ(
        call("PUT", QStringLiteral("repos/%1/collaborators/sol-ferreira").arg(tidewater), QJsonObject{}).status, 201);
    // The first invitation was cancelled above, so a count of one means that only the new one is
    // open.
    ASSERT_EQ(invitations(tidewater).size(), 1);
    EXPECT_EQ(invitations(tidewater)[0].invitee->login, QStringLiteral("sol-ferreira"));
    EXPECT_EQ(
        call("PUT", QStringLiteral("repos/%1/collaborators/nobody-here").arg(tidewater), QJsonObject{}).status, 404);

    EXPECT_EQ(call("DELETE", QStringLiteral("repos/%1/collaborators/otterbyte").arg(tidewater)).status, 204);
    EXPECT_FALSE(people(tidewater).contains(QStringLiteral("otterbyte:write")));
}

TEST_F(DemoMembersTest, InAnOrganizationsRepositoryRolesChangeAndSomeHaveAccessThroughTheOrganization)
{
    // Joining the list searches for the login under any role, while the next check needs the exact
    // login and role. Together they show access that is not direct.
    EXPECT_FALSE(people(lantern, true).join(u',').contains(QStringLiteral("juniper-hale")));
    EXPECT_TRUE(people(lantern).contains(QStringLiteral("juniper-hale:admin")));

    const QString otterbyte = QStringLiteral("repos/%1/collaborators/otterbyte").arg(lantern);
    // The permission sent is "pull", but the role read back is "read". Changing someone who
    // already has access answers 204, where the invitation in the other test answered 201.
    EXPECT_EQ(call("PUT", otterbyte, QJsonObject{{QStringLiteral("permission"), QStringLiteral("pull")}}).status, 204);
    EXPECT_TRUE(people(lantern, true).contains(QStringLiteral("otterbyte:read")));
    // An unknown permission must leave the role set just before in place.
    EXPECT_EQ(call("PUT", otterbyte, QJsonObject{{QStringLiteral("permission"), QStringLiteral("boss")}}).status, 422);
    EXPECT_TRUE(people(lantern, true).contains(QStringLiteral("otterbyte:read")));
}

} // namespace demo_members_integration_test
} // namespace
