#pragma once

#include "agents/agent.h"
#include "agents/mission_line.h"
#include "agents/mission_target.h"
#include "agents/secret_scan.h"
#include "core/change_coalescer.h"
#include "github/diff_line.h"
#include "github/gh_repo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

// What the views and the mission composer see of a mission: the state they
// show and the verbs they may call. The engine behind it (`Mission`: running
// the agent, its records, worktrees and pushes) is not theirs to reach.
//
// Lives on the GUI thread, like the mission it faces; MissionList owns the
// missions. Only the engine writes the state: every read below is a view of
// it, and every verb is the engine's to carry out.
class MissionFace : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { failed, preparing, running, done, stopped, published };
        Kind kind = Kind::preparing;
        QString message; // only for failed

        static Status failed(const QString& message) { return {Kind::failed, message}; }
        static Status of(Kind kind) { return {kind, {}}; }
        bool is(Kind k) const { return kind == k; }
        QString word() const;
        friend bool operator==(const Status&, const Status&) = default;
    };
    using Line = MissionLine;

    // A flag per part of the mission a view shows; a part may cover several
    // reads below (`diff`: the diff, its counts, files and problem).
    enum class Change : ChangeCoalescer::Flags {
        agent = 1u << 0,
        followUps = 1u << 1,
        session = 1u << 2,
        uncommitted = 1u << 3,
        untrusted = 1u << 4,
        cost = 1u << 5,
        status = 1u << 6,
        times = 1u << 7,
        log = 1u << 8,
        diff = 1u << 9,
        worktree = 1u << 10,
        pullRequest = 1u << 11,
        busy = 1u << 12,
        run = 1u << 13,
        plan = 1u << 14,
        queued = 1u << 15,
        sent = 1u << 16,
        heldHits = 1u << 17,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    using QObject::QObject;

    // ---- Reads: fixed at the start ----
    virtual QUuid id() const = 0;
    // The person's brief, as written.
    virtual const QString& prompt() const = 0;
    virtual const GHRepo& repo() const = 0;
    // The issue the mission works on, if any.
    virtual std::optional<qint64> issue() const = 0;
    // The mission's own branch in the clone.
    virtual const QString& branch() const = 0;
    // The pull request the mission pushes onto, if it was started on one.
    virtual const std::optional<MissionTarget>& target() const = 0;

    // ---- Reads: observed, noted on changes() under their part ----
    // The agent of the latest run, and its model (none: the agent's default).
    virtual const Agent& agent() const = 0;
    virtual const std::optional<QString>& model() const = 0;
    // What the person asked after the prompt, oldest first.
    virtual const QStringList& followUps() const = 0;
    // Whether the worktree holds work no commit has.
    virtual bool uncommitted() const = 0;
    // The label of the outside text the mission carries, if it carries any.
    virtual const std::optional<QString>& untrusted() const = 0;
    // What the mission's runs have spent so far, in dollars.
    virtual double cost() const = 0;
    virtual const Status& status() const = 0;
    virtual const QDateTime& startedAt() const = 0;
    // When the latest run ended; none while one is on.
    virtual const std::optional<QDateTime>& endedAt() const = 0;
    virtual const QList<Line>& log() const = 0;
    // The worktree's diff against the base, with its added and removed lines.
    virtual const QList<DiffLine>& diff() const = 0;
    virtual int added() const = 0;
    virtual int removed() const = 0;
    virtual const QStringList& changedFiles() const = 0;
    // The worktree's folder; none before set-up and after deleting.
    virtual const std::optional<QString>& worktree() const = 0;
    // The pull request the mission opened, if any.
    virtual const std::optional<QString>& prURL() const = 0;
    // True while a commit or push runs.
    virtual bool busy() const = 0;
    // Whether the latest run was asked for a plan instead of changes, and the plan it brought back.
    virtual bool planning() const = 0;
    virtual const std::optional<QString>& plan() const = 0;
    // Messages waiting for the running agent, oldest first.
    virtual const QStringList& queued() const = 0;
    // The keys of the conversation comments handed to the mission.
    virtual const QStringList& sentComments() const = 0;
    // Whether this is the repository's mission for the Code view's questions.
    virtual bool codeSession() const = 0;
    // The snippets of answers posted as comments.
    virtual const QStringList& posted() const = 0;
    // The hits that held back the last publish; empty after one no secret held back.
    virtual const QList<SecretScan::Hit>& heldHits() const = 0;

    // ---- Reads: derived ----
    // Neither outside text nor a fork's code in it.
    virtual bool isTrusted() const = 0;
    // The prompt's first line that has text.
    virtual QString title() const = 0;
    // The agent's id, with its model's display name when one was chosen.
    virtual QString agentLabel() const = 0;
    // The status in words for headings ("Plan ready", "Up to date", "Pushed to #7").
    virtual QString statusTitle() const = 0;
    // Whether a follow-up may start now: at rest, with a worktree or a pull request.
    virtual bool canContinue() const = 0;
    // A plan-only run ended done with a plan to carry out.
    virtual bool planReady() const = 0;
    // What deleting the mission does, and what it would lose (none: nothing), for the confirmation.
    virtual QString deleteDetail() const = 0;
    virtual std::optional<QString> deleteWarning() const = 0;

    // Every change within one turn of the event loop, as one `changed(flags)`
    // after it: what views bind to.
    virtual ChangeCoalescer& changes() = 0;

    // ---- Verbs ----
    // A message to the running agent; refused, with an error line, for outside
    // text to an agent that runs commands without asking unless confirmed.
    virtual void send(const QString& text, bool outsideTextConfirmed = false) = 0;
    // Drops queued message `index`; nothing for an index not queued.
    virtual void unqueue(int index) = 0;
    // Stops the run: set-up is cancelled; a running agent's group gets SIGTERM,
    // and SIGKILL 4 seconds later while it still runs.
    virtual void stop(bool quitting = false) = 0;
    // Another run in the same worktree with `agent` and `model`; nothing while
    // a run is on (send or queue then). Never throws.
    virtual QCoro::Task<> followUp(
        QString text, Agent agent, std::optional<QString> model, bool planning, bool outsideTextConfirmed = false) = 0;
    // Has `agent` carry out the plan the last plan-only run brought back (the
    // edited plan when given); nothing without a plan. Never throws.
    virtual QCoro::Task<> runPlan(Agent agent, std::optional<QString> model, std::optional<QString> edited,
        bool outsideTextConfirmed = false) = 0;
    // Commits and pushes onto the target's or the mission's pull request after
    // the secret check; nothing while busy or running. Outcomes go to the log. Never throws.
    virtual QCoro::Task<> pushToPullRequest() = 0;
    // Commits, pushes under the same checks and opens a pull request; `prURL`
    // becomes its address. Never throws.
    virtual QCoro::Task<> openPullRequest() = 0;
    // Lets one held hit through from now on, logged; false when it is not held.
    virtual bool releaseHit(const SecretScan::Hit& hit) = 0;
    // Records an answer posted as a comment, by its snippet, once.
    virtual void addPosted(const QString& snippet) = 0;

Q_SIGNALS:
    void statusChanged();
    void planChanged();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MissionFace::Changes)
