#pragma once

#include "agents/agent.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class AgentEdit;
class Overlays;
class Snapshot;
class WorkingCopy;
struct GitStatus;

// One question or request about the uncommitted work of the user's clone,
// answered by the review agent inside the clone: it reads a diff of the work
// and may edit files (never commit, stage or run commands) after a snapshot,
// so that whatever it changed can be put back with undo(). The Changes
// screen's state keeps every question (ChangesScreenState::asks); the answer
// card shows the last.
//
// A question leaves `working` once: to `done`, or to `failed` with a line
// for the user ("Stopped." after stop()). The files the agent changed are
// recorded however the run ended, so a failed or stopped question that
// edited files can be undone too.
//
// GUI thread only.
class ChangesAsk final : public QObject {
    Q_OBJECT
public:
    enum class State { working, done, failed };
    struct Message {
        QString summary;
        QString body;
        friend bool operator==(const Message&, const Message&) = default;
    };
    // An answer with its commit message and next steps taken out.
    struct Reading {
        QString answer;
        QStringList next;
        std::optional<Message> message;
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    // The most diff text a question sends, in characters as the user sees
    // them (grapheme clusters).
    static constexpr qsizetype diffLimit = 80'000;

    ChangesAsk(QString question, Agent agent, QDateTime started, QObject* parent = nullptr);
    ~ChangesAsk() override;

    // The Changes view's ask. Without an `agent` that can edit files, shows
    // "Install Claude Code, Codex or Gemini CLI to ask about your changes."
    // and gives none; else starts a new question, a child of `owner`.
    // `file`: the file the person looks at, if any.
    static ChangesAsk* start(WorkingCopy& copy, const QString& question, const std::optional<QString>& file,
        const std::optional<Agent>& agent, Overlays& overlays, QObject* owner);

    QUuid id() const { return m_id; }
    const QString& question() const { return m_question; }
    const Agent& agent() const { return m_agent; }
    const QDateTime& started() const { return m_started; }
    State state() const { return m_state; }
    // The failure line of state `failed`; empty otherwise.
    const QString& failure() const { return m_failure; }
    const QString& answer() const { return m_answer; }
    const QStringList& next() const { return m_next; }
    const std::optional<Message>& message() const { return m_message; }
    const QStringList& changed() const { return m_changed; }
    double cost() const { return m_cost; }
    bool undone() const { return m_undone; }
    // The clone as it was before the agent ran; none until taken.
    std::optional<Snapshot> snapshot() const;

    // Stops a working question at once: its agent's process group ends (it
    // can't write on into the clone) and the state is failed "Stopped."; the
    // answer the run would have brought is dropped.
    void stop();

    // Puts the changed files back (busy word "undoing"); nothing without a
    // snapshot or changed files, or once undone. Throws Git::Failure. Gives
    // the folder of the edited versions when they could not reach the Trash.
    QCoro::Task<std::optional<QString>> undo(WorkingCopy& copy);

    // The diff the agent reads: the work against HEAD (the index before the
    // first commit), then the untracked text files, cut at diffLimit.
    static QCoro::Task<QString> collectDiff(QString folder, GitStatus status);
    static QString prompt(const QString& question, const QString& fullName, const QString& branchLabel,
        const GitStatus& status, const std::optional<QString>& file, const QString& diff);
    // Takes the "commit:" and "body:" lines and the next steps out of an answer.
    static Reading parseCommitSuggestion(const QString& text);

Q_SIGNALS:
    void stateChanged();
    void answerChanged();
    void changedChanged();
    void undoneChanged();

private:
    QCoro::Task<> run(QPointer<WorkingCopy> copy, std::optional<QString> file);
    QCoro::Task<std::optional<QString>> undoIn(QPointer<WorkingCopy> copy);
    void setState(State state, const QString& failure = {});
    void setChanged(const QStringList& changed);

    QUuid m_id = QUuid::createUuid();
    QString m_question;
    Agent m_agent;
    QDateTime m_started;
    State m_state = State::working;
    QString m_failure;
    QString m_answer;
    QStringList m_next;
    std::optional<Message> m_message;
    QStringList m_changed;
    double m_cost = 0;
    bool m_undone = false;
    bool m_stopped = false;
    QPointer<AgentEdit> m_edit;
};
