#pragma once

#include "attention/repo_attention.h"

#include <QDateTime>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class ModelClock;
class Overlays;
class Repositories;
class Session;

// Which of the user's recently pushed repositories need attention (failing
// default branches, open Dependabot alerts), as one list the inbox's
// attention strip shows. `load` asks GitHub at most once in 300 seconds
// unless forced; `rerunJobs` asks GitHub to re-run an Actions run's failed
// jobs and reloads the list 20 seconds later.
//
// `attention` is observed (an equal list is stored silently);
// `loadedAt`, the start of the last request sent, is not. Neither is saved.
// Failed loads are silent: the list stays as it was; a repository GitHub
// answered with an error for is an entry that says it couldn't be read. Each request carries a
// generation, and a reply to an older request than the latest one sent (one
// started before an alert was dismissed, say) is dropped. Time and the
// 20-second wait come from the ModelClock.
//
// GUI thread only; the tasks hold the object weakly.
class Attention final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 reuseSeconds = 300;
    static constexpr qint64 rerunWaitMs = 20'000;

    Attention(
        Session& session, Repositories& repositories, Overlays& overlays, ModelClock& clock, QObject* parent = nullptr);

    const QList<RepoAttention>& attention() const { return m_attention; }
    void setAttention(const QList<RepoAttention>& value);
    const std::optional<QDateTime>& loadedAt() const { return m_loadedAt; }

    // Does nothing in showcase mode, without a client, or (unless `force`)
    // within 300 seconds of the last request. Without candidates the list
    // empties and nothing is sent. Never throws.
    QCoro::Task<> load(bool force);
    // POSTs the re-run of `runID`'s failed jobs in `repo`; toasts the outcome
    // and, after a success, reloads with force 20 seconds later. Never throws.
    QCoro::Task<> rerunJobs(QString repo, qint64 runID);

Q_SIGNALS:
    void attentionChanged();

private:
    Session& m_session;
    Repositories& m_repositories;
    Overlays& m_overlays;
    ModelClock& m_clock;
    QList<RepoAttention> m_attention;
    std::optional<QDateTime> m_loadedAt;
    quint64 m_generation = 0;
};
