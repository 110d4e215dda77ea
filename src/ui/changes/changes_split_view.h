#pragma once

#include "changes/changes_pane.h"
#include "changes/changes_services.h"

#include <QPointer>
#include <QWidget>

class ChangesScreenState;
class ChangeListView;
class ChangesSplit;
class CommitBox;
class ChangesScreenState;
class QVBoxLayout;
class WorkingCopy;

// The Changes screen once the user's clone is open: the file column (header,
// branch bar, the banner of a git operation under way, the change list, the
// commit box) beside the pane of the current tab, remade whenever what it
// shows changes (a tab, the shown change, the clone turning clean, a new
// review). Every pane but the clean card carries the tab bar. GUI thread; the
// screen's state and the services outlive it.
class ChangesSplitView final : public QWidget {
    Q_OBJECT
public:
    ChangesSplitView(const ChangesServices& services, ChangesScreenState& screen, QWidget* parent = nullptr);
    ~ChangesSplitView() override;

    ChangesScreenState& screen() const { return m_screen; }
    WorkingCopy& copy() const { return m_copy; }
    ChangesSplit& split() const { return *m_split; }
    ChangeListView* list() const { return m_list; }
    CommitBox* commitBox() const { return m_commitBox; }
    // The right pane's view now.
    QWidget* pane() const { return m_pane; }
    const ChangesPane& shownPane() const { return m_shown; }

private:
    ChangesPane currentPane() const;
    void showPane();
    QWidget* makePane(const ChangesPane& pane);

    ChangesServices m_services;
    ChangesScreenState& m_screen;
    WorkingCopy& m_copy;
    ChangesSplit* m_split;
    ChangeListView* m_list = nullptr;
    CommitBox* m_commitBox = nullptr;
    QVBoxLayout* m_paneColumn = nullptr;
    QPointer<QWidget> m_pane;
    ChangesPane m_shown;
    bool m_hasPane = false;
};
