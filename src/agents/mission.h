#pragma once

#include "agents/agent.h"
#include "agents/mission_face.h"
#include "core/change_coalescer.h"
#include "core/property.h"
#include "agents/agent_stream_decoder.h"
#include "agents/mission_line.h"
#include "agents/mission_target.h"
#include "agents/secret_scan.h"
#include "github/diff_line.h"
#include "github/gh_repo.h"
#include "process/child_process.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

struct MissionRecord;
struct MissionSnapshot;
class Cancellation; // core/cancellation.h
class ModelClock; // model/model_clock.h

// One request to a coding agent about one repository, carried out in a git
// worktree of its own: its brief, the runs of its agent, their log, diff and
// cost, and what became of the result. The engine behind MissionFace, the
// part views and the composer see; its owner, MissionList and the engine's
// own stages use the rest.
//
// Lives on the GUI thread; every observable property has a getter, a setter
// that emits its change signal only when the value changed, and that signal.
// The mission owns its agent process while it runs. MissionList owns the
// list of missions.
class Mission final : public MissionFace {
    Q_OBJECT
public:
    struct Options {
        QString prompt;
        Agent agent;
        std::optional<QString> model;
        GHRepo repo;
        std::optional<qint64> issue;
        QString slug;
        QString branch;
        std::optional<MissionTarget> target;
        std::optional<QString> untrusted;
        bool planning = false;
        bool codeSession = false; // the repository's mission for the Code view's questions
        ModelClock* clock = nullptr; // the time of log lines, start and end; the system's when null
    };

    explicit Mission(Options options, QObject* parent = nullptr);
    ~Mission() override;

    // Constant
    QUuid id() const override { return m_id; }
    const QString& prompt() const override { return m_prompt; }
    const GHRepo& repo() const override { return m_repo; }
    std::optional<qint64> issue() const override { return m_issue; }
    const QString& slug() const { return m_slug; }
    const QString& branch() const override { return m_branch; }
    const std::optional<MissionTarget>& target() const override { return m_target; }

    // Observed; written only by the engine itself
    const Agent& agent() const override { return m_agent; }
    const std::optional<QString>& model() const override { return m_model; }
    const QStringList& followUps() const override { return m_followUps; }
    const std::optional<QString>& sessionID() const { return m_sessionID; }
    const std::optional<QString>& sessionAgent() const { return m_sessionAgent; }
    bool uncommitted() const override { return m_uncommitted; }
    const std::optional<QString>& untrusted() const override { return m_untrusted; }
    double cost() const override { return m_cost; }
    const Status& status() const override { return m_status; }
    const QDateTime& startedAt() const override { return m_startedAt; }
    const std::optional<QDateTime>& endedAt() const override { return m_endedAt; }
    const QList<Line>& log() const override { return m_log; }
    const QList<DiffLine>& diff() const override { return m_diff; }
    int added() const override { return m_added; }
    int removed() const override { return m_removed; }
    const QStringList& changedFiles() const override { return m_changedFiles; }
    // Why the last reading of the changes at a run's end failed or missed
    // some (worktreeDiff's problem); none when it read everything.
    const std::optional<QString>& diffProblem() const { return m_diffProblem; }
    const std::optional<QString>& checkout() const { return m_checkout; }
    const std::optional<QString>& worktree() const override { return m_worktree; }
    const std::optional<QString>& prURL() const override { return m_prURL; }
    bool busy() const override { return m_busy; }
    // The agent of the run that is on, until its run has closed.
    ChildProcess* process() const { return m_process; }
    bool cancelled() const { return m_cancelled; }
    bool planning() const override { return m_planning; }
    const std::optional<QString>& plan() const override { return m_plan; }
    const QStringList& queued() const override { return m_queued; }
    bool idle() const { return m_idle; }
    const QStringList& sentComments() const override { return m_sentComments; }
    bool codeSession() const override { return m_codeSession; }
    const QStringList& posted() const override { return m_posted; }
    bool sendQueueOnStop() const { return m_sendQueueOnStop; }

    void addLine(const QString& text, Line::Kind kind, const std::optional<QString>& plain = std::nullopt);
    void fail(const QString& message);

    // Derived
    bool isTrusted() const override;
    QString title() const override;
    QString agentLabel() const override;
    QString statusTitle() const override;
    bool canContinue() const override;
    bool planReady() const override;
    QString baseBranch() const;
    QString fetchRefspec() const;

    ChangeCoalescer& changes() override { return m_changes; }

Q_SIGNALS:
    void sessionIDChanged();
    void uncommittedChanged();
    void costChanged();
    void logChanged();
    void addedChanged();
    void changedFilesChanged();
    void prURLChanged();
    void busyChanged();
    void postedChanged();

