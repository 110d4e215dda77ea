/*
 * Shows who can reach a repository and with what role, and offers admins the controls to invite,
 * remove and change people. The constructor lays out a fixed header and an empty m_body, binds a
 * redraw to the changes of the Members object and only then starts its load. Each redraw empties
 * m_body and builds it anew from Members. The buttons in the rows call confirm methods on Members,
 * and a change that follows comes back through the same redraw.
 */
#include "ui/admin/members_tab.h"

#include "admin/gh_invitation.h"
#include "admin/members.h"
#include "code/repo_detail.h"
#include "core/spawn.h"
#include "records/relative_time.h"
#include "model/model_clock.h"
#include "model/session.h"
#include "model/showcase.h"
#include "ui/admin/invite_form_view.h"
#include "ui/kit/avatar.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/icons.h"
#include "ui/kit/key_value_rows.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double textSize = TypeScale::body.size;
constexpr int sectionGap = 28;

// Makes labels with text selection off, so a press on one inside a role menu does not start
// selecting.
KitLabel* text(const QString& words, const QColor& colour, QWidget* parent, double size = textSize)
{
    auto* label = new KitLabel(words, {size, QFont::Normal, colour}, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// The small bold chevron after a role menu's name; its size is fixed, not scaled.
class Chevron final : public QWidget {
public:
    explicit Chevron(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(8, 14);
        // Lets presses fall through to the role menu the chevron sits in.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Icons::paint(painter, QRectF(rect()), QStringLiteral("chevron.down"), 8, Palette::faint, QFont::Bold);
    }
};

// Exactly 1 takes the singular: 0 gives "0 people", 1 gives "1 person" and 5 gives "5 people".
QString peopleCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
}

// A removal or cancel button with its tip, anchoring the card it opens.
QWidget* removeButton(const QString& tip, const QString& anchor, std::function<void()> action, QWidget* parent)
{
    // The anchor string serves as object name and as confirm anchor. The callers build it from a
    // login or an invitation id, which keeps the anchors of different rows apart.
    auto* button = new IconAction(QStringLiteral("xmark"), tip, true, std::move(action), parent);
    button->setObjectName(anchor);
    confirmAnchor(button, {anchor});
    return button;
}

}

MembersTab::MembersTab(RepoDetail& page, QWidget* parent)
    : QWidget(parent)
    , m_members(new Members(page.repo(), page.services().session, page.services().overlays, this))
    , m_clock(page.services().clock)
    , m_accessRows(std::make_unique<KeyValueRows>())
    , m_roleRows(std::make_unique<KeyValueRows>())
{
    setObjectName(QStringLiteral("membersTab"));
    auto* column = bareColumn(this, 0);

    Members& members = *m_members;
    QWidget* trailing = nullptr;
    // The link is picked once, here; rebuild changes only the header's count. Admins get the
    // invite card, others a link to the repository's access settings on GitHub.
    if (members.admin()) {
        trailing = headerLink(QStringLiteral("invite"), QStringLiteral("+"), [this] {
            // confirmInvite is given a factory instead of a finished view: it supplies the form to
            // edit and whether roles apply, and gets back the widget that edits it.
            m_members->confirmInvite([](std::shared_ptr<InviteForm> form, bool roles) {
                return new InviteFormView(std::move(form), roles);
            });
        });
        trailing->setObjectName(QStringLiteral("membersInvite"));
        confirmAnchor(trailing, {QStringLiteral("members:invite")});
    } else {
        const QString address = members.repo().htmlUrl + QStringLiteral("/settings/access");
        trailing =
            headerLink(QStringLiteral("manage on github"), QStringLiteral("↗"), [address] { openExternal(address); });
        trailing->setObjectName(QStringLiteral("membersManage"));
    }
    m_header = new TabHeader(QStringLiteral("Members"), std::nullopt, trailing, this);
    column->addWidget(m_header);
    m_body = new QVBoxLayout;
    m_body->setSpacing(0);
    column->addLayout(m_body);
    column->addStretch(1);

    // The mask has every bit set, so no kind of change reported by Members is filtered out.
    ChangeCoalescer& redraw =
        bind(this, {ChangeSource(members.changes(), ~ChangeCoalescer::Flags(0))}, [this] { rebuild(); });
    // A new signed-in user goes through the same coalescer, since isMe decides the "you" mark and
    // which rows get controls. The capture refers to the coalescer itself, not to the local name,
    // so it stays usable after the constructor returns.
    connect(&page.services().session, &Session::meChanged, this, [&redraw] { redraw.note(ChangeCoalescer::Flags(1)); });
    // Started last, so that changes the load reports already have the redraw listening.
    spawn(members.load(), this, QStringLiteral("loading the members"));
}

