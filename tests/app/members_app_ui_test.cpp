/*
 * Drives the members tab through the whole application, with the API's answers given by routes.
 * The fixture's constructor sets the routes, openMembersOf() starts the application and clicks its
 * way to one repository's tab, and each test then acts as an administrator, a reader or an owner.
 * Actions are checked at both ends: by what the window shows and by the requests the API recorded.
 * Views are looked up afresh through the helpers, since a change may rebuild them.
 */
#include "admin/members.h"
#include "support/app_shell_fixture.h"
#include "code/repo_detail.h"
#include "root/app_model.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/admin/invite_form_view.h"
#include "ui/admin/members_tab.h"
#include "ui/code/repo_page.h"
#include "ui/code/repos_screen.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/key_value_rows.h"
#include "ui/kit/painted_list.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace members_app_ui_test {

// A collaborator as the API lists it: a user with the role added under "role_name".
QJsonObject person(const QString& login, const QString& role)
{
    QJsonObject json = Records::userJson(login);
    json.insert(QStringLiteral("role_name"), role);
    return json;
}

// `admin` sets both the admin and the push permission, so false leaves a repository that may only
// be read.
QJsonObject repoWith(const QString& fullName, qint64 id, bool admin)
{
    QJsonObject json = Records::repoJson(fullName, id, QStringLiteral("2026-01-10T00:00:00Z"));
    json.insert(
        QStringLiteral("permissions"), QJsonObject{{QStringLiteral("admin"), admin}, {QStringLiteral("push"), admin}});
    return json;
}