    // Something the missions file keeps changed: after every write of status,
    // sentComments and posted (also of an equal value) and after every addLine.
    void changed();
    // A run ended done or failed, once the follow-ups and the queue that
    // waited for it were seen to.
    void runEnded();
    // The mission left preparing or running, however it came to rest:
    // done, failed (also in its set-up) or stopped.
    void settled();

public:
    // Whether the engine refuses to run: text written by other people
    // (`untrusted`) never reaches an agent that runs commands without asking
    // (by nature or through the user's extra arguments:
    // runsCommandsWithoutAsking), unless the user explicitly confirmed it for
    // this very call. A refusal logs why as an error line (the agent's name,
    // then " runs commands without asking"). Defined with the steering
    // (mission_steering.cpp).
    bool refusesOutsideText(bool confirmed);

    // --- Start and worktree set-up (mission_start.cpp) ---
    // The whole first run of a new mission: waits at the repository's RepoGate,
    // makes the worktree, lets the gate go, then builds the prompt and
    // launches. Never throws: failures end in fail(); a mission stopped during
    // set-up ends as the stop left it; refused outside text fails it at once.
    QCoro::Task<> start(bool outsideTextConfirmed = false);
    // Makes the clone known (found or cloned), fetches the base (a fork's pull
    // request head) and adds the worktree on the mission's branch; returns its
    // path. Throws GitHubError with the message the mission shows, or a
    // std::system_error when a folder cannot be made.
    QCoro::Task<QString> prepareWorktree();
    // The worktree only, no agent; ends done, or failed.
    QCoro::Task<> prepareIdle();
    // The paragraph asking for a plan instead of changes, appended to a prompt.
    static QString planOnlyRequest();

private:
    // Set-ups started so far (first run and follow-ups). A set-up that a stop
    // cancelled, or that a newer one replaced, ends without launching.
    quint64 m_setupRun = 0;
    bool setupSuperseded(quint64 run) const;
    // Set-up number `run` under the repository's gate: makes the worktree (or
    // makes sure of it again, for a follow-up), fails the mission with the
    // set-up's error unless it was stopped, and lets the gate go. Gives the
    // worktree only while this set-up is still the mission's and not stopped.
    QCoro::Task<std::optional<QString>> setUpWorktree(quint64 run, bool remake);
    // Whether a run launched now gets allowed commands: trusted, and the agent
    // takes them, and the repository has some.
    bool hasCommandRights() const;

public:
    // --- Brief and launch (mission_launch.cpp) ---
    QString brief() const;
    QStringList limitArgs() const;
    // Starts the agent in the worktree and owns the run from then on: output
    // goes to handleOutputLines/handleErrorOutput, and once the agent exited
    // and both pipes were read to their end, processEnded closes the run.
    // Never throws. Refused outside text, a missing program, a fork's code the
    // agent must not see, or a failed start end the mission failed, with no
    // process left running. `outsideTextConfirmed` is the user's confirmation,
    // for this launch only, that outside text may reach an agent that runs
    // commands without asking. The run starts with fresh working state, and
    // records whether it was given allowed commands.
    QCoro::Task<> launch(QString worktree, QString prompt, QStringList extraArgs, bool outsideTextConfirmed = false);
    // What the agent needs for this mission's code: an empty list when the code
    // is the repository's own or the agent needs nothing on a fork's code;
    // nothing when the agent must not run on a fork's code at all.
    std::optional<QStringList> foreignCodeArgs() const;
    // The agent's whole argument list for one run: base or plan arguments for
    // the prompt, extraArgs, the model flag, the user's extra arguments (all
    // left out, with a log line saying why, when one is a flag set here), then
    // foreignCodeArgs.
    QStringList agentArguments(const QString& prompt, const QStringList& extraArgs, const QStringList& foreignCodeArgs);
    // Closes the run once the agent exited and its output was read to the end:
    // the exit code, or the signal number when it crashed. Defined with the run
    // end (mission_end.cpp); launch calls it once per started run.
    void processEnded(int exitStatus, bool crashed);

private:
    // The run's end: outcome, diff, closing line, then the follow-ups that
    // waited for it, the queue, or runEnded.
    QCoro::Task<> closeRun(int exitStatus, bool crashed);

public:
    // --- Agent output (mission_output.cpp) ---
    // One line of the agent's standard output, decoded and applied: its log
    // lines, what it said, cost and plan, and the input closed once every
    // message was read.
    void handleOutputLine(QByteArrayView line);
    // Complete lines of the agent's standard output, in order, each through
    // handleOutputLine; stops when a line's handling destroyed the mission.
    void handleOutputLines(const QByteArrayList& lines);
    // One chunk of standard error: trimmed, one error line when anything is left.
    void handleErrorOutput(const QByteArray& chunk);

