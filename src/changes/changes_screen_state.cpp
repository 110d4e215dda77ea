/*
 * Gathers what the views draw of one clone into flags on a single coalescer: the constructor
 * forwards the clone's signals, and the methods here note their own parts. Messages from reviews
 * and questions meet in setCommitDraft(), which numbers the posts so that takeCommitDraft() gives
 * each out at most once. The commit box reports its text back through setBoxText(), which lets the
 * views tell whether an agent's message is in it.
 */
#include "changes/changes_screen_state.h"

#include "changes/review/changes_ask.h"
#include "changes/review/self_review.h"
#include "core/property.h"
#include "core/spawn.h"
#include "model/model_clock.h"
#include "process/shell_env.h"
#include "process/shell_run.h"

namespace {

// Stops a review that has left the screen; it goes once its agent has had
// the grace to end, so that the agent's group is not killed at once.
void letGo(SelfReview* review)
{
    review->stop();
    review->deleteWhenIdle();
}

}

ChangesScreenState::ChangesScreenState(WorkingCopy& copy, QObject* parent)
    : QObject(parent)
    , m_copy(copy)
{
    forward(&WorkingCopy::statusChanged, Change::status);
    forward(&WorkingCopy::loadedChanged, Change::loaded);
    forward(&WorkingCopy::inProgressChanged, Change::inProgress);
    forward(&WorkingCopy::stashesChanged, Change::stashes);
    forward(&WorkingCopy::busyChanged, Change::busy);
    forward(&WorkingCopy::pullChanged, Change::pull);
    forward(&WorkingCopy::tickChanged, Change::tick);
}

ChangesScreenState::~ChangesScreenState() = default;

void ChangesScreenState::forward(void (WorkingCopy::*signal)(), Change change)
{
    connect(&m_copy, signal, this, [this, change] { note(change); });
}

void ChangesScreenState::setTab(ChangesTab tab) { assignProperty(m_tab, tab, m_changes, Change::tab); }

SelfReview* ChangesScreenState::review() const { return m_review; }

std::optional<QString> ChangesScreenState::startReview(const Agent& agent)
{
    // Replacing the review would end the fix and drop its snapshot, and with
    // it the way to undo what the agent has edited so far.
    if (m_review && m_review->state().is(SelfReview::State::Kind::fixing)) {
        setTab(ChangesTab::review);
        return QStringLiteral("Wait for the fix to finish before a new review.");
    }
    if (m_review)
        letGo(m_review);
    m_review = new SelfReview(agent, m_copy.clock(), this);
    connect(m_review, &SelfReview::messageProposed, this, [this, review = m_review] {
        if (review->message())
            setCommitDraft(review->message()->summary, review->message()->body, DraftFill::untypedOnly);
    });
    // Announced before start(), so that listeners have attached to the new review when its first
    // changes come.
    note(Change::review);
    Q_EMIT reviewChanged();
    setTab(ChangesTab::review);
    m_review->start(m_copy);
    return std::nullopt;
}

void ChangesScreenState::stopReview()
{
    if (!m_review)
        return;
    SelfReview* review = m_review;
    // Cleared before the signal, so that listeners asking review() find none while the old object
    // lives on until it is idle.
    m_review = nullptr;
    letGo(review);
    note(Change::review);
    Q_EMIT reviewChanged();
    setTab(ChangesTab::file);
}

ChangesAsk* ChangesScreenState::ask(const QString& question, const std::optional<QString>& file,
    const std::optional<Agent>& agent, Overlays& overlays, DraftFill fill)
{
    ChangesAsk* asked = ChangesAsk::start(m_copy, question, file, agent, overlays, this);
    if (asked)
        appendAsk(asked, fill);
    return asked;
}

void ChangesScreenState::appendAsk(ChangesAsk* ask, DraftFill fill)
{
    // Ties the question's life to this state, whoever made it; m_asks holds plain pointers and
    // nothing here takes them out again.
    ask->setParent(this);
    connect(ask, &ChangesAsk::answerChanged, this, [this, ask, fill] {
        if (const std::optional<ChangesAsk::Message>& message = ask->message())
            setCommitDraft(message->summary, message->body, fill);
    });
    m_asks.append(ask);
    note(Change::asks);
}

void ChangesScreenState::runCommand(const QString& command)
{
    auto* run = new ShellRun(command, m_copy.path(), m_copy.clock().now(), this);
    m_shells.append(run);
    note(Change::shells);
    spawn(run->start(ShellEnv::loginShell()), run, QStringLiteral("running a typed command"));
}

void ChangesScreenState::setCommitDraft(const QString& summary, const QString& body, DraftFill fill)
{
    m_commitDraft = Draft{summary, body};
    m_commitDraftFill = fill;
    // Counts posts, not texts: the same message posted twice can be taken twice.
    ++m_commitDraftTick;
    note(Change::commitDraft);
    Q_EMIT commitDraftPosted();
}

void ChangesScreenState::setBoxText(const BoxText& box)
{
    // Each keystroke comes here; the lines only change when the box comes to
    // hold an agent's message or stops holding it.
    const auto held = [this] {
        if (m_review && m_review->message() && boxHolds(m_review->message()->summary, m_review->message()->body))
            return true;
        return std::any_of(m_asks.cbegin(), m_asks.cend(), [this](const ChangesAsk* ask) {
            return ask->message() && boxHolds(ask->message()->summary, ask->message()->body);
        });
    };
    // Looked at on both sides of the assignment, so that leaving a message is noted as well as
    // reaching it. Typing "a" and then "ab" with no such message gives false twice and notes
    // nothing.
    const bool before = held();
    m_box = box;
    if (before || held())
        note(Change::commitBox);
}

bool ChangesScreenState::boxHolds(const QString& summary, const QString& body) const
{
    // "Fix login" and "Fix login\n" count as equal, while blanks inside the text still matter.
    return m_box.summary.trimmed() == summary.trimmed() && m_box.details.trimmed() == body.trimmed();
}

std::optional<ChangesScreenState::Draft> ChangesScreenState::takeCommitDraft()
{
    // After two posts nobody took, the tick is 2 and taken is 0: one call returns the second draft
    // and sets taken to 2, and the next call returns none.
    if (m_commitDraftTaken >= m_commitDraftTick || !m_commitDraft)
        return std::nullopt;
    m_commitDraftTaken = m_commitDraftTick;
    return m_commitDraft;
}
