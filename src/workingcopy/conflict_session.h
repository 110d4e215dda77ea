#pragma once

#include "github/gh_repo.h"
#include "workingcopy/conflict_markers.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// One resolution of a pull request's merge conflicts with its base branch, in
// the pull request's own checkout (PullCheckouts::checkOutPull), never in the
// user's clone: prepare merges the base in without committing and loads the
// conflicted files; the person picks a side per conflict (or per file); finish
// writes the picks, commits the merge and pushes it to the branch's upstream;
// abort undoes a merge that is still uncommitted.
//
// `branch` is the pull request's head, the checked-out side (git's "ours");
// `base` is the branch merged in (git's "theirs").
//
// Outside text never steers git: the base must be a plain branch name before
// it is fetched, and file paths travel as literal paths after "--".
//
// GUI thread only. The operations hold the session weakly; a merge of a
// session dropped or aborted while it prepares or finishes is undone, unless
// it is already committed, in which case it is pushed.
class ConflictSession : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { preparing, finishing, failed, ready, clean, done };
        Kind kind = Kind::preparing;
        // What preparing or finishing does now, or the failure's sentence.
        QString text;

        friend bool operator==(const Phase&, const Phase&) = default;
    };
    // Where the checkout's branch pushes to.
    struct PushTarget {
        QString remote;
        QString branch;

        friend bool operator==(const PushTarget&, const PushTarget&) = default;
    };

    ConflictSession(GHRepo repo, qint64 number, QString branch, QString base, QObject* parent = nullptr);
    ~ConflictSession() override;

    const GHRepo& repo() const { return m_repo; }
    qint64 number() const { return m_number; }
    const QString& branch() const { return m_branch; }
    const QString& base() const { return m_base; }
    const Phase& phase() const { return m_phase; }
    const QList<ConflictFile>& files() const { return m_files; }
    const std::optional<QString>& selected() const { return m_selected; }
    void setSelected(const std::optional<QString>& path);
    // Runs once, after the phase has become done.
    void setOnDone(std::function<void()> onDone) { m_onDone = std::move(onDone); }
    // The checkout's folder; empty until it is ready.
    const QString& worktree() const { return m_worktree; }
    // A merge this session started is in the checkout, neither committed nor aborted.
    bool merging() const { return m_merging; }
    const std::optional<PushTarget>& push() const { return m_push; }

    // Checks out, makes sure the checkout is clean, finds its upstream, fetches
    // the base and merges it; ends ready (conflicts loaded), clean (nothing
    // conflicted, uncommitted, or a merge committed earlier and not pushed) or
    // failed. Never throws.
    QCoro::Task<> prepare();
    // Writes the picks, commits the merge and pushes it; ends done or failed.
    // Does nothing unless canFinish() and the upstream is known. Once the merge
    // is committed it is pushed even if the session is aborted or dropped
    // meanwhile. Never throws.
    QCoro::Task<> finish();
    // Undoes the uncommitted merge. While prepare or finish runs, asks it to
    // stop and undo its merge at its next step instead, so that no two git
    // steps share the checkout; a finish that has committed pushes all the
    // same. Never changes the phase.
    QCoro::Task<> abort();

    // Sets (or clears) the pick of conflict `id` of the first file at `path`;
    // an unknown path or id changes nothing.
    void pick(std::optional<ConflictPick> pick, const QString& path, qint64 id);
    // Sets (or clears) the side kept whole of the first file at `path`.
    void pickWhole(std::optional<ConflictPick> pick, const QString& path);

    // Decisions the files ask for: one per conflict, one per file without parts.
    qint64 conflictCount() const;
    qint64 pickedCount() const;
    bool canFinish() const;

Q_SIGNALS:
    void phaseChanged();
    void filesChanged();
    void selectedChanged();
    // A finish has returned, whatever its outcome.
    void finishEnded();

private:
    void setPhase(const Phase& phase);
    void fail(const QString& sentence);
    ConflictFile* fileAt(const QString& path);
    // merge --abort in `folder` when the session's merge is uncommitted, or
    // when the session is gone (its running step had merged).
    static QCoro::Task<> undoMerge(QPointer<ConflictSession> self, QString folder);

    GHRepo m_repo;
    qint64 m_number;
    QString m_branch;
    QString m_base;
    Phase m_phase;
    QList<ConflictFile> m_files;
    std::optional<QString> m_selected;
    std::function<void()> m_onDone;
    QString m_worktree;
    bool m_merging = false;
    std::optional<PushTarget> m_push;
    // An abort came while prepare or finish ran.
    bool m_cancelled = false;
    // The merge is committed in the checkout and waits only for its push.
    bool m_committed = false;
};
