#include "admin/invite_form.h"
#include "admin/members.h"
#include "root/app_model.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "model/session.h"
#include "support/api_stand_in.h"
#include "support/log_capture.h"
#include "support/paged_reply.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace members_integration_test {

// The role goes into role_name, the field the tests read back as roleName.
QJsonObject person(const QString& login, const QString& role)
{
    QJsonObject json = Records::userJson(login);
    json.insert(QStringLiteral("role_name"), role);
    return json;
}

// Without an invitee the key is absent rather than null.
QJsonObject invitation(qint64 id, const std::optional<QString>& invitee, const QString& permissions)
{
    QJsonObject json{{QStringLiteral("id"), id}, {QStringLiteral("permissions"), permissions},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-02T00:00:00Z")}};
    if (invitee)
        json.insert(QStringLiteral("invitee"), Records::userJson(*invitee));
    return json;
}

// The members of one repository against the stand-in, signed in as mona.
// Each test has a repository of its own, so routes never meet.
class MembersTest : public ::testing::Test {
protected:
    // serial counts on from test to test, giving org1/site, org2/site and so on. The session gets
    // both a client and a user: the client is what lets anything be sent, and mona is the login
    // that isMe and ownRepo are checked against.
    MembersTest()
    {
        static int serial = 0;
        name = QStringLiteral("org%1/site").arg(++serial);
        base = QStringLiteral("/repos/") + name;
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        model.session().setMe(GHUser{QStringLiteral("mona"), std::nullopt});
    }

    // Admin rights decide how much load reads: all three lists with them, only the member list
    // without. Push access stays on in both cases. An empty fullName means the test's own
    // repository; requests for another one don't show in paths().
    std::unique_ptr<Members> members(bool admin, const QString& fullName = {})
    {
        GHRepo repo = Records::repo(fullName.isEmpty() ? name : fullName, 9);
        repo.permissions = GHRepo::Permissions{.admin = admin, .push = true};
        return std::make_unique<Members>(repo, model.session(), model.overlays());
    }

    // mona (admin, through the organization), hubot (write, direct) and one invitation.
    void routeOrganization()
    {
        // One handler serves both reads of /collaborators, told apart by the affiliation query.
        // Direct gives hubot alone, otherwise mona comes first and then hubot, so a test can tell
        // access through the organization from access given here.
        apiStandIn().route("GET", base + QStringLiteral("/collaborators"), [](const RecordedRequest& request) {
            QJsonArray people{person(QStringLiteral("hubot"), QStringLiteral("write"))};
            if (request.queryItem(QStringLiteral("affiliation")) != QStringLiteral("direct"))
                people.prepend(person(QStringLiteral("mona"), QStringLiteral("admin")));
            return StandIn::json(200, people);
        });
        apiStandIn().route("GET", base + QStringLiteral("/invitations"),
            StandIn::json(200, QJsonArray{invitation(41, QStringLiteral("octocat"), QStringLiteral("push"))}));
    }

    // Gives the requests under this test's repository in recorded order, as method, path after
    // base and query. The slash added to base keeps out the repository's own record and longer
    // names that begin alike. The question mark is there even without a query, so a role change
    // reads "PUT /collaborators/hubot?".
    QStringList paths() const
    {
        QStringList seen;
        for (const RecordedRequest& request : apiStandIn().requests()) {
            if (request.path.startsWith(base + u'/'))
                seen.append(QString::fromLatin1(request.method) + u' ' + request.path.mid(base.size()) + u'?'
                    + QString::fromLatin1(request.rawQuery));
        }
        return seen;
    }

    // Opens the invite card and makes its content, as the card does when shown.
    struct InviteCard {
        std::shared_ptr<const ConfirmRequest> card;
        std::shared_ptr<InviteForm> form;
        bool roles = false;
    };
    // content is called here so that the callback has filled opened before the return. If no card
    // opened, form stays null and roles false, which is why the tests check the card and the form
    // before using them.
    InviteCard openInvite(Members& state)
    {
        InviteCard opened;
        state.confirmInvite([&opened](std::shared_ptr<InviteForm> form, bool roles) {
            opened.form = std::move(form);
            opened.roles = roles;
            return nullptr;
        });
        opened.card = model.overlays().confirm();
        if (opened.card && opened.card->content)
            opened.card->content();
        return opened;
    }

    // Confirms the open card as its confirm button does, and waits for the
    // action's toast and the three reads of the reload after it.
    QString confirmAndWait()
    {
        // The shared pointer keeps the card alive after the overlay has let go of it, since its
        // action runs only then.
        const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
        if (!card)
            return QStringLiteral("<no card>");
        model.overlays().setConfirm(nullptr);
        // A toast left from an earlier action would satisfy the wait below and be returned in
        // place of the new one.
        model.overlays().dismissToast();
        card->action();
        // Four requests are the change itself plus the three reads. This holds only with admin
        // rights and with the record cleared before the action. On a timeout the toast there is
        // returned, or an empty text if there is none.
        waitUntil([&] { return model.overlays().toast().has_value() && paths().size() >= 4; });
        return model.overlays().toast().value_or(QString());
    }

    // The model is given a pointer to clock, so clock is declared first and destroyed last.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    QString name;
    QString base;
};

TEST_F(MembersTest, AnAdminLoadsMembersDirectCollaboratorsAndInvitationsOneAfterAnother)
{
    routeOrganization();
    const auto state = members(true);

    finish(state->load());

    EXPECT_EQ(paths(),
        (QStringList{QStringLiteral("GET /collaborators?per_page=100"),
            QStringLiteral("GET /collaborators?affiliation=direct&per_page=100"),
            QStringLiteral("GET /invitations?per_page=100")}));
    ASSERT_EQ(state->people().size(), 2);
    EXPECT_EQ(state->people()[0].login, QStringLiteral("mona"));
    EXPECT_EQ(state->people()[1].roleName, QStringLiteral("write"));
    // mona is missing here because her access comes through the organization, and the
    // affiliation=direct reply leaves her out.
    EXPECT_EQ(state->direct(), (QSet<QString>{QStringLiteral("hubot")}));
    ASSERT_EQ(state->invites().size(), 1);
    EXPECT_EQ(state->invites()[0].invitee->login, QStringLiteral("octocat"));
    EXPECT_TRUE(state->loaded());
    EXPECT_EQ(state->note(), std::nullopt);
    // The owner is an organization such as org1 while mona is signed in, so the repository isn't
    // her own.
    EXPECT_FALSE(state->ownRepo());
    EXPECT_TRUE(state->isMe(QStringLiteral("mona")));
}

TEST_F(MembersTest, EveryListFollowsGitHubsPagesSoTheHundredAndTwentiethReadsAsDirect)
{
    QJsonArray everyone;
    QJsonArray direct;
    for (int i = 1; i <= 150; ++i) {
        const QJsonObject member = person(QStringLiteral("user%1").arg(i), QStringLiteral("write"));
        everyone.append(member);
        // Leaving out user5 moves everyone after it up by one: user101 is the hundredth direct
        // entry, and user120, the 119th, arrives only on the second page. A load that stopped
        // after one page would show user120 as not direct.
        if (i != 5)
            direct.append(member);
    }
    QJsonArray invites;
    for (int i = 1; i <= 120; ++i)
        invites.append(invitation(i, QStringLiteral("guest%1").arg(i), QStringLiteral("push")));
    // The lists are captured by value, so the handler has its own copies whenever a request
    // arrives.
    apiStandIn().route("GET", base + QStringLiteral("/collaborators"), [=](const RecordedRequest& request) {
        const bool directOnly = request.queryItem(QStringLiteral("affiliation")) == QStringLiteral("direct");
        return pagedJson(directOnly ? direct : everyone, request, apiStandIn().baseUrl());
    });
    apiStandIn().route("GET", base + QStringLiteral("/invitations"),
        [=](const RecordedRequest& request) { return pagedJson(invites, request, apiStandIn().baseUrl()); });
    const auto state = members(true);

    finish(state->load());

    EXPECT_EQ(state->people().size(), 150);
    EXPECT_EQ(state->direct().size(), 149);
    EXPECT_TRUE(state->direct().contains(QStringLiteral("user120")));
    EXPECT_FALSE(state->direct().contains(QStringLiteral("user5")));
    EXPECT_EQ(state->invites().size(), 120);
    // 150 people, 149 direct ones and 120 invitations at 100 a page take two requests each, six in
    // all.
    EXPECT_EQ(paths().size(), 6);
}

TEST_F(MembersTest, SomeoneWithoutAdminRightsReadsOnlyTheMemberList)
{
    routeOrganization();
    const auto state = members(false);

    finish(state->load());

    // routeOrganization would answer the other two reads as well, so the single path shows that
    // they aren't sent at all, rather than sent and refused.
    EXPECT_EQ(paths(), QStringList{QStringLiteral("GET /collaborators?per_page=100")});
    EXPECT_EQ(state->people().size(), 2);
    EXPECT_TRUE(state->direct().isEmpty());
    EXPECT_TRUE(state->invites().isEmpty());
    EXPECT_TRUE(state->loaded());
}

// A first good load gives the later failures something to keep or to empty. The steps share one
// state and build on each other: after the 403 has emptied the list, the check that two people are
// kept could no longer hold, so the 502 comes first.
TEST_F(MembersTest, AFailedMemberListLeavesANoteAndSendsNothingElse)
{
    routeOrganization();
    const auto state = members(true);
    finish(state->load());
    ASSERT_EQ(state->people().size(), 2);

    // Another failure keeps what was shown and says why.
    apiStandIn().route(
        "GET", base + QStringLiteral("/collaborators"), StandIn::errorReply(502, QStringLiteral("Bad Gateway")));
    // The record still holds the three reads of the first load. Once cleared, it shows that
    // neither of the other lists is asked for after the member list has failed.
    apiStandIn().clearRequests();
    finish(state->load());
    EXPECT_EQ(paths(), QStringList{QStringLiteral("GET /collaborators?per_page=100")});
    EXPECT_EQ(state->people().size(), 2);
    ASSERT_TRUE(state->note());
    EXPECT_TRUE(state->note()->contains(QStringLiteral("Bad Gateway"))) << state->note()->toStdString();

    // A refusal empties the list: only pushers may see it.
    apiStandIn().route("GET", base + QStringLiteral("/collaborators"),
        StandIn::errorReply(403, QStringLiteral("Must have push access to view repository collaborators.")));
    finish(state->load());
    EXPECT_TRUE(state->people().isEmpty());
    EXPECT_EQ(state->note(), QStringLiteral("Only people with push access can see who else has access."));
    // A refusal still ends the load, so the empty list and its note are a result and not a state
    // of waiting.
    EXPECT_TRUE(state->loaded());

    // A rate limit is not a refusal.
    apiStandIn().route("GET", base + QStringLiteral("/collaborators"),
        StandIn::json(403, QJsonObject{{QStringLiteral("message"), QStringLiteral("API rate limit exceeded")}},
            StandIn::rateLimitHeaders(0, 5000, 2000000000)));
    // This reply is a 403 too, so the status alone can't decide. Its message and an
    // x-ratelimit-remaining of 0 set it apart from a lack of push access.
    finish(state->load());
    EXPECT_NE(state->note(), QStringLiteral("Only people with push access can see who else has access."));
}

TEST_F(MembersTest, FailedDirectOrInvitationListsEndEmptyAndTheLoadStillEnds)
{
    routeOrganization();
    const auto state = members(true);
    finish(state->load());
    // Both lists must be filled first, or finding them empty at the end would prove nothing.
    ASSERT_FALSE(state->direct().isEmpty());
    ASSERT_FALSE(state->invites().isEmpty());

    // Only the direct read fails. The plain member read still succeeds, now with hubot alone,
    // which is why people has one entry below.
    apiStandIn().route("GET", base + QStringLiteral("/collaborators"), [](const RecordedRequest& request) {
        if (request.queryItem(QStringLiteral("affiliation")) == QStringLiteral("direct"))
            return StandIn::errorReply(500, QStringLiteral("Server Error"));
        return StandIn::json(200, QJsonArray{person(QStringLiteral("hubot"), QStringLiteral("write"))});
    });
    // One element without its permissions spoils the whole list.
    apiStandIn().route("GET", base + QStringLiteral("/invitations"),
        StandIn::json(200,
            QJsonArray{invitation(1, QStringLiteral("a"), QStringLiteral("push")),
                QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("created_at"), QStringLiteral("t")}}}));
    // Capturing starts after the good first load, so the messages found belong to the failing one.
    // They must name the repository, but not the token of the client.
    const LogCapture log;
    finish(state->load());
    const QString logged = log.everything();
    EXPECT_TRUE(logged.contains(QStringLiteral("The direct collaborators of ") + name + " didn't load"))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("The invitations of ") + name + " didn't load")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("token-1"));
    EXPECT_TRUE(state->direct().isEmpty());
    EXPECT_TRUE(state->invites().isEmpty());
    EXPECT_EQ(state->people().size(), 1);
    // Failures of the two admin lists go to the log; the note stays empty because the member list
    // itself was read.
    EXPECT_EQ(state->note(), std::nullopt);
}