// C++ destroys the data members before the base class, so both KeyValueRows objects would be gone
// before QWidget deletes the child boxes. Emptying the body here makes the boxes go first.
MembersTab::~MembersTab()
{
    // The boxes paint from the rows until they go.
    deleteLayoutItems(m_body);
}

void MembersTab::rebuild()
{
    const Members& members = *m_members;
    // Until the lists are loaded the header shows no count, where "0 people" would mislead.
    m_header->setDetail(members.loaded() ? std::optional(peopleCount(members.people().size())) : std::nullopt);
    // The old boxes have to go before accessBox and rolesBox refill the row objects they paint
    // from.
    deleteLayoutItems(m_body);

    if (members.note()) {
        KitLabel* note = text(*members.note(), Palette::dim, this);
        note->setObjectName(QStringLiteral("membersNote"));
        note->setWordWrap(true);
        m_body->addWidget(note);
        m_body->addSpacing(Spacing::roomy);
    }
    const QList<GHCollaborator>& people = members.people();
    if (!people.isEmpty()) {
        auto* box = new RowBox(nullptr, this);
        box->setObjectName(QStringLiteral("membersPeople"));
        for (qsizetype i = 0; i < people.size(); ++i)
            box->content()->addWidget(personRow(people[i], i == people.size() - 1));
        m_body->addWidget(box);
    }
    const QList<GHInvitation>& invites = members.invites();
    // Invitations are listed for admins only, and an empty list leaves out the heading as well as
    // the box.
    if (members.admin() && !invites.isEmpty()) {
        m_body->addSpacing(sectionGap);
        m_body->addWidget(new TabHeader(QStringLiteral("Invited"), QString::number(invites.size()), nullptr, this));
        auto* box = new RowBox(nullptr, this);
        box->setObjectName(QStringLiteral("membersInvited"));
        for (qsizetype i = 0; i < invites.size(); ++i)
            box->content()->addWidget(invitationRow(invites[i], i == invites.size() - 1));
        m_body->addWidget(box);
    }
    m_body->addSpacing(sectionGap);
    m_body->addWidget(new TabHeader(QStringLiteral("Access"), std::nullopt, nullptr, this));
    m_body->addWidget(accessBox());
    m_body->addSpacing(sectionGap);
    m_body->addWidget(new TabHeader(QStringLiteral("Roles"), std::nullopt, nullptr, this));
    m_body->addWidget(rolesBox());
}