    // --- Run end (mission_end.cpp) ---
    // Reads diff, changedFiles and uncommitted from the worktree (nothing
    // without one). What git could not read is logged as an error line and
    // kept in diffProblem; with nothing read at all the diff stays as it was.
    QCoro::Task<> loadDiff();

    // --- Steering (mission_steering.cpp) ---
    void send(const QString& text, bool outsideTextConfirmed = false) override;
    void sendQuoted(const QString& text, const QString& label, bool outsideTextConfirmed = false);
    void queue(const QString& text, bool outsideTextConfirmed = false);
    void unqueue(int index) override;
    void sendQueued();
    // Stops the run: a mission still preparing is cancelled; a running
    // agent's process group gets SIGTERM, and SIGKILL 4 seconds later while
    // it still runs. `quitting` is quitAll({this}).
    void stop(bool quitting = false) override;
    // The application is quitting. Every mission stops as stop() does, but
    // every running agent's process group gets SIGTERM first, all of them;
    // then one grace of 0.3 s, shared by all, passes (the calling thread
    // blocks, the event loop does not run) and the groups still running get
    // SIGKILL. Quitting with any number of stubborn agents takes one grace.
    static void quitAll(const QList<Mission*>& missions);
    // Another run in the same worktree, with `agent` and `model`. Does nothing
    // while a run is on (callers send or queue then). Asked for while a
    // stopped agent is still exiting, it is kept and starts once that run has
    // closed, ahead of the run's queue.
    QCoro::Task<> followUp(QString text, Agent agent, std::optional<QString> model, bool planning,
        bool outsideTextConfirmed = false) override;
    // The follow-up that has `agent` carry out the plan the last plan-only run
    // brought back: the edited plan when the person changed it; else the bare
    // go-ahead when `agent` continues the mission's session (it has the plan
    // in its context); else the plan itself. None without a plan.
    std::optional<QString> goAheadText(const Agent& agent, const std::optional<QString>& edited) const;
    // Sends goAheadText as an ordinary (not plan-only) follow-up; nothing
    // without a plan.
    QCoro::Task<> runPlan(Agent agent, std::optional<QString> model, std::optional<QString> edited,
        bool outsideTextConfirmed = false) override;
    // Makes sure the worktree exists again before a follow-up: on the mission's
    // branch while the clone has it, else on the branch fetched again, else
    // (with an error line) from the mission's starting point. Returns its path;
    // throws with a description for the user when it cannot.
    QCoro::Task<QString> restoreWorktree();
    // The recap a run without the earlier session gets: changed files, every
    // earlier ask (the prompt, then earlierFollowUps), the log's last lines, then text.
    QString resumeBrief(const QStringList& earlierFollowUps, const QString& text) const;

private:
    // Appends to the queue; a confirmation of outside text given for any queued
    // message goes with the whole queue when it is sent.
    void enqueue(const QString& text, bool outsideTextConfirmed);
    // The first part of stop(): cancels a preparing mission, or marks the run
    // stopped and sends SIGTERM to its agent's group. Gives the agent's
    // process when it signalled one.
    ChildProcess* terminate();
    bool m_queueConfirmed = false;
    // A follow-up asked for while a stopped agent was still exiting.
    struct WaitingFollowUp {
        QString text;
        Agent agent;
        std::optional<QString> model;
        bool planning = false;
        bool outsideTextConfirmed = false;
    };
    QList<WaitingFollowUp> m_waitingFollowUps;
    // Once the stopped agent's run has closed: the first waiting follow-up
    // starts its run, and the texts of the later ones are sent to that run.
    void startWaitingFollowUps();

public:
    // --- Standard-input messages (mission_input.cpp) ---
    bool writeUserMessage(const QString& text);
    void closeInput();

