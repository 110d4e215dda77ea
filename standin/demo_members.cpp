/*
 * Answers the collaborator and invitation requests of one demo repository from lists kept in
 * memory. The handlers share one state, so an invitation made by PUT shows in the next GET and can
 * be cancelled by DELETE. Paths are registered in advance, one per invitable login and one per id
 * an invitation can get.
 */
#include "demo_github.h"

#include "stand_in_reply.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace {

// The people a demo admin can invite, who have pictures; any other login is
// unknown to the demo, as to GitHub (404).
const QStringList invitable{QStringLiteral("otterbyte"), QStringLiteral("cassia-m"), QStringLiteral("dmitri-vale"),
    QStringLiteral("sol-ferreira")};

// Has to stay clear of the ids counted up from `madeInvitations`, or two invitations would share
// one DELETE address.
constexpr qint64 firstInvitation = 7001;
// Invitations made during the run: this plus the person's place in `invitable`.
constexpr qint64 madeInvitations = 7100;

// With `direct` false the person has access through a team: the direct listing leaves them out and
// DELETE doesn't remove them.
struct DemoMember {
    QString login;
    QString roleName;
    bool direct = true;
};

struct DemoInvitation {
    qint64 id = 0;
    QString login;
    QString permission;
    QString createdAt;
};

struct MembersState {
    QList<DemoMember> people;
    QList<DemoInvitation> invites;
};

// GitHub's role name for a permission it takes; none for a word it refuses.
std::optional<QString> roleOf(const QString& permission)
{
    if (permission == QStringLiteral("pull") || permission == QStringLiteral("read"))
        return QStringLiteral("read");
    // Also the default: a PUT without a permission counts as `push` and so gives `write`.
    if (permission == QStringLiteral("push") || permission == QStringLiteral("write"))
        return QStringLiteral("write");
    for (const char* same : {"triage", "maintain", "admin"}) {
        if (permission == QLatin1String(same))
            return permission;
    }
    return std::nullopt;
}

}

void DemoGitHub::serveMembers(const DemoRepo& repo)
{
    const QString base = QStringLiteral("/repos/") + repo.fullName;
    const QString owner = repo.fullName.section(u'/', 0, 0);
    // Tells a personal repository from an organization's: the owner of `juniper-hale/tidewater` is
    // the demo user, the owner of `fernwood-labs/lantern` isn't.
    const bool own = owner == m_sample.login;
    // Shared ownership, since the handlers run after this call has returned.
    auto state = std::make_shared<MembersState>();
    if (own) {
        state->people = {{m_sample.login, QStringLiteral("admin")},
            {QStringLiteral("otterbyte"), QStringLiteral("write")},
            {QStringLiteral("cassia-m"), QStringLiteral("write")}};
        state->invites = {{firstInvitation, QStringLiteral("dmitri-vale"), QStringLiteral("write"), at(20)}};
    } else {
        // An organization's repository: some have access through a team.
        state->people = {{m_sample.login, QStringLiteral("admin"), false},
            {QStringLiteral("otterbyte"), QStringLiteral("maintain")},
            {QStringLiteral("cassia-m"), QStringLiteral("write")},
            {QStringLiteral("sol-ferreira"), QStringLiteral("write"), false},
            {QStringLiteral("dmitri-vale"), QStringLiteral("triage")}};
    }
    // Copies the repository's name, as `repo` is a reference that may not outlive this call.
    const auto invitationJson = [this, name = repo.fullName](const DemoInvitation& invitation) {
        return QJsonObject{{QStringLiteral("id"), invitation.id}, {QStringLiteral("invitee"), user(invitation.login)},
            {QStringLiteral("permissions"), invitation.permission},
            {QStringLiteral("created_at"), invitation.createdAt},
            {QStringLiteral("repository"), QJsonObject{{QStringLiteral("full_name"), name}}}};
    };

    serve("GET", base + QStringLiteral("/collaborators"), [this, state](const RecordedRequest& request) {
        const bool direct = request.queryItem(QStringLiteral("affiliation")) == QStringLiteral("direct");
        QJsonArray people;
        for (const DemoMember& member : std::as_const(state->people)) {
            // Left out before paging, so that a page isn't short by the team members skipped.
            if (direct && !member.direct)
                continue;
            QJsonObject person = user(member.login);
            person.insert(QStringLiteral("role_name"), member.roleName);
            people.append(person);
        }
        return StandIn::json(200, pageOf(people, request));
    });
    serve("GET", base + QStringLiteral("/invitations"), [state, invitationJson](const RecordedRequest& request) {
        QJsonArray invites;
        for (const DemoInvitation& invitation : std::as_const(state->invites))
            invites.append(invitationJson(invitation));
        return StandIn::json(200, pageOf(invites, request));
    });

    for (qsizetype i = 0; i < invitable.size(); ++i) {
        const QString login = invitable[i];
        // Fixed per person, such as 7103 for `sol-ferreira` at place 3, so the DELETE address of
        // an invitation not yet made can be registered below.
        const qint64 madeId = madeInvitations + i;
        serve("PUT", base + QStringLiteral("/collaborators/") + login,
            [this, state, login, own, madeId, invitationJson](const RecordedRequest& request) {
                // A body that isn't a JSON object reads as an empty one and so asks for the
                // default permission.
                const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                const QString permission = body.value(QStringLiteral("permission")).toString(QStringLiteral("push"));
                const std::optional<QString> role = roleOf(permission);
                if (!role)
                    return StandIn::errorReply(422, QStringLiteral("Validation Failed"));
                for (DemoMember& member : state->people) {
                    if (member.login != login)
                        continue;
                    // On the user's own repository the role stays as it was, though the answer is
                    // still 204.
                    if (!own)
                        member.roleName = *role;
                    // Someone with team access, such as `sol-ferreira`, now shows in the direct
                    // listing too and can be removed.
                    member.direct = true;
                    return StandInReply{204, {}, {}};
                }
                // A second invitation changes the pending one, which keeps its id and date, and
                // answers 200 instead of 201.
                for (DemoInvitation& invitation : state->invites) {
                    if (invitation.login == login) {
                        invitation.permission = *role;
                        return StandIn::json(200, invitationJson(invitation));
                    }
                }
                state->invites.append({madeId, login, *role, m_clock().toUTC().toString(Qt::ISODate)});
                return StandIn::json(201, invitationJson(state->invites.last()));
            });
        serve("DELETE", base + QStringLiteral("/collaborators/") + login, [state, login](const RecordedRequest&) {
            // Answers 204 whether or not anybody was removed.
            state->people.removeIf([&](const DemoMember& member) { return member.login == login && member.direct; });
            return StandInReply{204, {}, {}};
        });
    }

    // The ids an invitation can have: 7001 and 7100 to 7103. Where none is pending under an id,
    // the handler answers 404.
    QList<qint64> ids{firstInvitation};
    for (qsizetype i = 0; i < invitable.size(); ++i)
        ids.append(madeInvitations + i);
    for (const qint64 id : ids) {
        serve("DELETE", base + QStringLiteral("/invitations/") + QString::number(id),
            [state, id](const RecordedRequest&) {
                if (state->invites.removeIf([id](const DemoInvitation& invitation) { return invitation.id == id; })
                    == 0)
                    return StandIn::errorReply(404, QStringLiteral("Not Found"));
                return StandInReply{204, {}, {}};
            });
    }
}
