/*
 * Loads one repository's access lists and carries out the changes an admin confirms. A confirm
 * method builds a card whose action calls the matching verb; the verb builds a request and passes
 * it to startAction, which spawns runAction to send it, show the toast and call load again. Cards
 * and coroutines can still be around when this object is gone, so they hold a QPointer and test it
 * before using a member again.
 */
#include "admin/members.h"

#include "admin/invite_form.h"
#include "core/property.h"
#include "core/spawn.h"
#include "github/github.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "model/session.h"

#include <QJsonObject>
#include <QPointer>
#include <QDebug>

namespace {

const QString unknownUser = QStringLiteral("GitHub doesn't know that user.");

// The role's raw value with a capital first letter.
QString capitalised(const QString& text) { return text.left(1).toUpper() + text.mid(1); }

}

Members::Members(GHRepo repo, Session& session, Overlays& overlays, QObject* parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_session(session)
    , m_overlays(overlays)
{
}

// Missing permissions, or permissions without an admin value, count as not being an admin.
bool Members::admin() const { return m_repo.permissions && m_repo.permissions->admin.value_or(false); }

bool Members::ownRepo() const
{
    // With nobody signed in the name compared is empty, so a repository with an owner login is not
    // taken for the user's own.
    const QString me = m_session.me() ? m_session.me()->login : QString();
    return me == m_repo.owner.login;
}

bool Members::isMe(const QString& login) const { return m_session.me() && m_session.me()->login == login; }

QString Members::path(const QString& tail) const { return QStringLiteral("repos/") + m_repo.fullName + u'/' + tail; }

QCoro::Task<> Members::load()
{
    if (!m_session.gh())
        co_return;
    // The client and the path are kept in the coroutine's frame, so the later requests read
    // neither from members after a wait.
    const GitHub gh = *m_session.gh();
    QPointer<Members> self(this);
    const QString collaborators = path(QStringLiteral("collaborators"));

    // Stays unset when the request fails, which keeps a failure apart from a list that arrived
    // empty.
    std::optional<QList<GHCollaborator>> people;
    std::optional<QString> failure;
    bool refused = false;
    try {
        people = co_await gh.getAllLinked<GHCollaborator>(collaborators, {}, pageCap);
    } catch (const GitHubError& error) {
        // Null when the error is not an HTTP one, so only a real 403 answer counts as refused.
        const GitHubError::Http* http = error.as<GitHubError::Http>();
        refused = http && http->status == 403;
        failure = error.description();
    } catch (...) {
        failure = errorSentence(std::current_exception());
    }
    if (!self)
        co_return;
    // A successful read also clears the note an earlier failure left.
    if (people) {
        assignProperty(m_people, *people, m_changes, Change::people);
        assignProperty(m_note, std::optional<QString>(), m_changes, Change::note);
    } else {
        // A 403 means the user may not see the list, so the people shown before are dropped and a
        // plain sentence replaces the error. After another failure, such as a lost connection,
        // they stay and only the note changes.
        if (refused) {
            assignProperty(m_people, QList<GHCollaborator>(), m_changes, Change::people);
            failure = QStringLiteral("Only people with push access can see who else has access.");
        }
        assignProperty(m_note, failure, m_changes, Change::note);
        // Set after a failure too, so waiting for the first load ends; the direct collaborators
        // and invitations are not requested then.
        assignProperty(m_loaded, true, m_changes, Change::loaded);
        co_return;
    }
    if (!admin()) {
        assignProperty(m_loaded, true, m_changes, Change::loaded);
        co_return;
    }

    QSet<QString> direct;
    try {
        const GitHub::Query query{{QStringLiteral("affiliation"), QStringLiteral("direct")}};
        for (const GHCollaborator& person : co_await gh.getAllLinked<GHCollaborator>(collaborators, query, pageCap))
            direct.insert(person.login);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("The direct collaborators of %1 didn't load: %2")
                                    .arg(m_repo.fullName, errorSentence(std::current_exception()));
        // Failing here does not fail the load: it is logged without touching the note, and the
        // empty set is stored, so isDirect answers false for everyone until a later load succeeds.
        direct.clear();
    }
    if (!self)
        co_return;
    assignProperty(m_direct, direct, m_changes, Change::direct);

    QList<GHInvitation> invites;
    try {
        invites = co_await gh.getAllLinked<GHInvitation>(path(QStringLiteral("invitations")), {}, pageCap);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("The invitations of %1 didn't load: %2")
                                    .arg(m_repo.fullName, errorSentence(std::current_exception()));
        invites.clear();
    }
    if (!self)
        co_return;
    assignProperty(m_invites, invites, m_changes, Change::invites);
    // For an admin this comes last, after all three lists are settled.
    assignProperty(m_loaded, true, m_changes, Change::loaded);
}

QString Members::roleWords(RepoRole role)
{
    // Only admin needs an article to fit the card's title: "Make octocat an admin?" but "Make
    // octocat write?".
    return role.value == RepoRole::admin ? QStringLiteral("an admin") : role.raw();
}

void Members::confirmInvite(const FormView& formView)
{
    // The form view, the enabled test and the action share this one object, so the test and the
    // action see what was typed last, and it lives as long as one of them holds it.
    auto form = std::make_shared<InviteForm>();
    const bool roles = !ownRepo();
    ConfirmRequest card;
    card.title = QStringLiteral("Invite someone to ") + m_repo.name + u'?';
    card.subject = m_repo.fullName;
    card.message = roles
        ? QStringLiteral("They get an invitation from GitHub. Organization members are added straight away.")
        : QStringLiteral("They get an invitation from GitHub, and can push once they accept.");
    card.confirm = QStringLiteral("invite");
    card.anchor = QStringLiteral("members:invite");
    // Without a form view the login stays empty, so the enabled test below keeps answering false.
    if (formView)
        card.content = [formView, form, roles] { return formView(form, roles); };
    card.enabled = [form] { return form->loginAllowed(); };
    QPointer<Members> self(this);
    card.action = [self, form] {
        if (self)
            self->invite(*form);
    };
    m_overlays.setConfirm(std::make_shared<const ConfirmRequest>(std::move(card)));
}

void Members::confirmRoleChange(const QString& login, RepoRole role)
{
    // Finds the person among the loaded people. A login not in the list still gets a card, since
    // there is no current role to compare with.
    const std::optional<GHCollaborator> person = [&]() -> std::optional<GHCollaborator> {
        for (const GHCollaborator& p : m_people) {
            if (p.login == login)
                return p;
        }
        return std::nullopt;
    }();
    if (person && RepoRole::fromGitHub(person->roleName) == role)
        return;
    ConfirmRequest card;
    card.title = QStringLiteral("Make ") + login + u' ' + roleWords(role) + u'?';
    card.subject = m_repo.fullName;
    card.message = capitalised(role.raw()) + QStringLiteral(": ") + role.detail() + u'.';
    card.confirm = QStringLiteral("change");
    card.anchor = QStringLiteral("members:role:") + login;
    QPointer<Members> self(this);
    // The login is captured by value, as the caller's reference may be gone by the time the card
    // is confirmed.
    card.action = [self, login, role] {
        if (self)
            self->changeRole(login, role);
    };
    m_overlays.setConfirm(std::make_shared<const ConfirmRequest>(std::move(card)));
}

void Members::confirmRemove(const QString& login)
{
    ConfirmRequest card;
    card.title = QStringLiteral("Remove ") + login + u'?';
    card.subject = m_repo.fullName;
    // In an organization's repository, removing someone here does not take away access that comes
    // from elsewhere, so the message differs.
    card.message = ownRepo()
        ? QStringLiteral("They lose access to ") + m_repo.name + QStringLiteral(" and its forks stay theirs.")
        : QStringLiteral("They lose the access given here. Access through the organization or a team stays.");
    card.confirm = QStringLiteral("remove");
    card.destructive = true;
    card.anchor = QStringLiteral("members:remove:") + login;
    QPointer<Members> self(this);
    card.action = [self, login] {
        if (self)
            self->remove(login);
    };
    m_overlays.setConfirm(std::make_shared<const ConfirmRequest>(std::move(card)));
}

void Members::confirmCancel(const GHInvitation& invitation)
{
    const QString who = invitation.invitee ? invitation.invitee->login : QStringLiteral("the invitation");
    ConfirmRequest card;
    card.title = QStringLiteral("Cancel the invitation for ") + who + u'?';
    card.subject = m_repo.fullName;
    card.message = QStringLiteral("The link in their email stops working. You can invite them again later.");
    card.confirm = QStringLiteral("cancel invitation");
    card.destructive = true;
    // Anchored by id, because an invitation by email has no login to tell it from others.
    card.anchor = QStringLiteral("members:inv:") + QString::number(invitation.id);
    QPointer<Members> self(this);
    card.action = [self, who, invitation] {
        if (self)
            self->cancelInvitation(who, invitation);
    };
    m_overlays.setConfirm(std::make_shared<const ConfirmRequest>(std::move(card)));
}

void Members::invite(const InviteForm& form)
{
    const QString login = form.cleanedLogin();
    // Only a well-formed login may become a segment of the request's path.
    if (!form.loginAllowed())
        return;
    // The role picker is not offered in the user's own repository, so the form's role is no choice
    // of theirs and is left out of the body.
    const QJsonObject body =
        ownRepo() ? QJsonObject{} : QJsonObject{{QStringLiteral("permission"), form.role.permission()}};
    startAction(
        QStringLiteral("Invited ") + login, QStringLiteral("Couldn't invite ") + login,
        [to = path(QStringLiteral("collaborators/") + login), body](GitHub gh) { return gh.request("PUT", to, body); },
        true);
}

// Sends the same PUT as an invitation, here always with a permission.
void Members::changeRole(const QString& login, RepoRole role)
{
    const QJsonObject body{{QStringLiteral("permission"), role.permission()}};
    startAction(
        login + QStringLiteral(" is now ") + role.raw(),
        QStringLiteral("Couldn't change ") + login + QStringLiteral("'s role"),
        [to = path(QStringLiteral("collaborators/") + login), body](GitHub gh) { return gh.request("PUT", to, body); },
        true);
}

// Passes false for aboutUser, so a 404 shows the error's own description and does not claim that
// the user is unknown.
void Members::remove(const QString& login)
{
    startAction(
        QStringLiteral("Removed ") + login, QStringLiteral("Couldn't remove ") + login,
        [to = path(QStringLiteral("collaborators/") + login)](GitHub gh) { return gh.request("DELETE", to); }, false);
}

void Members::cancelInvitation(const QString& who, const GHInvitation& invitation)
{
    startAction(
        QStringLiteral("Canceled the invitation for ") + who, QStringLiteral("Couldn't cancel the invitation"),
        [to = path(QStringLiteral("invitations/") + QString::number(invitation.id))](
            GitHub gh) { return gh.request("DELETE", to); },
        false);
}

// The texts and the request are moved into runAction's by-value parameters, which its coroutine
// frame owns, so the task does not depend on the caller's variables.
void Members::startAction(QString success, QString failure, Request request, bool aboutUser)
{
    spawn(runAction(std::move(success), std::move(failure), std::move(request), aboutUser), this,
        QStringLiteral("a members action"));
}

QCoro::Task<> Members::runAction(QString success, QString failure, Request request, bool aboutUser)
{
    // Without a client nothing is sent and no toast appears.
    if (!m_session.gh())
        co_return;
    const GitHub gh = *m_session.gh();
    // The toast and the overlays outlive this object; the reload does not.
    Overlays& overlays = m_overlays;
    QPointer<Members> self(this);
    // Unset means success; each failure path below fills it, and the toast is chosen by it.
    std::optional<QString> detail;
    try {
        co_await request(gh);
    } catch (const GitHubError& error) {
        // A 422 shows only the message from GitHub's answer. A 404 while inviting octocat reads
        // "Couldn't invite octocat: GitHub doesn't know that user."
        const GitHubError::Http* http = error.as<GitHubError::Http>();
        if (http && http->status == 422)
            detail = http->message;
        else if (http && http->status == 404 && aboutUser)
            detail = unknownUser;
        else
            detail = error.description();
    } catch (...) {
        detail = errorSentence(std::current_exception());
    }
    overlays.showToast(detail ? failure + QStringLiteral(": ") + *detail : success);
    // Reloads after a failure as well, so the lists follow what GitHub holds now.
    if (self)
        co_await self->load();
}
