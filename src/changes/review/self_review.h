#pragma once

#include "agents/agent.h"
#include "changes/review/snapshot.h"
#include "core/change_coalescer.h"
#include "core/task_slot.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AgentEdit;
class ChildProcess;
class ModelClock;
class Overlays;
class WorkingCopy;

// One read-only review, by a coding agent, of the work in the user's clone
// that is not yet committed or not yet pushed. It belongs to the clone's
// Changes screen's state (ChangesScreenState::review) and carries the review through its
// states, what the agent answered, the person's choices about the findings
// and what the review and its fixes cost. The agent reads a copy of the diff
// in a private temporary folder, never the clone.
//
// GUI thread only. One task at a time runs in `task()`; replacing a review is
// the screen state's job (ChangesScreenState::startReview).
class SelfReview : public QObject {
    Q_OBJECT
public:
    // Where the review stands; `failed` and `fixed` carry their payload.
    struct State {
        enum class Kind { reading, reviewing, done, fixing, fixed, failed };
        Kind kind = Kind::reading;
        QStringList files; // fixed: the paths the fix changed, sorted
        QString text; // failed: shown unchanged

        static State of(Kind kind) { return State{kind, {}, {}}; }
        static State fixedFiles(QStringList files) { return State{Kind::fixed, std::move(files), {}}; }
        static State failed(QString text) { return State{Kind::failed, {}, std::move(text)}; }
        bool is(Kind other) const { return kind == other; }
        friend bool operator==(const State&, const State&) = default;
    };

    struct Finding {
        int id = 0; // position among the answer's accepted findings
        QString path; // relative to the clone's root
        int line = 0; // in the new version of the file; 0 for the whole file
        QString body;
        QString title;
        QString plain; // for someone who doesn't read code

        // The title, else the body's first sentence without its final stop.
        QString headline() const;
        friend bool operator==(const Finding&, const Finding&) = default;
    };

    struct FileNote {
        QString summary;
        QMap<int, QString> parts; // first changed line of a hunk → what that part does
        friend bool operator==(const FileNote&, const FileNote&) = default;
    };

    struct Message {
        QString summary;
        QString body;
        friend bool operator==(const Message&, const Message&) = default;
    };

    struct Result {
        QString summary;
        QList<Finding> findings;
        QMap<QString, FileNote> files;
        std::optional<Message> message;
        double cost = 0;
        friend bool operator==(const Result&, const Result&) = default;
    };

    // The largest diff a review accepts, in characters as the reader counts them.
    static constexpr qsizetype diffLimit = 150'000;
    // Between SIGTERM and SIGKILL when a review's agent is stopped.
    static constexpr qint64 killGraceMs = 4'000;

    enum class Change : ChangeCoalescer::Flags {
        state = 1 << 0,
        scope = 1 << 1,
        answer = 1 << 2, // summary, findings, files, message, finished
        choices = 1 << 3, // ignored, picked, sentToFix
        cost = 1 << 4,
        fix = 1 << 5, // fixSnapshot, fixChanged
    };

    // A new review in `reading`, started now; `clock` must outlive it.
    SelfReview(Agent agent, ModelClock& clock, QObject* parent = nullptr);
    ~SelfReview() override;

    const Agent& agent() const { return m_agent; }
    const QString& scope() const { return m_scope; }
    const State& state() const { return m_state; }
    const QString& summary() const { return m_summary; }
    const QList<Finding>& findings() const { return m_findings; }
    const QMap<QString, FileNote>& files() const { return m_files; }
    const std::optional<Message>& message() const { return m_message; }
    const QSet<int>& ignored() const { return m_ignored; }
    double cost() const { return m_cost; }
    const QDateTime& started() const { return m_started; }
    const std::optional<QDateTime>& finished() const { return m_finished; }
    const QSet<int>& picked() const { return m_picked; }
    const QSet<int>& sentToFix() const { return m_sentToFix; }

    // One `changed` per turn of the event loop with the parts that changed.
    ChangeCoalescer& changes() { return m_changes; }
    // The running review or fix; a fix runs its work here too.
    TaskSlot& task() { return m_task; }

    void setState(const State& state);
    void setCost(double cost);
    void setPicked(const QSet<int>& ids);
    void setSentToFix(const QSet<int>& ids);
    void ignore(int id);
    void unignore(int id);
    // Adds or removes one finding from the next fix.
    void pick(int id, bool on);

