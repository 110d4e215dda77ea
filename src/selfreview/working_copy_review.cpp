#include "workingcopy/working_copy.h"

#include "selfreview/self_review.h"

namespace {

// Stops a review that has left its working copy; it goes once its agent has
// had the grace to end, so that the agent's group is not killed at once.
void letGo(SelfReview* review)
{
    review->stop();
    review->deleteWhenIdle();
}

} // namespace

SelfReview* WorkingCopy::review() const { return m_review; }

std::optional<QString> WorkingCopy::startReview(const Agent& agent)
{
    // Replacing the review would end the fix and drop its snapshot, and with
    // it the way to undo what the agent has edited so far.
    if (m_review && m_review->state().is(SelfReview::State::Kind::fixing)) {
        if (m_tab != ChangesTab::review)
            setTab(ChangesTab::review);
        return QStringLiteral("Wait for the fix to finish before a new review.");
    }
    if (m_review)
        letGo(m_review);
    m_review = new SelfReview(agent, m_clock, this);
    Q_EMIT reviewChanged();
    if (m_tab != ChangesTab::review)
        setTab(ChangesTab::review);
    m_review->start(*this);
    return std::nullopt;
}

void WorkingCopy::stopReview()
{
    if (!m_review)
        return;
    SelfReview* review = m_review;
    m_review = nullptr;
    letGo(review);
    Q_EMIT reviewChanged();
    if (m_tab != ChangesTab::file)
        setTab(ChangesTab::file);
}