QWidget* MembersTab::personRow(const GHCollaborator& person, bool last)
{
    const Members& members = *m_members;
    const QString& login = person.login;
    auto* row = new BoxRow(last, 48, {}, this);
    row->setObjectName(QStringLiteral("member-") + login);
    QHBoxLayout* items = row->content();
    items->addWidget(new Avatar(login, 24, false, person.avatarUrl, row), 0, Qt::AlignVCenter);
    auto* names = new QHBoxLayout;
    names->setSpacing(Spacing::snug);
    names->addWidget(text(login, Palette::text, row), 0, Qt::AlignVCenter);
    if (members.isMe(login))
        names->addWidget(text(QStringLiteral("you"), Palette::faint, row), 0, Qt::AlignVCenter);
    // Marks people who have access without a direct grant. All four conditions must hold: with
    // ownRepo(), before the load has finished, or for a viewer who is not an admin, the words stay
    // away.
    if (!members.ownRepo() && !members.isDirect(login) && members.loaded() && members.admin())
        names->addWidget(text(QStringLiteral("through the organization"), Palette::faint, row), 0, Qt::AlignVCenter);
    items->addLayout(names);
    items->addSpacing(Spacing::loose);
    items->addStretch(1);
    items->addWidget(roleCell(person), 0, Qt::AlignVCenter);
    if (members.admin()) {
        if (members.isDirect(login) && !members.isMe(login)) {
            // The handler keeps the Members pointer and its own copy of the login, not a reference
            // into the list, so it does not depend on the list staying unchanged. The tab's
            // destructor deletes the rows while Members still exists.
            Members* state = m_members;
            items->addWidget(removeButton(
                                 QStringLiteral("Remove ") + login, QStringLiteral("members:remove:") + login,
                                 [state, login] { state->confirmRemove(login); }, row),
                0, Qt::AlignVCenter);
        } else {
            // Rows without the button get 22 pixels in its place, which keeps the role cells in a
            // column.
            items->addSpacing(22);
        }
    }
    return row;
}

QWidget* MembersTab::roleCell(const GHCollaborator& person)
{
    const Members& members = *m_members;
    const QString& login = person.login;
    const std::optional<RepoRole> current = RepoRole::fromGitHub(person.roleName);
    // The menu appears only where a change can be asked for: the viewer is an admin, the person
    // has a direct grant and is not the viewer, and ownRepo() is false. A role name that RepoRole
    // cannot map leaves current empty and falls through to the plain label.
    if (members.admin() && members.isDirect(login) && !members.isMe(login) && !members.ownRepo() && current) {
        auto* label = new QWidget;
        auto* parts = bareRow(label, 4);
        const bool admin = current->value == RepoRole::admin;
        parts->addWidget(text(current->raw(), admin ? Palette::text : Palette::dim, label), 0, Qt::AlignVCenter);
        parts->addWidget(new Chevron(label), 0, Qt::AlignVCenter);
        const QString id = QStringLiteral("members:role:") + login;
        Members* state = m_members;
        // Copied when the row is built, for the tick in the menu; after a change the rebuilt row
        // carries a new copy.
        const RepoRole now = *current;
        auto* menu = new Dropdown(id, label, [state, login, now] {
            QList<DropItem> items;
            QList<RepoRole> roles = RepoRole::all();
            // Reverses the order of RepoRole::all(), as rolesBox does, so the menu and the
            // explanation below list the roles alike.
            std::reverse(roles.begin(), roles.end());
            for (const RepoRole role : roles) {
                DropItem item;
                item.title = role.raw();
                item.detail = role.detail();
                item.checked = role == now;
                item.action = [state, login, role] { state->confirmRoleChange(login, role); };
                items.append(item);
            }
            return items;
        });
        menu->setObjectName(id);
        menu->setAlign(DropAlign::trailing);
        attachTip(menu, QStringLiteral("Change ") + login + QStringLiteral("'s role"));
        confirmAnchor(menu, {id});
        return menu;
    }
    QString words;
    // With ownRepo() there are just two words, whatever role name came with the person. Otherwise
    // that name is shown as it came, or an empty label if there is none.
    if (members.ownRepo())
        words = members.isOwner(login) ? QStringLiteral("owner") : QStringLiteral("collaborator");
    else
        words = person.roleName.value_or(QString());
    // Comparing an empty optional with a string gives false, so a person without a role name is
    // bright only as the owner.
    const bool bright = members.isOwner(login) || person.roleName == QStringLiteral("admin");
    // Made without a parent; the layout in personRow adopts it when the cell is added.
    KitLabel* label = text(words, bright ? Palette::text : Palette::dim, nullptr);
    label->setObjectName(QStringLiteral("memberRole-") + login);
    return label;
}

