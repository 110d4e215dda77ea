/*
 * Takes one review from its diff to an undone fix. start launches review, which builds the diff,
 * refuses an empty or oversized one, runs the agent and hands the parsed answer to apply. fix
 * sends the picked findings through runFix to runEdit, which stores the snapshot that undoFix
 * later restores from. The state decides what may happen next: stop acts only while the review
 * works, and an undo needs a fix behind it. Objects can vanish while a coroutine waits, so the
 * coroutines hold QPointers and test them afterwards.
 */
#include "changes/review/self_review.h"

#include "agenthelp/read_only_args.h"
#include "changes/review/agent_edit.h"
#include "changes/review/fix_prompt.h"
#include "changes/review/review_answer_format.h"
#include "changes/review/review_diff.h"
#include "changes/review/review_run.h"
#include "core/character_count.h"
#include "core/spawn.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "process/child_process.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QFileInfo>

#include <cmath>

QString SelfReview::Finding::headline() const
{
    if (!title.isEmpty())
        return title;
    // Without ". " indexOf gives -1, and left(-1) returns the whole body. "Leaks a handle. Close
    // it." gives "Leaks a handle"; "Leaks a handle." keeps its stop until the chop below.
    QString sentence = body.left(body.indexOf(QStringLiteral(". ")));
    if (sentence.endsWith(u'.'))
        sentence.chop(1);
    return sentence;
}

