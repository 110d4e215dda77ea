#pragma once

#include "changes/changes_services.h"
#include "model/drop_state.h"
#include "workingcopy/working_copy.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class Mission;

// What the branch bar of the Changes screen shows and does: the branch
// button's label, the ahead/behind counts, the one remote control, the row of
// the branch's pull request, the branch menu, and the verbs behind them.
// Every change of the clone goes through a WorkingCopy operation; a failure
// becomes one toast of its own text and skips the steps after it. Everything
// else it shows is read from the copy, whose signals redraw the bar; only the
// branch list and the branches held by other worktrees are kept here.
//
// The verbs return tasks that never throw, for the view to spawn and for
// tests to await. GUI thread only; the copy and the services outlive it.
class BranchBarState final : public QObject {
    Q_OBJECT
public:
    // The control at the bar's trailing end.
    struct Remote {
        enum class Kind { none, busy, pull, publish, push, fetch };
        Kind kind = Kind::none;
        QString text; // the button's label, or the busy word and "…"
        QString tip;
        bool go = false; // the go tone, else plain
        friend bool operator==(const Remote&, const Remote&) = default;
    };
    // The second row: the branch's open pull request, or an offer to open one.
    struct PullLine {
        enum class Kind { none, link, open };
        Kind kind = Kind::none;
        qint64 number = 0;
        QString title;
        QString tip;
        friend bool operator==(const PullLine&, const PullLine&) = default;
    };

    BranchBarState(WorkingCopy& copy, const ChangesServices& services, QObject* parent = nullptr);

    WorkingCopy& copy() const { return m_copy; }

    // A typed or chosen branch name as git takes it: spaces and tabs trimmed
    // at both ends, inner spaces made "-".
    static QString cleanName(const QString& typed);
    static Remote remoteFor(const GitStatus& status, const std::optional<QString>& busy, const QString& branchLabel);
    static PullLine pullLineFor(
        const GitStatus& status, const std::optional<WorkingCopy::Brief>& pull, const QString& defaultBranch);
    // "3 commits to push", "1 new commit to pull".
    static QString aheadTip(int count);
    static QString behindTip(int count);

    // The branch label fitted into 28 characters.
    QString buttonLabel() const;
    Remote remote() const;
    PullLine pullLine() const;

    const QStringList& branches() const { return m_branches; }
    const QMap<QString, QString>& elsewhere() const { return m_elsewhere; }
    // Reads the branch list, then the branches of other worktrees. A newer
    // run replaces an older one, whose results are dropped.
    QCoro::Task<> loadBranches();
    // The branch menu as of now: the branches, the stash row, the restore row.
    QList<DropItem> menuItems();

    QCoro::Task<> switchTo(QString name);
    // The text typed into the menu's filter: switches to the branch of that
    // name once cleaned, creating it when there is none.
    QCoro::Task<> useTypedName(QString text);
    QCoro::Task<> stash();
    QCoro::Task<> restore();
    // What the remote control shows now: pull, publish or push, or fetch.
    QCoro::Task<> runRemote();
    // The conversation in the application when it is listed there, else its web page.
    void openPull(qint64 number);
    // The new pull-request panel, preset to the current branch.
    void openNewPull();
    void openElsewhere(const Mission* mission, const QString& branch, const QString& folder);
    void showMission(const Mission& mission);

Q_SIGNALS:
    // `branches` or `elsewhere` changed.
    void changed();

private:
    // Awaits `work`; a failure toasts its text. True when it succeeded.
    static QCoro::Task<bool> attempt(QCoro::Task<> work, Overlays& overlays);
    QCoro::Task<> switchBranch(QString name, bool create);
    QCoro::Task<> pushBranch();
    QCoro::Task<> findPull();
    const Mission* missionIn(const QString& folder) const;

    WorkingCopy& m_copy;
    ChangesServices m_services;
    QStringList m_branches;
    QMap<QString, QString> m_elsewhere;
    quint64 m_loadRun = 0;
};
