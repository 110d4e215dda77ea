#pragma once

#include "bulk/bulk_verdict.h"
#include "github/gh_pull.h"
#include "records/conversation.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class BulkMerge;
class GitHubStatus;
class ModelClock;
class Overlays;
class PullActions;
class Repositories;
class Session;

// One opening of the bulk-merge panel: its rows, each checked against GitHub
// (at most six checks at once) and ticked when ready, and the run that
// approves and merges the ticked rows one after another. Every failure ends
// in a row's status; nothing throws. The merge settings and the merge itself
// go through PullActions. While GitHub Actions is in trouble, a row whose
// repository has workflows but whose head commit has no check runs yet is
// not ready: its checks haven't run. `rowsChanged` follows every change of
// the rows, `running` or `done`.
//
// Made by the panel; the state objects outlive it. GUI thread only; the
// tasks hold the object weakly and drop their results once it is gone.
class BulkMergeRun final : public QObject {
    Q_OBJECT
public:
    struct Row {
        enum class Status { checking, checked, approving, merging, merged, failed };
        Conversation item;
        std::optional<GHPull> pull;
        Status status = Status::checking;
        BulkVerdict verdict; // when checked
        QString failure; // when failed
        bool picked = false;
    };

    static constexpr int checksAtOnce = 6;
    static constexpr int gateRounds = 3;
    static constexpr qint64 gateWaitMs = 2'000;

    BulkMergeRun(Session& session, Repositories& repositories, Overlays& overlays, BulkMerge& bulkMerge,
        PullActions& pullActions, ModelClock& clock, const GitHubStatus& status, QList<Conversation> items,
        QObject* parent = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    bool running() const { return m_running; }
    bool done() const { return m_done; }

    // Derived from the rows.
    QStringList repos() const;
    bool isChecking() const;
    int readyCount() const;
    int pickedCount() const;
    bool isTickable(qsizetype index) const;

    void toggle(qsizetype index);
    // Checks every row; called once when the panel shows. Returns at once.
    void checkAll();
    // Approves and merges the ticked rows in order. Returns at once.
    void run();

    // The row's text after a refused approve or merge.
    static QString failureText(const std::exception_ptr& error);

Q_SIGNALS:
    void rowsChanged();

private:
    struct Checked {
        std::optional<GHPull> pull;
        std::optional<MergeGate> gate;
        bool noChecks = false;
    };
    QCoro::Task<> checkRows();
    QCoro::Task<> checkWorker(bool actionsAffected);
    QCoro::Task<Checked> checkRow(Conversation item, bool actionsAffected);
    void apply(qsizetype index, const Checked& checked);
    QCoro::Task<> runRows();
    QString mergeMethod(const QString& repo) const;

    Session& m_session;
    Repositories& m_repositories;
    Overlays& m_overlays;
    BulkMerge& m_bulkMerge;
    PullActions& m_pullActions;
    ModelClock& m_clock;
    const GitHubStatus& m_status;
    QList<Row> m_rows;
    qsizetype m_nextCheck = 0;
    bool m_running = false;
    bool m_done = false;
};