SelfReview::SelfReview(Agent agent, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_agent(std::move(agent))
    , m_clock(clock)
    , m_started(clock.now())
    , m_task(this, QStringLiteral("the self review"))
{
}

// m_task is declared last, so it is destroyed first, while the fields its coroutines use still
// exist.
SelfReview::~SelfReview() = default;

void SelfReview::note(Change change) { m_changes.note(change); }

void SelfReview::setState(const State& state)
{
    // The comparison includes the payload, so a failure with a different text still counts as a
    // change.
    if (m_state == state)
        return;
    m_state = state;
    note(Change::state);
}

void SelfReview::setCost(double cost)
{
    if (m_cost == cost)
        return;
    m_cost = cost;
    note(Change::cost);
}

void SelfReview::setPicked(const QSet<int>& ids)
{
    if (m_picked == ids)
        return;
    m_picked = ids;
    note(Change::choices);
}

void SelfReview::setSentToFix(const QSet<int>& ids)
{
    if (m_sentToFix == ids)
        return;
    m_sentToFix = ids;
    note(Change::choices);
}

void SelfReview::ignore(int id)
{
    if (m_ignored.contains(id))
        return;
    m_ignored.insert(id);
    note(Change::choices);
}

void SelfReview::unignore(int id)
{
    if (m_ignored.remove(id))
        note(Change::choices);
}

void SelfReview::pick(int id, bool on)
{
    // Works on a copy, so that setPicked can compare old and new and stay silent when nothing
    // changed. The id isn't checked against the findings; fix passes over unknown ones.
    QSet<int> picked = m_picked;
    if (on)
        picked.insert(id);
    else
        picked.remove(id);
    setPicked(picked);
}

bool SelfReview::isWorking() const
{
    return m_state.is(State::Kind::reading) || m_state.is(State::Kind::reviewing) || m_state.is(State::Kind::fixing);
}

QList<SelfReview::Finding> SelfReview::shownFindings() const
{
    QList<Finding> shown;
    for (const Finding& finding : m_findings)
        if (!m_ignored.contains(finding.id))
            shown.append(finding);
    return shown;
}

QMap<int, QList<SelfReview::Finding>> SelfReview::findingsByLine(const QString& path) const
{
    QMap<int, QList<Finding>> byLine;
    // Also empty while fixing and after a fix, when the line numbers of the reviewed version may
    // no longer match the file.
    if (!m_state.is(State::Kind::done))
        return byLine;
    for (const Finding& finding : m_findings)
        if (finding.path == path && finding.line >= 1)
            byLine[finding.line].append(finding);
    return byLine;
}

std::optional<QString> SelfReview::diffProblem(const QString& text, const QString& branchLabel, const QString& against)
{
    if (text.isEmpty())
        return QStringLiteral("There's nothing to review: ") + branchLabel + QStringLiteral(" matches ") + against
            + QStringLiteral(".");
    // Counting characters only when the UTF-16 length could be over.
    const qsizetype count = text.size() > diffLimit ? characterCount(text) : text.size();
    // The size is rounded down to whole thousands: 151,900 characters are reported as 151 KB.
    if (count > diffLimit)
        return QStringLiteral("The changes are too big to review in one go (") + QString::number(count / 1000)
            + QStringLiteral(" KB). Commit them in smaller steps and review each.");
    return std::nullopt;
}

void SelfReview::start(WorkingCopy& copy)
{
    m_started = m_clock.now();
    // Noted by hand because a new review is already in reading: setState would then see no
    // difference, and the new start time would go unannounced.
    note(Change::state);
    setState(State::of(State::Kind::reading));
    QPointer<WorkingCopy> guarded(&copy);
    // The pointer is read only when the task runs. If the clone has gone by then, review gets null
    // and fails with its message.
    m_task.start([this, guarded](Cancellation cancelled) { return review(guarded.data(), cancelled); });
}

QCoro::Task<> SelfReview::review(WorkingCopy* copy, Cancellation cancelled)
{
    const QPointer<SelfReview> self(this);
    const QPointer<WorkingCopy> guardedCopy(copy);
    try {
        if (!copy)
            throw Git::Failure(QStringLiteral("The clone was closed."));
        QCoro::Task<ReviewDiff> building = ReviewDiff::build(*copy);
        const ReviewDiff diff = co_await std::move(building);
        // Returns without touching the state: after a stop, the state already says "Stopped.".
        if (!self || cancelled.isCancelled() || !guardedCopy)
            co_return;
        m_scope = diff.scope;
        note(Change::scope);
        // The raw pointer may be used from here to the next co_await, because guardedCopy was just
        // tested and nothing in between waits.
        const QString label = copy->branchLabel();
        // Thrown to the handler at the end of this coroutine, which turns the text into the failed
        // state.
        if (const std::optional<QString> problem = diffProblem(diff.text, label, diff.against))
            throw Git::Failure(*problem);
        setState(State::of(State::Kind::reviewing));

        const QString prompt = selfReviewPrompt(copy->repo().fullName, label, diff.against);
        QCoro::Task<Shell::Result> running =
            runReviewAgent(m_agent, diff.text, prompt, QPointer<QObject>(this), [self](ChildProcess* process) {
                if (self)
                    self->setProcess(process);
            });
        const Shell::Result run = co_await std::move(running);
        if (!self)
            co_return;
        // Cleared before the cancellation test, so that stop and deleteWhenIdle don't act on a
        // process whose run is over.
        m_process = nullptr;
        if (cancelled.isCancelled()) {
            // Stopped or replaced: what the agent spent until then still counts.
            setCost(m_cost + reportedCost(m_agent, run.out));
            co_return;
        }
        const Result result = readSelfReviewRun(m_agent, run);
        if (!guardedCopy)
            co_return;
        apply(result);
    } catch (const Git::Failure& failure) {
        // A stopped agent may end in a failure of its own; the test keeps that from replacing
        // "Stopped.".
        if (self && !cancelled.isCancelled())
            setState(State::failed(failure.message()));
    }
}

void SelfReview::setProcess(ChildProcess* process) { m_process = process; }

void SelfReview::deleteWhenIdle()
{
    // The process is owned by this review, so deleting the review at once would end the process
    // without its grace.
    if (m_process)
        connect(m_process.data(), &QObject::destroyed, this, &QObject::deleteLater);
    else
        deleteLater();
}

void SelfReview::apply(const Result& result)
{
    const ChangeCoalescer::Quiet quiet = m_changes.quiet();
    m_summary = result.summary;
    m_findings = result.findings;
    m_files = result.files;
    m_message = result.message;
    note(Change::answer);
    if (result.message)
        Q_EMIT messageProposed();
    setCost(result.cost);
    QSet<int> all;
    for (const Finding& finding : m_findings)
        all.insert(finding.id);
    // All findings start out picked, so a fix requested right away sends the whole list.
    setPicked(all);
    m_finished = m_clock.now();
    // Set last, so that whoever sees done finds the answer, the choices and the finish time in
    // place.
    setState(State::of(State::Kind::done));
}

void SelfReview::stop()
{
    if (!isWorking())
        return;
    // Cancelled before the process is signalled: when its run returns, review sees the
    // cancellation and only adds the cost.
    m_task.cancel();
    setState(State::failed(QStringLiteral("Stopped.")));
    if (m_edit)
        m_edit->stop();
    ChildProcess* process = m_process.data();
    // Nothing to signal while the diff is still being read, for example.
    if (!process || !process->isRunning())
        return;
    process->terminate();
    // Tied to the process object, which reaps the child only after its last signal.
    const QPointer<ChildProcess> signalled(process);
    // An agent that exits one second after SIGTERM is no longer running when the 4,000 ms are
    // over, so it gets no SIGKILL.
    m_clock.callAfter(killGraceMs, process, [signalled] {
        if (signalled && signalled->isRunning())
            signalled->kill();
    });
}

QString SelfReview::ageText(double seconds)
{
    // A negative span, as after the clock was set back, counts as 0. 59.9 seconds is "just now",
    // 119 is "1m ago" and 7,300 is "2h ago"; there is no larger unit, so two days read "48h ago".
    const qint64 whole = seconds < 0 ? 0 : static_cast<qint64>(std::floor(seconds));
    if (whole < 60)
        return QStringLiteral("just now");
    if (whole >= 3600)
        return QString::number(whole / 3600) + QStringLiteral("h ago");
    return QString::number(whole / 60) + QStringLiteral("m ago");
}

QString SelfReview::fileList(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    if (names.size() < 4)
        return names.join(QStringLiteral(", "));
    // Five paths give two names "and 3 more".
    return names[0] + QStringLiteral(", ") + names[1] + QStringLiteral(" and ") + QString::number(names.size() - 2)
        + QStringLiteral(" more");
}

void SelfReview::fixOne(int id, WorkingCopy& copy, Overlays& overlays)
{
    setPicked({id});
    fix(copy, overlays);
}

void SelfReview::fix(WorkingCopy& copy, Overlays& overlays)
{
    QList<FixFinding> chosen;
    QSet<int> ids;
    // Walking the findings, not the picked set, keeps the answer's order and drops ids that match
    // no finding.
    for (const Finding& finding : std::as_const(m_findings)) {
        if (!m_picked.contains(finding.id))
            continue;
        chosen.append(FixFinding{finding.path, finding.line, finding.body});
        ids.insert(finding.id);
    }
    // The empty prompt only asks whether this agent has arguments for editing. Leaving here keeps
    // the state and sentToFix untouched.
    if (chosen.isEmpty() || !editArgs(m_agent.id, QString()))
        return;
    const QString prompt = fixPrompt(chosen, copy.repo().fullName);
    setSentToFix(ids);
    setState(State::of(State::Kind::fixing));
    // The fix never looks at cancellation: a replaced handle runs on to its end.
    const QPointer<WorkingCopy> guardedCopy(&copy);
    const QPointer<Overlays> guardedOverlays(&overlays);
    m_task.start([this, guardedCopy, guardedOverlays, prompt](
                     Cancellation) { return runFix(guardedCopy, guardedOverlays, prompt); });
}

// Carries the outcome from runEdit to runFix, since the task passed to perform returns no value.
// It stays empty when the edit never ran to its end.
struct SelfReview::FixRun {
    std::optional<AgentEdit::Outcome> outcome;
};

QCoro::Task<> SelfReview::runEdit(QString folder, QString prompt, std::shared_ptr<FixRun> run)
{
    const QPointer<SelfReview> self(this);
    auto* edit = new AgentEdit(m_agent, folder, prompt, this);
    m_edit = edit;
    // The snapshot and the list of changed files must belong to the same fix, because an undo uses
    // both. The former fix's list is therefore dropped as soon as the new snapshot replaces the
    // old one.
    connect(edit, &AgentEdit::snapshotTaken, this, [this, edit] {
        m_fixSnapshot = edit->snapshot();
        m_fixChanged.clear();
        note(Change::fix);
    });
    QCoro::Task<AgentEdit::Outcome> running = edit->run();
    run->outcome = co_await std::move(running);
    // The edit is a child of the review, so when the review is gone the edit is gone too and must
    // not be touched.
    if (self)
        edit->deleteLater();
}

QCoro::Task<> SelfReview::runFix(QPointer<WorkingCopy> copy, QPointer<Overlays> overlays, QString prompt)
{
    const QPointer<SelfReview> self(this);
    if (!copy)
        co_return;
    const QString folder = copy->path();
    auto run = std::make_shared<FixRun>();
    std::optional<QString> refused;
    try {
        // The edit is made only once the clone is ours: a refused fix leaves
        // a running one alone.
        QCoro::Task<> guarded = copy->perform(
            QStringLiteral("fixing"), [self, folder, prompt, run] { return self->runEdit(folder, prompt, run); });
        co_await std::move(guarded);
    } catch (const Git::Failure& failure) {
        refused = failure.message();
    }
    if (!self)
        co_return;
    // No outcome means the edit was refused or broke off. An earlier fix's files stay listed if no
    // new snapshot was taken.
    if (!run->outcome) {
        setState(State::failed(refused.value_or(QStringLiteral("Stopped."))));
        co_return;
    }
    const AgentEdit::Outcome& ended = *run->outcome;
    // Whatever the agent changed stays undoable, however the run ended.
    m_fixChanged = ended.changed;
    note(Change::fix);
    // stop has already set the failed state with its text.
    if (ended.stopped)
        co_return;
    if (ended.failure) {
        setState(State::failed(*ended.failure));
        co_return;
    }
    // Added to what the review itself cost, so the total covers both.
    setCost(m_cost + ended.cost);
    setState(State::fixedFiles(ended.changed));
    if (overlays)
        overlays->showToast(fixDoneText(m_agent.name, ended.changed.size()));
}

bool SelfReview::canUndoFix() const
{
    if (!m_fixSnapshot)
        return false;
    // A fixed state is enough even if no file changed, while a failed one needs changed files.
    // While a fix is running the answer is no.
    return m_state.is(State::Kind::fixed) || (m_state.is(State::Kind::failed) && !m_fixChanged.isEmpty());
}

void SelfReview::undoFix(WorkingCopy& copy, Overlays& overlays)
{
    if (!canUndoFix())
        return;
    spawn(undoing(&copy, &overlays), this, QStringLiteral("undoing a fix"));
}

QCoro::Task<> SelfReview::undoing(QPointer<WorkingCopy> copy, QPointer<Overlays> overlays)
{
    const QPointer<SelfReview> self(this);
    // canUndoFix has made sure that there is a snapshot. Both values are copied because the review
    // may be deleted during the restore.
    const Snapshot snapshot = *m_fixSnapshot;
    const QStringList files = m_fixChanged;
    std::optional<QString> keptAt;
    try {
        if (!copy)
            co_return;
        QCoro::Task<std::optional<QString>> restoring =
            Snapshot::restoreGuarded(*copy, QStringLiteral("undoing the fix"), files, snapshot);
        keptAt = co_await std::move(restoring);
    } catch (const Git::Failure& failure) {
        if (overlays)
            overlays->showToast(failure.message());
        co_return;
    }
    // Reached only after a successful restore; the handler above returns with the snapshot and
    // files kept for another try.
    if (self) {
        m_fixSnapshot.reset();
        m_fixChanged.clear();
        note(Change::fix);
        setSentToFix({});
        setState(State::of(State::Kind::done));
    }
    // Uses only local values, so the toast appears even if the review has gone.
    if (overlays)
        overlays->showToast(fixUndoneText(files.size(), keptAt));
}
