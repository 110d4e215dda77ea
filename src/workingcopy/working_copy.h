#pragma once

#include "github/gh_repo.h"
#include "workingcopy/git_status.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class GitHub;
class ModelClock;

// The observable model of the user's own clone of a repository: what was last
// read from git (status, operation in progress, stashes), the operation that
// runs now (`busy`) and the branch's open pull request. Every change of the clone goes through the operations
// here, which run git with the Git runner (never with hooks off).
//
// Two rules keep the clone sane under many callers:
// - the busy guard (perform): one changing operation at a time; another
//   fails at once with "Wait for <word> to finish.", touching nothing;
// - the merged refresh (coalescedRefresh): one refresh pass at a time;
//   requests during a pass cause exactly one more.
// Reads (listings, diffs, counts) take no guard and never throw: a failing
// git gives an empty, zero or absent result.
//
// GUI thread only. Operations resume on the GUI thread; one that resumes
// after the model is gone ends without touching it.
class WorkingCopy : public QObject {
    Q_OBJECT
public:
    // The open pull request of the current branch.
    struct Brief {
        qint64 number = 0;
        QString title;
        friend bool operator==(const Brief&, const Brief&) = default;
    };
    // A commit message: the last commit's, or one an agent suggested.
    struct Draft {
        QString summary;
        QString body;
        friend bool operator==(const Draft&, const Draft&) = default;
    };
    // One recent commit; `when` is git's relative committer date.
    struct Commit {
        QString sha;
        QString subject;
        QString when;
        friend bool operator==(const Commit&, const Commit&) = default;
    };
    enum class HunkMove { stage, unstage, discard };

    // Makes a watch of `folder` that calls `changed` for every batch of
    // changes worth a refresh; the model owns what it returns (its parent).
    using WatcherFactory =
        std::function<QObject*(const QString& folder, std::function<void()> changed, QObject* parent)>;

    // Reads nothing yet; `clock` must outlive the model.
    WorkingCopy(GHRepo repo, QString path, ModelClock& clock, QObject* parent = nullptr);
    ~WorkingCopy() override;

    const GHRepo& repo() const { return m_repo; }
    const QString& path() const { return m_path; }