    // --- Live diff (mission_live_diff.cpp) ---
    // The pause after a live-diff refresh that took `refresh`: ten times as
    // long, at least 2 and at most 60 seconds, so the refreshes take about a
    // tenth of the time. Pure.
    static std::chrono::milliseconds liveDiffPause(std::chrono::nanoseconds refresh);
    // Waits for the given time between two refreshes; followDiff's own waits on
    // a monotonic timer and ends early when the loop is cancelled.
    using LiveDiffPause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    // Keeps diff, added, removed and changedFiles following the agent's edits
    // while the mission is preparing or running: a refresh, then a pause
    // (liveDiffPause of the refresh's duration), again and again. Returns when
    // `cancel` fires, when the mission is destroyed, or at the first turn that
    // finds the run over (the run's end loads the final diff itself). GUI thread.
    QCoro::Task<> followDiff(Cancellation cancel, LiveDiffPause pause = {});
    // One refresh from worktreeDiff against baseBranch(), parsed off the GUI
    // thread. Does nothing without a running agent process or a worktree. The
    // result is dropped when the run it started in is over or replaced by the
    // time it is ready, or when `cancel` fired; an unchanged diff sets nothing.
    QCoro::Task<> refreshLiveDiff(Cancellation cancel);

    // --- Deleting (mission_delete.cpp) ---
    // What deleting the mission does, for the confirmation.
    QString deleteDetail() const override;
    // What deleting would lose, or none when nothing would be lost.
    std::optional<QString> deleteWarning() const override;
    // Stops the agent (ordinary form, not awaited) and removes the worktree
    // and, unless the work went into a pull request, the mission's branch from
    // the clone; the clone's record of the worktree is pruned and `worktree`
    // cleared. Uncommitted work (changed and new files, not ignored ones) is
    // first copied to the Trash; when that copy cannot be made, the worktree and
    // branch are kept as they are, and why is logged as an error line and
    // given back, so that the caller keeps the mission for another try; none
    // otherwise. The folder itself is deleted only when it is under the data
    // folder's "missions" or a linked worktree of the clone. Without a
    // checkout or worktree only the agent is stopped. Never throws; other
    // failures on the way are ignored.
    QCoro::Task<std::optional<QString>> remove();

    // --- Commit, push and pull request (mission_publish.cpp) ---
    // The changed files of the last diff whose names do not look like secrets:
    // a figure to show, not what gets committed.
    int committableFileCount() const;
    // What a publish would send: the worktree's HEAD, resolved once, and the
    // commit to push (HEAD itself when there was nothing to commit).
    struct Outgoing {
        QString head;
        QString commit;
        QString subject; // of the commit made for the push; empty when none was
    };
    // Stages everything in folder (a worktree) with git, untracked files
    // included whatever the user's settings, leaves out every staged file whose
    // name says it holds a secret, and makes a commit of the rest on top of HEAD
    // with the latest follow-up's (else the title's) first line as subject. The
    // commit is on no branch yet: publishing moves HEAD's branch to it once it
    // was checked. None to stop; why is in the log. Never throws.
    QCoro::Task<std::optional<Outgoing>> commit(QString folder);
    // Commits and pushes exactly that commit onto the target pull request's
    // branch, or onto the mission's own branch once it opened a pull request;
    // then `published`. Every commit the push would send since the starting
    // point (messages included) is read first, and anything that looks like a
    // secret holds everything back: nothing is committed or pushed, and
    // heldHits lists why. Refused, with a log line, while the agent runs. Does
    // nothing without a target or a pull request, without a worktree or changed
    // files, or while busy. Outcomes go to the log; `busy` is true while it
    // runs. Never throws.
    QCoro::Task<> pushToPullRequest() override;
    // Commits, pushes onto the mission's branch of origin under the same checks
    // (the pull request's title and body are read too) and opens a pull request
    // against the default branch with `gh pr create`; `prURL` becomes the
    // address gh printed. Does nothing without a worktree or changed files, or
    // while busy. Never throws.
    QCoro::Task<> openPullRequest() override;
    // Records an answer posted as a comment, by its snippet, once.
    void addPosted(const QString& snippet) override;
    // The hits that held back the last publish, for the person to see and
    // release one by one; empty after a publish that no secret held back.
    const QList<SecretScan::Hit>& heldHits() const override { return m_heldHits; }
    // The person's release of one held hit, exactly as heldHits lists it: from
    // now on this mission lets that secret through at that place (whichever
    // commit brings it), and no other. Logged. False, and nothing changes, when
    // the hit is not held.
    bool releaseHit(const SecretScan::Hit& hit) override;
    // Plain state: what the person released for this mission, oldest first.
    const QList<SecretScan::Hit>& releasedHits() const { return m_releasedHits; }

    // The stored form (mission_record.h), and a mission made back from it.
    MissionRecord record() const;
    // What record() is made of, cheap to take on the GUI thread: see MissionSnapshot.
    MissionSnapshot snapshot() const;
    static Mission* restore(const MissionRecord& record, const Agent& agent, const GHRepo& repo,
        QObject* parent = nullptr, ModelClock* clock = nullptr);