QWidget* MembersTab::invitationRow(const GHInvitation& invitation, bool last)
{
    const Members& members = *m_members;
    auto* row = new BoxRow(last, 44, {}, this);
    const QString id = QString::number(invitation.id);
    row->setObjectName(QStringLiteral("invitation-") + id);
    QHBoxLayout* items = row->content();
    // An invitation can lack its invitee; the row then shows "?" in the avatar and "someone" as
    // the name.
    const std::optional<GHUser>& invitee = invitation.invitee;
    items->addWidget(new Avatar(invitee ? invitee->login : QStringLiteral("?"), 22, false,
                         invitee ? invitee->avatarUrl : std::nullopt, row),
        0, Qt::AlignVCenter);
    items->addWidget(
        text(invitee ? invitee->login : QStringLiteral("someone"), Palette::soft, row), 0, Qt::AlignVCenter);
    // The age is worked out when the row is built and moves on only with the next rebuild.
    items->addWidget(
        text(QStringLiteral("invited ") + relativeTimeLong(invitation.createdAt, m_clock.now()), Palette::faint, row),
        0, Qt::AlignVCenter);
    items->addSpacing(Spacing::loose);
    items->addStretch(1);
    if (!members.ownRepo()) {
        // A permission that maps to no role is shown in its raw wording instead of being left out.
        const std::optional<RepoRole> role = RepoRole::fromGitHub(invitation.permissions);
        KitLabel* shown = text(role ? role->raw() : invitation.permissions, Palette::dim, row);
        shown->setObjectName(QStringLiteral("invitationRole-") + id);
        items->addWidget(shown, 0, Qt::AlignVCenter);
    }
    Members* state = m_members;
    // Captures the whole invitation by value, since the list it came from may be replaced before
    // the click.
    items->addWidget(removeButton(
                         QStringLiteral("Cancel the invitation"), QStringLiteral("members:inv:") + id,
                         [state, invitation] { state->confirmCancel(invitation); }, row),
        0, Qt::AlignVCenter);
    return row;
}

QWidget* MembersTab::accessBox()
{
    const GHRepo& repo = m_members->repo();
    // Missing permissions count as false at both levels. Admin is tested before push below: admin
    // and push together read "admin", push alone "can push", and neither, or no permissions at
    // all, "read only".
    const bool admin = repo.permissions && repo.permissions->admin.value_or(false);
    const bool push = repo.permissions && repo.permissions->push.value_or(false);
    m_accessRows->setPairs({
        {QStringLiteral("read"), repo.isPrivate ? QStringLiteral("members only") : QStringLiteral("anyone")},
        {QStringLiteral("push"),
            m_members->ownRepo() ? QStringLiteral("you and your collaborators")
                                 : QStringLiteral("write, maintain and admin")},
        {QStringLiteral("you"),
            admin      ? QStringLiteral("admin")
                : push ? QStringLiteral("can push")
                       : QStringLiteral("read only")},
    });
    auto* box = new BoxedList(nullptr, this);
    box->setObjectName(QStringLiteral("membersAccess"));
    box->setAccessibleName(QStringLiteral("Access"));
    // The box gets a borrowed pointer; m_accessRows stays the owner and has to outlive it.
    box->setRows(m_accessRows.get());
    return box;
}

QWidget* MembersTab::rolesBox()
{
    QList<KeyValueRows::Pair> pairs;
    // The names match those roleCell prints: owner and collaborator with ownRepo(), otherwise
    // those of RepoRole.
    if (m_members->ownRepo()) {
        pairs = {{QStringLiteral("owner"), QStringLiteral("everything, including settings")},
            {QStringLiteral("collaborator"), QStringLiteral("push, merge pull requests, manage issues")}};
    } else {
        QList<RepoRole> roles = RepoRole::all();
        std::reverse(roles.begin(), roles.end());
        for (const RepoRole role : roles)
            pairs.append({role.raw(), role.detail()});
    }
    m_roleRows->setPairs(std::move(pairs));
    auto* box = new BoxedList(nullptr, this);
    box->setObjectName(QStringLiteral("membersRoles"));
    box->setAccessibleName(QStringLiteral("Roles"));
    box->setRows(m_roleRows.get());
    return box;
}
