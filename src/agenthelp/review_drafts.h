#pragma once

#include "agenthelp/review_draft_job.h"
#include "github/diff_line.h"
#include "records/conversation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Inbox;
class MissionList;
class Overlays;
class Session;
class ModelClock;
struct Agent;
struct GHRepo;

// The review drafts of this run: one job per pull request, keyed
// "owner/name#N" like its reply draft, held in memory only. A draft fetches
// the pull request's diff, runs the review agent read-only over it
// (draftReviewWithAgent) and puts the comments that land on lines of the diff
// into the conversation's reply draft as pending line comments, with the
// summary as the reply when the reply is empty. Nothing is posted: the user
// edits and sends the review on the page. A started draft runs to its end.
//
// GUI thread only; the runs' files and processes live on other threads.
class ReviewDrafts final : public QObject {
    Q_OBJECT
public:
    ReviewDrafts(Session& session, Inbox& inbox, MissionList& missions, Overlays& overlays, ModelClock& clock,
        QObject* parent = nullptr);

    const QHash<QString, ReviewDraftJob>& jobs() const { return m_jobs; }
    std::optional<ReviewDraftJob> job(const QString& key) const;

    // The agent for read-only reviews: of the installed agents that have a
    // read-only mode, the chosen one, else the first; none without any.
    std::optional<Agent> reviewAgent() const;

    // The page's "draft a review": nothing while this pull request's draft
    // runs or without a GitHub client; otherwise a new running job (it
    // replaces a finished one) and a run over the page's parsed diff.
    void start(const Conversation& item, const GHRepo& repo, const Agent& agent, const QList<DiffLine>& diff);

    // One draft, awaited to its end. The job is made unless one is there;
    // with `limit` a diff longer than that many UTF-8 bytes removes the job
    // and runs nothing. Ends the job done (and merges and toasts) or failed.
    QCoro::Task<> run(Conversation item, QString fullName, Agent agent, QList<DiffLine> diff,
        std::optional<qint64> limit, bool forYou);

    // The strip's "dismiss": the job goes.
    void dismiss(const QString& key);

Q_SIGNALS:
    // The job under `key` was made, changed or removed.
    void jobsChanged(const QString& key);

private:
    void setJob(const QString& key, const std::optional<ReviewDraftJob>& job);

    Session& m_session;
    Inbox& m_inbox;
    MissionList& m_missions;
    Overlays& m_overlays;
    ModelClock& m_clock;
    QHash<QString, ReviewDraftJob> m_jobs;
};