    // Marks the mission as carrying text written by other people (`label`),
    // unless it carries some already.
    void markUntrusted(const QString& label);
    // Remembers that the conversation comment with this key was handed to
    // the mission, once.
    void recordSentComment(const QString& key);

private:
    Mission(QUuid id, Options options, QObject* parent);
    // Tests set up a state the verbs cannot reach quickly through their own
    // friend (tests/support/mission_access.h).
    friend struct MissionAccess;
    // The engine's helpers for publishing (mission_publish.cpp).
    struct Publishing;

    // The setters of the observed properties: the engine's own.
    void setAgent(const Agent& agent);
    void setModel(const std::optional<QString>& model);
    void setFollowUps(const QStringList& followUps);
    void setSessionID(const std::optional<QString>& sessionID); // a new session resets reportedCost
    void setSessionAgent(const std::optional<QString>& agentId);
    void setUncommitted(bool uncommitted);
    void setUntrusted(const std::optional<QString>& untrusted);
    void setCost(double cost);
    void setStatus(const Status& status); // emits changed even when equal
    void setStartedAt(const QDateTime& at);
    void setEndedAt(const std::optional<QDateTime>& at);
    void setLog(const QList<Line>& log); // publishes on every write, emits no changed
    void setDiff(const QList<DiffLine>& diff); // recounts added and removed
    void setChangedFiles(const QStringList& files);
    void setDiffProblem(const std::optional<QString>& problem);
    void setCheckout(const std::optional<QString>& path);
    void setWorktree(const std::optional<QString>& path);
    void setPrURL(const std::optional<QString>& url);
    void setBusy(bool busy);
    void setProcess(ChildProcess* process);
    void setCancelled(bool cancelled);
    void setPlanning(bool planning);
    void setPlan(const std::optional<QString>& plan);
    void setQueued(const QStringList& queued);
    void setIdle(bool idle);
    void setSentComments(const QStringList& keys); // emits changed even when equal
    void setCodeSession(bool codeSession);
    void setPosted(const QStringList& keys); // emits changed even when equal
    void setSendQueueOnStop(bool send);
    void setHeldHits(const QList<SecretScan::Hit>& hits);

    // Working state of the agent run launched last, what its output stream
    // told included; nothing redraws from it. Every launch starts with a fresh one.
    struct Run : AgentStreamState {
        QPointer<ChildProcess> input; // the agent whose standard input is still open
        int sent = 0; // messages written to standard input
        std::optional<QString> planFile;
        QStringList said;
        // Whether the run was given allowed commands; quoted text waits for a
        // later run while such a run is on.
        bool hasCommandRights = false;
    };
    Run m_run;
    // The session's total cost as the agent last reported it: the session's,
    // not a run's, since a follow-up continuing the session reports the total
    // again. A new session starts it at 0.
    double m_reportedCost = 0;

    template <class T>
    void assign(T& member, const T& value, void (Mission::*signal)(), Change part)
    {
        assignProperty(this, member, value, signal, m_changes, part);
    }
    template <class T>
    void assign(T& member, const T& value, Change part)
    {
        assignProperty(member, value, m_changes, part);
    }
    ChangeCoalescer m_changes;
    bool isForkTarget() const;

    QUuid m_id;
    ModelClock& m_clock;
    QString m_prompt;
    Agent m_agent;
    std::optional<QString> m_model;
    GHRepo m_repo;
    std::optional<qint64> m_issue;
    QStringList m_followUps;
    std::optional<QString> m_sessionID;
    std::optional<QString> m_sessionAgent;
    bool m_uncommitted = false;
    std::optional<QString> m_untrusted;
    double m_cost = 0;
    QString m_slug;
    QString m_branch;
    Status m_status;
    QDateTime m_startedAt;
    std::optional<QDateTime> m_endedAt;
    QList<Line> m_log;
    QList<DiffLine> m_diff;
    int m_added = 0;
    int m_removed = 0;
    QStringList m_changedFiles;
    std::optional<QString> m_diffProblem;
    std::optional<QString> m_checkout;
    std::optional<QString> m_worktree;
    std::optional<QString> m_prURL;
    bool m_busy = false;
    std::optional<MissionTarget> m_target;
    QPointer<ChildProcess> m_process;
    bool m_cancelled = false;
    bool m_planning = false;
    std::optional<QString> m_plan;
    QStringList m_queued;
    bool m_idle = false;
    QStringList m_sentComments;
    bool m_codeSession = false;
    QStringList m_posted;
    bool m_sendQueueOnStop = false;
    QList<SecretScan::Hit> m_heldHits;
    QList<SecretScan::Hit> m_releasedHits;
};