    // reading, reviewing or fixing.
    bool isWorking() const;
    // The findings not ignored, in the answer's order.
    QList<Finding> shownFindings() const;
    // Only when done: the findings of `path` on a line of their own (ignored
    // ones too), by line, each group in the answer's order.
    QMap<int, QList<Finding>> findingsByLine(const QString& path) const;

    // Starts the review of `copy`'s changes (which must outlive the task) and
    // returns at once: reading, the diff and its checks, reviewing, the
    // agent's run, then done with the answer (messageProposed when it holds a
    // commit message), or failed with one line.
    void start(WorkingCopy& copy);
    // Ends the running task and the agent's whole process group (SIGTERM,
    // then SIGKILL after the grace), keeps what the agent reported spending
    // until then, and leaves the review failed with "Stopped.". Nothing the
    // run reports later is taken. Does nothing unless the review works.
    void stop();
    // The agent process of the running task, for stop to end; the task's run
    // hands it over as soon as it runs.
    void setProcess(ChildProcess* process);
    // Deletes the review once no agent process of it is left (at once when
    // none runs), so that a stopped agent gets its grace before the group
    // is killed.
    void deleteWhenIdle();

    // Sends the picked findings (in the answer's order) back to the agent,
    // which edits the clone after a snapshot: fixing, then fixed with the
    // changed files and a toast, or failed. The snapshot and the changed
    // files are kept however the run ended, so the fix can be undone. Does
    // nothing without picked findings or an agent that can edit.
    void fix(WorkingCopy& copy, Overlays& overlays);
    // The fix of one finding alone: it becomes the only one picked.
    void fixOne(int id, WorkingCopy& copy, Overlays& overlays);
    // A fix that changed files (fixed, or failed after the agent ran) can be
    // put back.
    bool canUndoFix() const;
    // Puts the fixed files back as they were, their fixed versions sent to
    // the Trash; the review is done again. A failure is a toast and leaves
    // everything as it was, so the undo can be tried again.
    void undoFix(WorkingCopy& copy, Overlays& overlays);
    // The files the last fix changed, also when it failed; empty after an undo.
    const QStringList& fixChanged() const { return m_fixChanged; }
    // The clone before the last fix; none before a fix and after an undo.
    const std::optional<Snapshot>& fixSnapshot() const { return m_fixSnapshot; }

    // The text that refuses a diff before any agent runs, or none when it
    // may be reviewed: nothing to review, or too big.
    static std::optional<QString> diffProblem(const QString& text, const QString& branchLabel, const QString& against);

    // What the review pane says of the last review's age, given the span in seconds.
    static QString ageText(double seconds);
    // The files' last path components: "a, b, c", or "a, b and 2 more" from four on.
    static QString fileList(const QStringList& paths);

Q_SIGNALS:
    // The answer brought a commit message (message()), for the commit box.
    void messageProposed();

private:
    void note(Change change);
    QCoro::Task<> review(WorkingCopy* copy, Cancellation cancelled);
    void apply(const Result& result);
    QCoro::Task<> runFix(QPointer<WorkingCopy> copy, QPointer<Overlays> overlays, QString prompt);
    // How a fix's agent run ended, once it ran.
    struct FixRun;
    QCoro::Task<> runEdit(QString folder, QString prompt, std::shared_ptr<FixRun> run);
    QCoro::Task<> undoing(QPointer<WorkingCopy> copy, QPointer<Overlays> overlays);

    Agent m_agent;
    ModelClock& m_clock;
    QString m_scope;
    State m_state;
    QString m_summary;
    QList<Finding> m_findings;
    QMap<QString, FileNote> m_files;
    std::optional<Message> m_message;
    QSet<int> m_ignored;
    double m_cost = 0;
    QDateTime m_started;
    std::optional<QDateTime> m_finished;
    QSet<int> m_picked;
    QSet<int> m_sentToFix;
    QPointer<ChildProcess> m_process;
    QPointer<AgentEdit> m_edit;
    std::optional<Snapshot> m_fixSnapshot;
    QStringList m_fixChanged;
    ChangeCoalescer m_changes;
    TaskSlot m_task;
};
