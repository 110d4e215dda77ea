/*
 * One coroutine, run(), takes the snapshot, starts the agent and compares the clone afterwards,
 * while stop() may be called in between from outside. They share m_stopped, which run() reads
 * between its steps, and m_runOwner, whose deletion ends the agent. After each await run() first
 * checks that the object still exists and only then touches members. Results that depend on a stop
 * go through finished().
 */
#include "changes/review/agent_edit.h"

#include "agenthelp/agent_run.h"
#include "agenthelp/read_only_args.h"
#include "agenthelp/review_answer.h"
#include "workingcopy/git.h"

#include <variant>

AgentEdit::AgentEdit(Agent agent, QString folder, QString prompt, QObject* parent)
    : QObject(parent)
    , m_agent(std::move(agent))
    , m_folder(std::move(folder))
    , m_prompt(std::move(prompt))
{
}

// The run owner is our child: the agent's group ends with us.
AgentEdit::~AgentEdit() = default;

QString AgentEdit::timedOutText(const QString& agentName)
{
    return agentName + QStringLiteral(" took longer than 15 minutes.");
}

void AgentEdit::stop()
{
    // Set before the deletion, so that a run() resumed by it already sees the stop. With no agent
    // running the pointer is null and the deletion does nothing.
    m_stopped = true;
    delete m_runOwner.data();
}

AgentEdit::Outcome AgentEdit::finished(Outcome outcome, QStringList changed) const
{
    outcome.changed = std::move(changed);
    // A stop wins over whatever else the run came to, but the changed files stay in the outcome
    // for undo.
    if (m_stopped) {
        outcome.stopped = true;
        outcome.failure = QStringLiteral("Stopped.");
        outcome.answer.clear();
        outcome.cost = 0;
    }
    return outcome;
}

QCoro::Task<AgentEdit::Outcome> AgentEdit::run()
{
    QPointer<AgentEdit> self(this);
    const Agent agent = m_agent;
    const QString folder = m_folder;
    const std::optional<QStringList> args = editArgs(agent.id, m_prompt);
    if (!args)
        co_return Outcome{agent.name + QStringLiteral(" can't work on your changes from here.")};
    if (m_stopped)
        co_return finished({}, {});

    std::optional<Snapshot> snapshot;
    // Held until after the check of `self`, because finished() reads members.
    std::optional<QString> snapshotFailure;
    try {
        QCoro::Task<Snapshot> taking = Snapshot::take(folder);
        snapshot = co_await std::move(taking);
    } catch (const Git::Failure& failure) {
        snapshotFailure = failure.message();
    }
    if (!self)
        co_return Outcome{QStringLiteral("Stopped."), true};
    if (snapshotFailure)
        co_return finished(Outcome{snapshotFailure}, {});
    m_snapshot = snapshot;
    Q_EMIT snapshotTaken();
    // A slot on snapshotTaken() may have deleted this object.
    if (!self)
        co_return Outcome{QStringLiteral("Stopped."), true};

    Shell::Result result;
    // A stop during the snapshot or from a slot skips the agent; the comparison below still runs.
    if (!m_stopped) {
        m_runOwner = new QObject(this);
        QCoro::Task<Shell::Result> running =
            runAgent(QStringList{agent.id} + *args, folder, limitSeconds, m_runOwner.data());
        result = co_await std::move(running);
        if (!self)
            co_return Outcome{QStringLiteral("Stopped."), true};
        // From here a stop() finds no owner and only sets the flag.
        delete m_runOwner.data();
    }

    QCoro::Task<QStringList> comparing = snapshot->changedFiles(folder);
    QStringList changed = co_await std::move(comparing);
    if (!self)
        co_return Outcome{QStringLiteral("Stopped."), true, {}, 0, changed};
    // Tested before `result`, which is still default-made if the agent never started.
    if (m_stopped)
        co_return finished({}, changed);
    if (result.timedOut)
        co_return finished(Outcome{timedOutText(agent.name)}, changed);
    const std::variant<ReviewRunAnswer, ReviewRunFailure> read =
        readReviewRun(agent.id, agent.name, false, result.status, result.out, result.err);
    if (const auto* failure = std::get_if<ReviewRunFailure>(&read))
        co_return finished(Outcome{failure->message}, changed);
    const ReviewRunAnswer& answer = std::get<ReviewRunAnswer>(read);
    co_return finished(Outcome{std::nullopt, false, answer.text, answer.cost}, changed);
}