// The whole application signed in as mona, who administers octo/site (an
// organization's: mona has access through it, hubot and cassia directly)
// and may only read octo/docs; mona/home is mona's own.
class MembersAppTest : public AppShellTest {
protected:
    // The routes are in place before a test makes the application, so its first requests already
    // find their answers.
    MembersAppTest()
    {
        apiStandIn().route("GET", QStringLiteral("/user/repos"),
            StandIn::json(200,
                QJsonArray{repoWith(QStringLiteral("octo/site"), 21, true),
                    repoWith(QStringLiteral("octo/docs"), 22, false),
                    repoWith(QStringLiteral("mona/home"), 23, true)}));
        for (const QString& name :
            {QStringLiteral("octo/site"), QStringLiteral("octo/docs"), QStringLiteral("mona/home")}) {
            const QString base = QStringLiteral("/repos/") + name;
            // Empty lists are enough here: the way to the members tab leads through the
            // repository's page, which these tests do not look at.
            apiStandIn().route("GET", base + QStringLiteral("/issues"), StandIn::json(200, QJsonArray{}));
            apiStandIn().route("GET", base + QStringLiteral("/contents"), StandIn::json(200, QJsonArray{}));
            // The answer depends on the query, so the route is a function. With affiliation
            // "direct" it lists hubot and cassia; otherwise mona comes first as a third. The
            // difference is what marks mona as having access through the organization.
            apiStandIn().route("GET", base + QStringLiteral("/collaborators"), [](const RecordedRequest& request) {
                QJsonArray people{person(QStringLiteral("hubot"), QStringLiteral("write")),
                    person(QStringLiteral("cassia"), QStringLiteral("maintain"))};
                if (request.queryItem(QStringLiteral("affiliation")) != QStringLiteral("direct"))
                    people.prepend(person(QStringLiteral("mona"), QStringLiteral("admin")));
                return StandIn::json(200, people);
            });
            // The pending invitation has number 41, which its widgets carry in their names, and
            // the permission "push", which the tab shows as "write".
            apiStandIn().route("GET", base + QStringLiteral("/invitations"),
                StandIn::json(200,
                    QJsonArray{QJsonObject{{QStringLiteral("id"), 41},
                        {QStringLiteral("invitee"), Records::userJson(QStringLiteral("octavia"))},
                        {QStringLiteral("permissions"), QStringLiteral("push")},
                        {QStringLiteral("created_at"), QStringLiteral("2026-01-09T00:00:00Z")}}}));
        }
        // As on GitHub, inviting someone new answers 201 with a body, while changing or removing a
        // collaborator answers 204 with none.
        apiStandIn().route(
            "PUT", QStringLiteral("/repos/octo/site/collaborators/octocat"), StandIn::json(201, QJsonObject{}));
        apiStandIn().route("PUT", QStringLiteral("/repos/octo/site/collaborators/hubot"), StandInReply{204, {}, {}});
        apiStandIn().route(
            "DELETE", QStringLiteral("/repos/octo/site/collaborators/cassia"), StandInReply{204, {}, {}});
        // Links the application opens go to `browser`, which records them, and no real browser
        // starts.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    }
    // The handler is registered for the whole process and points at a member, so it is taken back
    // before that member is destroyed.
    ~MembersAppTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Starts the application and reaches the tab by clicks, as a person would: the code section,
    // the repository's row, then the tab's label. It returns once the members have loaded, so
    // tests can read the tab at once.
    void openMembersOf(const QString& fullName)
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        activate();
        // The list holds a row for each of the three routed repositories only once their answer
        // has arrived.
        ASSERT_TRUE(waitUntil([&] { return app->model().repositories().repos().size() == 3; }));
        click(window().findChild<QAbstractButton*>(QStringLiteral("tab.code")));
        ASSERT_NE(screen(), nullptr);
        PaintedList* list = screen()->list();
        // The rows are painted and are no widgets, so one is found by its key, the repository's id
        // as text, and clicked at its place in the viewport.
        const std::optional<qsizetype> row =
            list->rowOfKey(QString::number(app->model().repositories().repoNamed(fullName)->id));
        ASSERT_TRUE(row);
        click(list->viewport(), list->rowRect(*row).center().toPoint());
        ASSERT_EQ(page()->detail().repo().fullName, fullName);
        GlassSegments* bar = page()->tabBar();
        click(bar, bar->labelFrame(QStringLiteral("members")).center().toPoint());
        ASSERT_NE(tab(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return tab() && tab()->members().loaded(); }));
        settleChanges();
    }

    // Without a point the click lands in the widget's centre. QPoint(0, 0) counts as no point, so
    // the top left corner itself cannot be asked for. Changes are settled afterwards, so the
    // caller sees the result.
    void click(QWidget* widget, QPoint at = {})
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QApplication::processEvents();
        settleChanges();
    }

    ReposScreen* screen() { return window().findChild<ReposScreen*>(); }
    RepoPage* page() { return screen() ? screen()->page() : nullptr; }
    // Null at any step of the way, so it can be polled while the page is still being built.
    MembersTab* tab() { return page() && page()->content() ? page()->content()->findChild<MembersTab*>() : nullptr; }
    // The tab's labels, then the names and values of its painted boxes.
    QStringList shownTexts()
    {
        QStringList texts = textsOf(tab());
        // The boxes paint their rows, so a search for labels misses these texts and they are read
        // from the row data. Boxes with another kind of rows are passed over.
        for (const BoxedList* box : tab()->findChildren<BoxedList*>())
            if (const auto* pairs = dynamic_cast<const KeyValueRows*>(box->rows()))
                for (const KeyValueRows::Pair& pair : pairs->pairs())
                    texts << pair.key << pair.value;
        return texts;
    }
    // The default type suits checks of whether a widget exists; reading its text or state needs
    // the real class.
    template <class T = QWidget>
    T* named(const QString& name)
    {
        return window().findChild<T*>(name);
    }

    // Confirms the open card with its button and waits for the action's toast.
    QString acceptCard()
    {
        // An older toast would end the wait below before the action has finished.
        overlays().dismissToast();
        click(named<QAbstractButton>(QStringLiteral("confirmAccept")));
        // If no toast comes the result is an empty string, which then fails the caller's
        // comparison.
        waitUntil([&] { return overlays().toast().has_value(); });
        return overlays().toast().value_or(QString());
    }

    UrlCatcher browser;
};

