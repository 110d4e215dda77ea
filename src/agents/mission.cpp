/*
 * Holds the state of one agent's task, from its prompt and repository to its log, diff, plan and
 * pull request, and derives from it the texts and git names shown or used elsewhere. Changes go
 * through the setters, which note what kind of thing changed in m_changes or hand that kind to
 * assign(), and some also emit signals of their own. setStatus() is the hub: it alone emits
 * settled(), when work stops being active. The methods at the end only read this state, so their
 * answers follow the setters at once.
 */
#include "agents/mission.h"
#include "model/model_clock.h"

#include "agents/model_names.h"

QString MissionFace::Status::word() const
{
    switch (kind) {
    case Kind::failed:
        return QStringLiteral("failed");
    case Kind::preparing:
        return QStringLiteral("preparing");
    case Kind::running:
        return QStringLiteral("running");
    case Kind::done:
        return QStringLiteral("done");
    case Kind::stopped:
        return QStringLiteral("stopped");
    case Kind::published:
        return QStringLiteral("published");
    }
    return {};
}

Mission::Mission(Options options, QObject* parent)
    : Mission(QUuid::createUuid(), std::move(options), parent)
{
}

// m_startedAt is read from m_clock, so m_clock has to be declared before it in the class: members
// are initialised in the order of their declaration, not of this list.
Mission::Mission(QUuid id, Options options, QObject* parent)
    : MissionFace(parent)
    , m_id(id)
    , m_clock(options.clock ? *options.clock : ModelClock::system())
    , m_prompt(std::move(options.prompt))
    , m_agent(std::move(options.agent))
    , m_model(std::move(options.model))
    , m_repo(std::move(options.repo))
    , m_issue(options.issue)
    , m_untrusted(std::move(options.untrusted))
    , m_slug(std::move(options.slug))
    , m_branch(std::move(options.branch))
    , m_startedAt(m_clock.now())
    , m_target(std::move(options.target))
    , m_planning(options.planning)
    , m_codeSession(options.codeSession)
{
}

Mission::~Mission() = default;

void Mission::setAgent(const Agent& agent)
{
    // Agents are compared by id alone, so one with the same id and other details is not taken
    // over.
    if (m_agent.id == agent.id)
        return;
    m_agent = agent;
    m_changes.note(Change::agent);
}

void Mission::setModel(const std::optional<QString>& model) { assign(m_model, model, Change::agent); }
void Mission::setFollowUps(const QStringList& f) { assign(m_followUps, f, Change::followUps); }

void Mission::setSessionID(const std::optional<QString>& sessionID)
{
    if (m_sessionID == sessionID)
        return;
    m_sessionID = sessionID;
    // The reported cost starts again at zero with a new session, while m_cost stays. It is reset
    // before the signal, so a slot sees the new ID and the zero together.
    m_reportedCost = 0;
    Q_EMIT sessionIDChanged();
    m_changes.note(Change::session);
}

void Mission::setSessionAgent(const std::optional<QString>& a) { assign(m_sessionAgent, a, Change::session); }
void Mission::setUncommitted(bool u) { assign(m_uncommitted, u, &Mission::uncommittedChanged, Change::uncommitted); }
void Mission::setUntrusted(const std::optional<QString>& u) { assign(m_untrusted, u, Change::untrusted); }
void Mission::markUntrusted(const QString& label)
{
    // The first label stays; a later call doesn't replace it.
    if (!m_untrusted)
        setUntrusted(label);
}

void Mission::recordSentComment(const QString& key)
{
    // Each key is kept once, in the order of sending.
    if (!m_sentComments.contains(key))
        setSentComments(m_sentComments + QStringList{key});
}

void Mission::setCost(double cost) { assign(m_cost, cost, &Mission::costChanged, Change::cost); }

