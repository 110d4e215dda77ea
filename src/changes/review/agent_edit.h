#pragma once

#include "agents/agent.h"
#include "changes/review/snapshot.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// One run of an agent that edits the user's clone: the snapshot first, then
// the agent in its edit mode (editArgs) with the clone as its folder and a
// limit of 900 seconds, then the files that differ from the snapshot. The
// changed files are worked out however the run ended (failed, timed out or
// stopped), so whatever the agent did can always be undone. Nothing is
// committed. A fix and a question each run one.
//
// The agent's process is a child of this object: stop() and deleting the
// object end it and everything it started at once. GUI thread only; the
// object must outlive run().
class AgentEdit final : public QObject {
    Q_OBJECT
public:
    static constexpr int limitSeconds = 900;

    struct Outcome {
        std::optional<QString> failure; // one line for the user; none when the agent ended well
        bool stopped = false;
        QString answer; // the agent's text (from Claude Code's result envelope)
        double cost = 0; // US dollars the agent reported; 0 when none
        QStringList changed; // empty when no snapshot was taken
    };

    AgentEdit(Agent agent, QString folder, QString prompt, QObject* parent = nullptr);
    ~AgentEdit() override;

    const Agent& agent() const { return m_agent; }
    // Set once taken, before the agent starts.
    const std::optional<Snapshot>& snapshot() const { return m_snapshot; }

    // Runs once; never throws.
    QCoro::Task<Outcome> run();
    // Ends the agent's process group now; a run that has not started its
    // agent yet never starts it. run() then ends stopped, "Stopped.".
    void stop();
    bool stopped() const { return m_stopped; }

    // The failure text of an agent that ran past the limit.
    static QString timedOutText(const QString& agentName);

Q_SIGNALS:
    void snapshotTaken();

private:
    Outcome finished(Outcome outcome, QStringList changed) const;

    Agent m_agent;
    QString m_folder;
    QString m_prompt;
    std::optional<Snapshot> m_snapshot;
    QPointer<QObject> m_runOwner;
    bool m_stopped = false;
};