    const GitStatus& status() const { return m_status; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& inProgress() const { return m_inProgress; }
    int stashes() const { return m_stashes; }
    const std::optional<QString>& busy() const { return m_busy; }
    const std::optional<Brief>& pull() const { return m_pull; }
    int tick() const { return m_tick; }

    // Written by the Changes view: the branch whose pull request was last
    // looked up (none forces a new lookup), and when the last fetch was.
    const std::optional<QString>& pullFor() const { return m_pullFor; }
    void setPullFor(const std::optional<QString>& branch) { m_pullFor = branch; }
    const std::optional<QDateTime>& lastFetch() const { return m_lastFetch; }
    void setLastFetch(const std::optional<QDateTime>& when) { m_lastFetch = when; }

    // The status's branch label ("detached at 1a2b3c4").
    QString branchLabel() const;

    ModelClock& clock() const { return m_clock; }

    // --- refresh and the guard
    // One pass of re-reading the clone; never fails. A status listing that
    // fails only sets `loaded`.
    QCoro::Task<> refresh();
    // The only way to ask for a refresh: merges with a pass already running.
    QCoro::Task<> coalescedRefresh();
    // coalescedRefresh as a task of its own; returns at once.
    void scheduleRefresh();
    // The busy guard: refuses while another operation runs, else holds `busy`
    // = word while `work` runs and the refresh after it, then rethrows what
    // the work threw.
    QCoro::Task<> perform(QString word, std::function<QCoro::Task<>()> work);
    void clearBusy();

    // --- the folder watch
    // Starts the watch once; later calls do nothing.
    void watch(const WatcherFactory& make);
    // The application's watch: a FolderWatcher batched on `clock` (which must
    // outlive it). While the system's watch limit leaves part of the clone
    // unwatched, the application becoming active counts as a change.
    // `watchLimit` is the FolderWatcher's test limit.
    static WatcherFactory folderWatcher(ModelClock& clock, int watchLimit = -1);
    QObject* watcher() const { return m_watcher; }
    // Drops the watch; the next watch() starts a new one.
    void stopWatching();

    // --- staging, discarding and hunks (throw Git::Failure)
    QCoro::Task<> stage(QList<GitChange> changes);
    QCoro::Task<> unstage(QList<GitChange> changes);
    // Working-tree changes only: copies the files to a folder sent to the
    // Trash, deletes the untracked ones and restores the others from the index.
    QCoro::Task<> discard(QList<GitChange> changes);
    // Hunk `index` of `diffText` (as fileDiff gave it) through git apply.
    QCoro::Task<> moveHunk(QString diffText, qsizetype index, HunkMove move);

    // --- remote sync and stash (throw Git::Failure)
    QCoro::Task<> stash();
    QCoro::Task<> popStash();
    QCoro::Task<> pullUpstream();
    // Publishes the branch ("--set-upstream origin HEAD") when it has no upstream.
    QCoro::Task<> push();
    QCoro::Task<> fetch();
    // Quiet fetch without the guard, at most once in 300 seconds; never fails.
    QCoro::Task<> fetchInBackground();
    // Looks up the current branch's open pull request once per branch; none
    // without a client, on the default branch or a detached head. One lookup
    // at a time: a call during one is answered by one more after it. Never
    // fails.
    QCoro::Task<> findPull(const GitHub* client);
    // Commits of HEAD that origin's default branch lacks; 0 when unknown.
    QCoro::Task<int> unmergedCount();

    // --- branches
    QCoro::Task<QStringList> branches();
    // Branch name to the folder of every other worktree holding it.
    QCoro::Task<QMap<QString, QString>> worktreeBranches();
    QCoro::Task<> switchBranch(QString name, bool create);

    // --- commits and history
    // The message is the trimmed summary, the details and one
    // "Co-authored-by: " line per co-author, kept as written (only blank
    // lines and trailing white space are cleaned). Stages everything first
    // when nothing is staged and it is no amend.
    QCoro::Task<> commit(QString summary, QString details, QStringList coauthors, bool amend);
    QCoro::Task<QStringList> coauthorCandidates();
    QCoro::Task<std::optional<Draft>> lastCommitMessage();
    QCoro::Task<QList<Commit>> recentCommits(int count);
    // git's diff of one change, whatever git's exit status.
    QCoro::Task<QString> fileDiff(GitChange change);

    // Writes `text` to a new "quillmore-<UUID>-<ending>" file (0600) in the
    // private temporary folder; throws Git::Failure when it can't.
    static QString writeTempFile(const QString& text, const QString& ending);
    // The private (0700) folder of those files, ScratchFolder's; made on first use.
    static QString tempFolder();

Q_SIGNALS:
    void statusChanged();
    void loadedChanged();
    void inProgressChanged();
    void stashesChanged();
    void busyChanged();
    void pullChanged();
    void tickChanged();

private:
    // Removes a temporary file when the operation that wrote it ends, however it ends.
    struct RemovedAtEnd {
        QString path;
        ~RemovedAtEnd();
    };

    void setStatus(const GitStatus& status);
    void setLoaded(bool loaded);
    void setInProgress(const std::optional<QString>& inProgress);
    void setStashes(int stashes);
    void setBusy(const std::optional<QString>& busy);
    void setPull(const std::optional<Brief>& pull);

    // perform with one git run (Git::run in the clone) as its work.
    QCoro::Task<> runGuarded(QString word, QStringList arguments, double timeoutSeconds);
    // Copies the changed files into a folder moved to the Trash; false when
    // any copy or the move failed.
    bool copyToRescue(const QList<GitChange>& changes) const;
    QCoro::Task<> lookUpPull(std::shared_ptr<const GitHub> client);

    GHRepo m_repo;
    QString m_path;
    ModelClock& m_clock;

    GitStatus m_status;
    bool m_loaded = false;
    std::optional<QString> m_inProgress;
    int m_stashes = 0;
    std::optional<QString> m_busy;
    std::optional<Brief> m_pull;
    int m_tick = 0;

    QPointer<QObject> m_watcher;
    bool m_refreshing = false;
    bool m_again = false;
    std::optional<QDateTime> m_lastFetch;
    std::optional<QString> m_pullFor;
    bool m_findingPull = false;
    std::optional<std::shared_ptr<const GitHub>> m_pullAgain; // the client of a call during a lookup
};