void Mission::setStatus(const Status& status)
{
    // Preparing and running count as active. Running to done emits settled(), while preparing to
    // running and done to published don't.
    const auto active = [](const Status& of) { return of.is(Status::Kind::preparing) || of.is(Status::Kind::running); };
    const bool wasActive = active(m_status);
    assign(m_status, status, &Mission::statusChanged, Change::status);
    Q_EMIT changed();
    // The status is read again here, after the signals: if a slot has made the mission active
    // again, settled() isn't emitted.
    if (wasActive && !active(m_status))
        Q_EMIT settled();
}

void Mission::setStartedAt(const QDateTime& at) { assign(m_startedAt, at, Change::times); }
void Mission::setEndedAt(const std::optional<QDateTime>& at) { assign(m_endedAt, at, Change::times); }

void Mission::setLog(const QList<Line>& log)
{
    // Unlike most setters this one doesn't compare, so setting an equal log still signals and
    // notes a change.
    m_log = log;
    Q_EMIT logChanged();
    m_changes.note(Change::log);
}

void Mission::setDiff(const QList<DiffLine>& diff)
{
    // Compared before the old diff is overwritten. The change is noted here because an edited diff
    // can leave both counts below as they were.
    const bool same = m_diff == diff;
    m_diff = diff;
    if (!same)
        m_changes.note(Change::diff);
    // The counts come from the lines themselves: two added, one removed and a context line give 2
    // and 1.
    int added = 0, removed = 0;
    for (const DiffLine& line : m_diff) {
        if (line.kind == DiffKind::add)
            ++added;
        else if (line.kind == DiffKind::del)
            ++removed;
    }
    assign(m_added, added, &Mission::addedChanged, Change::diff);
    assign(m_removed, removed, Change::diff);
}

void Mission::setChangedFiles(const QStringList& f)
{
    assign(m_changedFiles, f, &Mission::changedFilesChanged, Change::diff);
}
void Mission::setDiffProblem(const std::optional<QString>& p) { assign(m_diffProblem, p, Change::diff); }
void Mission::setCheckout(const std::optional<QString>& p) { assign(m_checkout, p, Change::worktree); }
void Mission::setWorktree(const std::optional<QString>& p) { assign(m_worktree, p, Change::worktree); }
void Mission::setPrURL(const std::optional<QString>& u)
{
    assign(m_prURL, u, &Mission::prURLChanged, Change::pullRequest);
}
void Mission::setBusy(bool b) { assign(m_busy, b, &Mission::busyChanged, Change::busy); }

void Mission::setProcess(ChildProcess* process)
{
    // Only the pointers are compared; null is a value like any other here.
    if (m_process == process)
        return;
    m_process = process;
    m_changes.note(Change::run);
}

void Mission::setCancelled(bool c) { assign(m_cancelled, c, Change::run); }
void Mission::setPlanning(bool p) { assign(m_planning, p, Change::plan); }
void Mission::setPlan(const std::optional<QString>& p) { assign(m_plan, p, &Mission::planChanged, Change::plan); }
void Mission::setQueued(const QStringList& q) { assign(m_queued, q, Change::queued); }
void Mission::setIdle(bool i) { assign(m_idle, i, Change::run); }

void Mission::setSentComments(const QStringList& keys)
{
    assign(m_sentComments, keys, Change::sent);
    // Emitted even when the keys are the same as before.
    Q_EMIT changed();
}

void Mission::setCodeSession(bool c) { assign(m_codeSession, c, Change::run); }

void Mission::addPosted(const QString& snippet)
{
    // A snippet already there is skipped, so neither signals nor changes follow from it.
    if (!m_posted.contains(snippet))
        setPosted(m_posted + QStringList{snippet});
}

void Mission::setPosted(const QStringList& keys)
{
    assign(m_posted, keys, &Mission::postedChanged, Change::sent);
    Q_EMIT changed();
}

void Mission::setSendQueueOnStop(bool s) { assign(m_sendQueueOnStop, s, Change::run); }