// One session goes through an invitation, a role change and a removal in turn, each confirmed in a
// card and announced by a toast.
TEST_F(MembersAppTest, AnAdminInvitesSomeoneChangesARoleAndRemovesACollaborator)
{
    openMembersOf(QStringLiteral("octo/site"));
    const QStringList texts = shownTexts();
    // The three people are mona, hubot and cassia; octavia is only invited and is not counted.
    for (const char* expected : {"3 people", "you", "through the organization", "Invited", "octavia", "Access", "Roles",
             "write, maintain and admin", "admin"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected << " in " << texts.join(u'|').toStdString();
    // mona's own row has neither menu nor removal; hubot and cassia have both.
    EXPECT_EQ(named(QStringLiteral("members:role:mona")), nullptr);
    EXPECT_EQ(named(QStringLiteral("members:remove:mona")), nullptr);
    EXPECT_NE(named(QStringLiteral("members:role:hubot")), nullptr);
    EXPECT_NE(named(QStringLiteral("members:remove:cassia")), nullptr);
    EXPECT_EQ(named<KitLabel>(QStringLiteral("invitationRole-41"))->givenText(), QStringLiteral("write"));

    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("members-tab"));

    // Invite: the form takes the focus; the confirm button waits for a login.
    click(named(QStringLiteral("membersInvite")));
    InviteFormView* form = window().findChild<InviteFormView*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == form->field(); }));
    QAbstractButton* accept = named<QAbstractButton>(QStringLiteral("confirmAccept"));
    EXPECT_FALSE(accept->isEnabled());
    // The space and the @ are typed on purpose: the request below must go to plain "octocat".
    QTest::keyClicks(form->field(), QStringLiteral(" @octocat"));
    settleChanges();
    EXPECT_TRUE(waitUntil([&] { return accept->isEnabled(); }));
    click(named(QStringLiteral("inviteRole-maintain")));
    EXPECT_EQ(named<KitLabel>(QStringLiteral("inviteRoleDetail"))->givenText(),
        QStringLiteral("manage the repository without admin access"));
    // The five roles fit side by side inside the card's 276 points.
    EXPECT_LE(form->width(), 276);
    for (const char* role : {"read", "triage", "write", "maintain", "admin"}) {
        const QWidget* segment = named(QStringLiteral("inviteRole-") + QLatin1String(role));
        ASSERT_NE(segment, nullptr) << role;
        // The segment's corner is mapped into the form first, since the segment may lie inside
        // further widgets.
        EXPECT_TRUE(form->rect().contains(QRect(segment->mapTo(form, QPoint()), segment->size()))) << role;
        // A segment narrower than its hint would cut off its label.
        EXPECT_GE(segment->width(), segment->sizeHint().width()) << role;
    }
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("members-tab-invite"));
    // The invitations were already fetched when the tab opened. Cleared here, a request for them
    // further down can only come from the reload after inviting.
    apiStandIn().clearRequests();
    overlays().dismissToast();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return overlays().toast().has_value(); }));
    EXPECT_EQ(overlays().toast(), QStringLiteral("Invited octocat"));
    const QList<RecordedRequest> invites =
        apiStandIn().requestsTo(QStringLiteral("/repos/octo/site/collaborators/octocat"));
    ASSERT_EQ(invites.size(), 1);
    EXPECT_EQ(invites[0].body, QByteArray(R"({"permission":"maintain"})"));
    EXPECT_TRUE(
        waitUntil([&] { return !apiStandIn().requestsTo(QStringLiteral("/repos/octo/site/invitations")).isEmpty(); }));

    // A role: the menu lists admin first, ticks the current role, and asks before changing.
    settleChanges();
    click(named(QStringLiteral("members:role:hubot")));
    ASSERT_NE(overlays().dropdown(), nullptr);
    // A copy of the items, so the chosen action can still be run after the dropdown is put away.
    const QList<DropItem> items = overlays().dropdown()->items;
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.first().title, QStringLiteral("admin"));
    // hubot's role "write" is third, and it carries the tick.
    EXPECT_TRUE(items[2].checked);
    EXPECT_EQ(items[2].title, QStringLiteral("write"));
    overlays().setDropdown(nullptr);
    // Choosing a role only opens the card; the request goes out once the card is accepted.
    items.first().action();
    settleChanges();
    ASSERT_NE(overlays().confirm(), nullptr);
    EXPECT_EQ(overlays().confirm()->title, QStringLiteral("Make hubot an admin?"));
    EXPECT_EQ(acceptCard(), QStringLiteral("hubot is now admin"));
    EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/repos/octo/site/collaborators/hubot")).last().body,
        QByteArray(R"({"permission":"admin"})"));

    // Removal.
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("members:remove:cassia")) != nullptr; }));
    click(named(QStringLiteral("members:remove:cassia")));
    ASSERT_NE(overlays().confirm(), nullptr);
    EXPECT_TRUE(overlays().confirm()->destructive);
    EXPECT_EQ(acceptCard(), QStringLiteral("Removed cassia"));
    // Exactly one request: accepting the card must not send the removal twice.
    EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/repos/octo/site/collaborators/cassia")).size(), 1);
}

