#pragma once

#include <QWidget>

#include <memory>

class KeyValueRows;
class Members;
class ModelClock;
class QVBoxLayout;
class RepoDetail;
class TabHeader;
struct GHCollaborator;
struct GHInvitation;

// The repository page's members tab: the header with the count and the
// invite (or settings) link, the note of a failed read, the people with
// their roles and controls, the open invitations, who may read and push, and
// what the roles mean. It owns the repository's `Members` and loads it when
// made; redrawn whenever the lists or the signed-in user change. GUI thread
// only.
class MembersTab final : public QWidget {
    Q_OBJECT
public:
    explicit MembersTab(RepoDetail& page, QWidget* parent = nullptr);
    ~MembersTab() override;

    Members& members() const { return *m_members; }

private:
    void rebuild();
    QWidget* personRow(const GHCollaborator& person, bool last);
    QWidget* roleCell(const GHCollaborator& person);
    QWidget* invitationRow(const GHInvitation& invitation, bool last);
    QWidget* accessBox();
    QWidget* rolesBox();

    Members* m_members;
    ModelClock& m_clock;
    TabHeader* m_header;
    QVBoxLayout* m_body;
    std::unique_ptr<KeyValueRows> m_accessRows;
    std::unique_ptr<KeyValueRows> m_roleRows;
};