void Mission::addLine(const QString& text, Line::Kind kind, const std::optional<QString>& plain)
{
    // Every line gets an id of its own and the time of the mission's clock, so a clock given in
    // the options sets the log's times too.
    m_log.append(Line{QUuid::createUuid(), m_clock.now(), text, kind, plain});
    Q_EMIT logChanged();
    m_changes.note(Change::log);
    Q_EMIT changed();
}

void Mission::fail(const QString& message)
{
    // The status goes first, so slots connected directly to settled() run before the end time and
    // the error line are set.
    setStatus(Status::failed(message));
    // An end time set earlier is kept.
    setEndedAt(m_endedAt.value_or(m_clock.now()));
    addLine(message, Line::Kind::error);
}

bool Mission::isForkTarget() const
{
    // Names are compared without regard to case: "Team/App" and "team/app" are one repository.
    // Without a target, or without a head repository in it, this is false.
    return m_target && m_target->headRepo && m_target->headRepo->toLower() != m_repo.fullName.toLower();
}

// Both must hold, so clearing the label doesn't change the answer for a fork's pull request.
bool Mission::isTrusted() const { return !m_untrusted && !isForkTarget(); }

QString Mission::title() const
{
    // The first line that isn't empty: "\n\nFix it\nmore" gives "Fix it". A prompt of nothing but
    // line feeds has no such line and is returned as it is.
    const QStringList pieces = m_prompt.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? m_prompt : pieces.first();
}

QString Mission::agentLabel() const
{
    if (!m_model)
        return m_agent.id;
    return m_agent.id + QStringLiteral(" \u00b7 ") + modelDisplayName(*m_model);
}

QString Mission::statusTitle() const
{
    switch (m_status.kind) {
    case Status::Kind::preparing:
        return QStringLiteral("Preparing");
    case Status::Kind::running:
        return QStringLiteral("Running");
    case Status::Kind::done:
        // The order counts: a plan comes before its changes, since a planning run may well have
        // changed no files and would otherwise read "No changes".
        if (planReady())
            return QStringLiteral("Plan ready");
        if (m_changedFiles.isEmpty())
            return m_diffProblem ? QStringLiteral("Couldn't read changes") : QStringLiteral("No changes");
        // With a pull request open and nothing uncommitted there is nothing left to review; either
        // one missing leads to "Ready to review".
        if (m_prURL && !m_uncommitted)
            return QStringLiteral("Up to date");
        return QStringLiteral("Ready to review");
    case Status::Kind::stopped:
        return QStringLiteral("Stopped");
    case Status::Kind::published:
        return m_target ? QStringLiteral("Pushed to #%1").arg(m_target->pr) : QStringLiteral("PR opened");
    case Status::Kind::failed:
        return QStringLiteral("Failed");
    }
    return {};
}

bool Mission::canContinue() const
{
    if (m_status.is(Status::Kind::preparing) || m_status.is(Status::Kind::running))
        return false;
    // Going on needs something to build on: a worktree still there or a pull request.
    return m_worktree.has_value() || m_prURL.has_value();
}

bool Mission::planReady() const { return m_planning && m_plan.has_value() && m_status.is(Status::Kind::done); }

QString Mission::baseBranch() const
{
    // A fork's branch isn't in this repository, and its name may match one that is, so the pull
    // request's number makes the name instead.
    if (isForkTarget())
        return QStringLiteral("quillmore/pull/%1").arg(m_target->pr);
    if (m_target)
        return m_target->branch;
    return m_repo.defaultBranch;
}

QString Mission::fetchRefspec() const
{
    // For pull request 12 this fetches refs/pull/12/head into the name baseBranch() gives, under
    // refs/remotes/origin. The two have to agree, or the base wouldn't be found after the fetch.
    if (isForkTarget())
        return QStringLiteral("+refs/pull/%1/head:refs/remotes/origin/%2")
            .arg(QString::number(m_target->pr), baseBranch());
    const QString b = baseBranch();
    // Both places take the same branch name. The leading "+" lets the fetch replace the local ref
    // even when the branch was rewritten.
    return QStringLiteral("+refs/heads/%1:refs/remotes/origin/%1").arg(b);
}