TEST_F(MembersTest, WithoutAClientNothingIsSentOrShown)
{
    routeOrganization();
    model.session().setGh(std::nullopt);
    const auto state = members(true);
    // finish waits for both calls, so they have to end even without a client. Neither the success
    // nor the failure text may appear as a toast, and loaded stays false since no list was read.
    finish(state->load());
    finish(state->runAction(
        QStringLiteral("done"), QStringLiteral("failed"),
        [](GitHub gh) -> QCoro::Task<> { co_await gh.request("DELETE", QStringLiteral("repos/x/y")); }, true));
    EXPECT_TRUE(paths().isEmpty());
    EXPECT_FALSE(state->loaded());
    EXPECT_EQ(model.overlays().toast(), std::nullopt);
}

TEST_F(MembersTest, InvitingSendsTheCleanedLoginAndTheRoleThenReloads)
{
    routeOrganization();
    apiStandIn().route("PUT", base + QStringLiteral("/collaborators/octocat"), StandIn::json(201, QJsonObject{}));
    const auto state = members(true);
    finish(state->load());
    apiStandIn().clearRequests();

    auto [card, shown, roles] = openInvite(*state);
    ASSERT_TRUE(card && shown);
    EXPECT_EQ(card->title, QStringLiteral("Invite someone to site?"));
    EXPECT_EQ(card->subject, name);
    EXPECT_EQ(card->anchor, QStringLiteral("members:invite"));
    EXPECT_EQ(card->confirm, QStringLiteral("invite"));
    EXPECT_FALSE(card->destructive);
    EXPECT_TRUE(roles);
    // An empty login keeps the card from being confirmed. Cleaning drops the spaces and at signs:
    // " @ @ " leaves nothing, so the card stays disabled, while "  @octocat " leaves octocat, the
    // name used in the path of the PUT and in the toast.
    EXPECT_FALSE(card->enabled());
    shown->login = QStringLiteral(" @ @ ");
    EXPECT_FALSE(card->enabled());
    shown->login = QStringLiteral("  @octocat ");
    EXPECT_TRUE(card->enabled());
    // The role picked last counts.
    shown->role = RepoRole{RepoRole::maintain};

    EXPECT_EQ(confirmAndWait(), QStringLiteral("Invited octocat"));
    const QList<RecordedRequest> puts = apiStandIn().requestsTo(base + QStringLiteral("/collaborators/octocat"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(puts[0].body).object(),
        (QJsonObject{{QStringLiteral("permission"), QStringLiteral("maintain")}}));
    // The first entry is the PUT; the reload follows it and starts with the member list.
    EXPECT_EQ(paths().mid(1).first(), QStringLiteral("GET /collaborators?per_page=100"));
}

TEST_F(MembersTest, OnTheUsersOwnRepositoryAnInvitationCarriesNoPermission)
{
    // The organization part of the fixture's name makes this one unique as well: org7/site gives
    // mona/own-org7. With the signed-in user as owner, ownRepo holds.
    const QString own = QStringLiteral("mona/own-") + name.section(u'/', 0, 0);
    const QString ownBase = QStringLiteral("/repos/") + own;
    apiStandIn().route("PUT", ownBase + QStringLiteral("/collaborators/hubot"), StandIn::json(201, QJsonObject{}));
    const auto state = members(true, own);
    ASSERT_TRUE(state->ownRepo());
    auto [card, shown, roles] = openInvite(*state);
    ASSERT_TRUE(card && shown);
    EXPECT_EQ(card->message, QStringLiteral("They get an invitation from GitHub, and can push once they accept."));
    EXPECT_FALSE(roles);
    shown->login = QStringLiteral("hubot");
    // The card offers no roles here, so a role set on the form all the same must not be sent: the
    // body is an empty object, not a permission of admin.
    shown->role = RepoRole{RepoRole::admin};
    // confirmAndWait counts requests under base, and this repository lies outside it. So the card
    // is confirmed by hand and the toast alone ends the wait.
    model.overlays().setConfirm(nullptr);
    card->action();
    ASSERT_TRUE(waitUntil([&] { return model.overlays().toast() == QStringLiteral("Invited hubot"); }));
    const QList<RecordedRequest> puts = apiStandIn().requestsTo(ownBase + QStringLiteral("/collaborators/hubot"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].body, QByteArray("{}"));
}

TEST_F(MembersTest, TheCardsOfRoleChangeRemovalAndCancellation)
{
    routeOrganization();
    const auto state = members(true);
    finish(state->load());

    // hubot is already a writer: picking write again asks nothing.
    state->confirmRoleChange(QStringLiteral("hubot"), RepoRole{RepoRole::write});
    // The load has to come first, since hubot's current role is known from the member list.
    EXPECT_EQ(model.overlays().confirm(), nullptr);

    // Each row opens one card and holds what it must show. The lambdas refer to state and
    // anonymous, so both must outlive the rows.
    struct Row {
        std::function<void()> open;
        QString title, message, confirm, anchor;
        bool destructive;
    };
    // With no invitee there is no login to show, and the card falls back to "the invitation",
    // which gives the doubled wording in its title. The anchor uses the id, 77.
    const GHInvitation anonymous{77, std::nullopt, QStringLiteral("push"), QStringLiteral("2026-01-01T00:00:00Z")};
    const QList<Row> rows{
        {[&] { state->confirmRoleChange(QStringLiteral("hubot"), RepoRole{RepoRole::admin}); },
            QStringLiteral("Make hubot an admin?"), QStringLiteral("Admin: everything, including settings."),
            QStringLiteral("change"), QStringLiteral("members:role:hubot"), false},
        {[&] { state->confirmRoleChange(QStringLiteral("hubot"), RepoRole{RepoRole::read}); },
            QStringLiteral("Make hubot read?"), QStringLiteral("Read: read and comment."), QStringLiteral("change"),
            QStringLiteral("members:role:hubot"), false},
        {[&] { state->confirmRemove(QStringLiteral("hubot")); }, QStringLiteral("Remove hubot?"),
            QStringLiteral("They lose the access given here. Access through the organization or a team stays."),
            QStringLiteral("remove"), QStringLiteral("members:remove:hubot"), true},
        {[&] { state->confirmCancel(anonymous); }, QStringLiteral("Cancel the invitation for the invitation?"),
            QStringLiteral("The link in their email stops working. You can invite them again later."),
            QStringLiteral("cancel invitation"), QStringLiteral("members:inv:77"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        // Clearing the overlay first makes sure the card checked below was opened by this row and
        // not left by the one before.
        model.overlays().setConfirm(nullptr);
        row.open();
        const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->title, row.title);
        EXPECT_EQ(card->subject, name);
        EXPECT_EQ(card->message, row.message);
        EXPECT_EQ(card->confirm, row.confirm);
        EXPECT_EQ(card->anchor, row.anchor);
        EXPECT_EQ(card->destructive, row.destructive);
        // Both functions are unset because these cards have nothing to fill in, unlike the invite
        // card, where the login decides whether it can be confirmed.
        EXPECT_FALSE(card->content);
        EXPECT_FALSE(card->enabled);
    }
    // The three are the reads of the load above. Opening four cards and picking the role hubot
    // already has added none.
    EXPECT_TRUE(paths().size() == 3) << "a card sends nothing";
}

TEST_F(MembersTest, ActionsReportSuccessOrGitHubsReasonAndAlwaysReload)
{
    // These lists stay the same for all rows, so each reload shows hubot as a writer again,
    // whatever the row before did. That keeps the role rows working: triage, read and admin each
    // differ from write, and without a difference no card would open.
    routeOrganization();
    const auto state = members(true);
    finish(state->load());
    const GHInvitation anonymous{77, std::nullopt, QStringLiteral("push"), QStringLiteral("2026-01-01T00:00:00Z")};
    const GHInvitation named{41, GHUser{QStringLiteral("octocat"), std::nullopt}, QStringLiteral("push"),
        QStringLiteral("2026-01-01T00:00:00Z")};

    // path is relative to base, reply is the answer to the change, and body is what the change
    // must send, empty for the DELETE rows.
    struct Row {
        QByteArray method;
        QString path;
        StandInReply reply;
        std::function<void()> open;
        QString toast;
        QByteArray body;
    };
    // A role's name and the permission sent can differ: read goes out as pull, while triage and
    // admin stay as they are. A 422 carries GitHub's message into the toast, but a 404 on a role
    // change is reported as an unknown user.
    const QList<Row> rows{
        {"PUT", QStringLiteral("/collaborators/hubot"), StandInReply{204, {}, {}},
            [&] { state->confirmRoleChange(QStringLiteral("hubot"), RepoRole{RepoRole::triage}); },
            QStringLiteral("hubot is now triage"), R"({"permission":"triage"})"},
        {"PUT", QStringLiteral("/collaborators/hubot"),
            StandIn::errorReply(422, QStringLiteral("Visibility can't be changed")),
            [&] { state->confirmRoleChange(QStringLiteral("hubot"), RepoRole{RepoRole::read}); },
            QStringLiteral("Couldn't change hubot's role: Visibility can't be changed"), R"({"permission":"pull"})"},
        {"PUT", QStringLiteral("/collaborators/hubot"), StandIn::errorReply(404, QStringLiteral("Not Found")),
            [&] { state->confirmRoleChange(QStringLiteral("hubot"), RepoRole{RepoRole::admin}); },
            QStringLiteral("Couldn't change hubot's role: GitHub doesn't know that user."),
            R"({"permission":"admin"})"},
        {"DELETE", QStringLiteral("/collaborators/hubot"), StandInReply{204, {}, {}},
            [&] { state->confirmRemove(QStringLiteral("hubot")); }, QStringLiteral("Removed hubot"), {}},
        {"DELETE", QStringLiteral("/invitations/41"), StandInReply{204, {}, {}}, [&] { state->confirmCancel(named); },
            QStringLiteral("Canceled the invitation for octocat"), {}},
        {"DELETE", QStringLiteral("/invitations/77"), StandInReply{204, {}, {}},
            [&] { state->confirmCancel(anonymous); }, QStringLiteral("Canceled the invitation for the invitation"), {}},
        // A 404 of a removal or cancellation is GitHub's own, not about a user.
        {"DELETE", QStringLiteral("/invitations/77"), StandIn::errorReply(404, QStringLiteral("Not Found")),
            [&] { state->confirmCancel(anonymous); },
            QStringLiteral("Couldn't cancel the invitation: ")
                + GitHubError::http(404, QStringLiteral("Not Found")).description(),
            {}},
        {"DELETE", QStringLiteral("/collaborators/hubot"), StandIn::errorReply(500, QStringLiteral("Server Error")),
            [&] { state->confirmRemove(QStringLiteral("hubot")); },
            QStringLiteral("Couldn't remove hubot: ")
                + GitHubError::http(500, QStringLiteral("Server Error")).description(),
            {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.toast.toStdString());
        // Several rows share a method and path with different replies, so the route is set again
        // before each card is opened.
        apiStandIn().route(row.method, base + row.path, row.reply);
        apiStandIn().clearRequests();
        row.open();
        EXPECT_EQ(confirmAndWait(), row.toast);
        const QStringList seen = paths();
        // One change and three reads. Asserting the count also keeps the indexing below within the
        // list.
        ASSERT_EQ(seen.size(), 4) << seen.join(u',').toStdString();
        EXPECT_EQ(seen[0], QString::fromLatin1(row.method) + u' ' + row.path + u'?');
        EXPECT_EQ(seen[1], QStringLiteral("GET /collaborators?per_page=100"));
        const QList<RecordedRequest> sent = apiStandIn().requestsTo(base + row.path);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].body, row.body);
    }
}

} // namespace members_integration_test
} // namespace
