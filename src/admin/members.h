#pragma once

#include "admin/gh_invitation.h"
#include "admin/repo_role.h"
#include "core/change_coalescer.h"
#include "github/gh_repo.h"
#include "github/gh_user.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class GitHub;
class Overlays;
class Session;
class QWidget;
struct InviteForm;

// Who has access to one repository (members, direct collaborators, open
// invitations) and the admin's verbs on it: invite, change a role, remove,
// cancel an invitation, each behind a confirmation card and reported by a
// toast, then reloaded from GitHub.
//
// The lists change only through load(), which keeps the previous values on
// screen until new ones arrive. Each action runs in a task of its own that
// outlives the object: its toast still shows, only the reload is skipped.
// GUI thread only.
class Members final : public QObject {
    Q_OBJECT
public:
    enum class Change : ChangeCoalescer::Flags {
        people = 1u << 0,
        direct = 1u << 1,
        invites = 1u << 2,
        loaded = 1u << 3,
        note = 1u << 4,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    // A request of an action: sent with the client, throws the client's errors.
    using Request = std::function<QCoro::Task<>(GitHub)>;
    // Makes the invite card's form over the card's `InviteForm`, with the
    // role picker when `roles`.
    using FormView = std::function<QWidget*(std::shared_ptr<InviteForm> form, bool roles)>;

    Members(GHRepo repo, Session& session, Overlays& overlays, QObject* parent = nullptr);

    const GHRepo& repo() const { return m_repo; }
    Session& session() const { return m_session; }
    ChangeCoalescer& changes() { return m_changes; }
    // The pages read of each list, 100 people to a page.
    static constexpr int pageCap = 10;

    // Everyone with access, in GitHub's order (the first 1,000).
    const QList<GHCollaborator>& people() const { return m_people; }
    // The direct collaborators' logins; known only to an admin.
    const QSet<QString>& direct() const { return m_direct; }
    // Open invitations, in GitHub's order; known only to an admin.
    const QList<GHInvitation>& invites() const { return m_invites; }
    // A load has finished at least once, with or without success.
    bool loaded() const { return m_loaded; }
    // Why the member list could not be read.
    const std::optional<QString>& note() const { return m_note; }

    // The user administers the repository.
    bool admin() const;
    // The repository is the signed-in user's own: owner and collaborators
    // instead of the five roles.
    bool ownRepo() const;
    bool isMe(const QString& login) const;
    bool isDirect(const QString& login) const { return m_direct.contains(login); }
    bool isOwner(const QString& login) const { return login == m_repo.owner.login; }

    // Reads the members, then for an admin the direct collaborators and the
    // invitations, one request after the other.
    QCoro::Task<> load();

    // Each opens a confirmation card anchored at the control that asked;
    // nothing is sent before it is confirmed.
    void confirmInvite(const FormView& formView);
    // Picking the role a person already has opens nothing.
    void confirmRoleChange(const QString& login, RepoRole role);
    void confirmRemove(const QString& login);
    void confirmCancel(const GHInvitation& invitation);

    // The confirmed actions: each starts its task and returns at once.
    void invite(const InviteForm& form);
    void changeRole(const QString& login, RepoRole role);
    void remove(const QString& login);
    void cancelInvitation(const QString& who, const GHInvitation& invitation);

    // Sends `request`, toasts `success`, or `failure` with the reason, then
    // reloads. A 404 reads "GitHub doesn't know that user." only when
    // `aboutUser` (an invitation or a role change named the person).
    QCoro::Task<> runAction(QString success, QString failure, Request request, bool aboutUser);

    // "Make octocat an admin?" and the like.
    static QString roleWords(RepoRole role);

private:
    QString path(const QString& tail) const;
    void startAction(QString success, QString failure, Request request, bool aboutUser);

    GHRepo m_repo;
    Session& m_session;
    Overlays& m_overlays;
    ChangeCoalescer m_changes;
    QList<GHCollaborator> m_people;
    QSet<QString> m_direct;
    QList<GHInvitation> m_invites;
    bool m_loaded = false;
    std::optional<QString> m_note;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Members::Changes)
