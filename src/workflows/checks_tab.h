#pragma once

#include "core/task_slot.h"
#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "github/pr_check.h"
#include "records/conversation.h"
#include "workflows/check_failure.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class CheckDetail;
class GitHubStatus;
class MissionComposer;
class ModelClock;
class Navigation;
class PullActions;
class Session;

// The checks tab of a pull request's page while it shows: the page's checks
// and pull request as last handed over, the details of failed checks read so
// far, the checks whose re-run is under way and the other checks whose steps
// are unfolded. The three sets are keyed by the check's name, so they survive
// every reload of the checks. Failure details are read one check at a time,
// each once for the life of the tab. GUI thread; the services outlive it.
class ChecksTab final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Session& session;
        PullActions& actions;
        ModelClock& clock;
        Navigation& navigation; // whether missions are held back
        MissionComposer& composer;
        // What GitHub's status page says of Actions; none says nothing.
        const GitHubStatus* status = nullptr;
    };
    // The page's refresh of the pull request and its checks.
    using Reload = std::function<QCoro::Task<>()>;

    ChecksTab(Services services, Reload reload, QObject* parent = nullptr);

    // GitHub's note on Actions in trouble, none while it is fine.
    std::optional<QString> actionsNote() const;

    // What the page holds now; the checks come ordered by state, then name.
    // A new list of failed run ids starts the reading of details again.
    void setPage(const GHRepo& repo, const Conversation& item, const std::optional<GHPull>& pull,
        const QList<PRCheck>& checks, bool loaded);

    const GHRepo& repo() const { return m_repo; }
    const Conversation& item() const { return m_item; }
    const std::optional<GHPull>& pull() const { return m_pull; }
    const QList<PRCheck>& checks() const { return m_checks; }
    bool loaded() const { return m_loaded; }
    const QHash<QString, CheckFailure>& failures() const { return m_failures; }
    const QSet<QString>& rerunning() const { return m_rerunning; }
    const QSet<QString>& open() const { return m_open; }

    // The detail under an unfolded check of the box; none while folded or
    // while the check is a failure.
    CheckDetail* detail(const QString& name) const { return m_details.value(name); }

    // The check has a run id, the user may push and the pull request is open.
    bool canRerun(const PRCheck& check) const;
    // The failed checks that can run again, in the page's order.
    QList<PRCheck> rerunnableFailures() const;
    // An open pull request, push rights and missions not held back.
    bool offersFixIt() const;
    // The pull request's branch lives in this repository.
    bool sameRepo() const;

    // Starts re-running `checks` one after another; ends on its own even when
    // the tab goes away meanwhile.
    void rerun(const QList<PRCheck>& checks);
    // Re-runs every failed check that can run again now.
    void rerunAll();
    // Re-runs the checks in order; after any accepted one, waits 3 s on the
    // model clock and reloads the page. Outcomes are the actions' toasts.
    QCoro::Task<> rerunFailed(QList<PRCheck> checks);
    // Unfolds or folds a check that has a run id.
    void toggleOpen(const PRCheck& check);
    // Hands the failure of `check` to the mission composer as a brief.
    void fixIt(const PRCheck& check);

Q_SIGNALS:
    void pageChanged();
    void failuresChanged();
    void rerunningChanged();
    void openChanged();
    void actionsNoteChanged();

private:
    // The run ids of the failed checks, in order: the detail task's key.
    QList<qint64> failedRunIds() const;
    QCoro::Task<> readFailures(Cancellation cancel);
    // One detail per unfolded check of the box, given the check's newest value.
    void syncDetails();

    Services m_services;
    Reload m_reload;
    GHRepo m_repo;
    Conversation m_item;
    std::optional<GHPull> m_pull;
    QList<PRCheck> m_checks;
    bool m_loaded = false;
    QHash<QString, CheckFailure> m_failures;
    QSet<QString> m_rerunning;
    QSet<QString> m_open;
    QHash<QString, CheckDetail*> m_details;
    std::optional<QList<qint64>> m_readKey;
    TaskSlot m_reading{this, QStringLiteral("reading failed checks")};
};

// The line of a tab without checks; with GitHub's note on Actions in trouble,
// that they may start late.
QString checksEmptyLine(const std::optional<QString>& actionsNote);
// "↻ re-run 2 failed".
QString rerunAllLabel(qsizetype count);