// The same people are served as for octo/site, so what differs on the tab comes from mona's
// permissions alone.
TEST_F(MembersAppTest, SomeoneWhoMayOnlyReadSeesRolesAsTextAndALinkToGitHub)
{
    openMembersOf(QStringLiteral("octo/docs"));
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("3 people")));
    EXPECT_TRUE(texts.contains(QStringLiteral("read only")));
    EXPECT_FALSE(texts.contains(QStringLiteral("through the organization")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Invited")));
    // With no right to administer, neither a role menu nor a removal button may be made.
    EXPECT_EQ(tab()->findChildren<Dropdown*>().size(), 0);
    EXPECT_EQ(named(QStringLiteral("members:remove:hubot")), nullptr);
    // The route would answer, so an empty record shows that the tab did not even ask for the
    // invitations.
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/repos/octo/docs/invitations")).isEmpty());
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("members-tab-reader"));

    click(named(QStringLiteral("membersManage")));
    // The link arrives at the recording handler set in the constructor.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toString(), QStringLiteral("https://github.com/octo/docs/settings/access"));
}

// mona/home belongs to a person and not to an organization, so the tab names an owner and
// collaborators in place of roles.
TEST_F(MembersAppTest, OnTheirOwnRepositoryTheOwnerSeesOwnerAndCollaboratorsAndInvitesWithoutARole)
{
    openMembersOf(QStringLiteral("mona/home"));
    const QStringList texts = shownTexts();
    for (const char* expected : {"owner", "collaborator", "you and your collaborators", "invited just now"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected << " in " << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("through the organization")));
    // Nothing here offers a role: there are no menus and the invitation shows none, though a
    // collaborator can still be removed.
    EXPECT_EQ(tab()->findChildren<Dropdown*>().size(), 0);
    EXPECT_EQ(named(QStringLiteral("invitationRole-41")), nullptr);
    // The roles box has two rows, where the tab names two kinds of people: owner and collaborator.
    EXPECT_EQ(named<BoxedList>(QStringLiteral("membersRoles"))->count(), 2);
    EXPECT_NE(named(QStringLiteral("members:remove:hubot")), nullptr);

    click(named(QStringLiteral("membersInvite")));
    ASSERT_NE(window().findChild<InviteFormView*>(), nullptr);
    // The invite form opens without its row of roles.
    EXPECT_EQ(named(QStringLiteral("inviteRole-write")), nullptr);
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("members-tab-own"));
}

} // namespace members_app_ui_test
} // namespace
