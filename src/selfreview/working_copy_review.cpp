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

void WorkingCopy::startReview(const Agent& agent)
{
    if (m_review)
        letGo(m_review);
    m_review = new SelfReview(agent, m_clock, this);
    Q_EMIT reviewChanged();
    if (m_tab != ChangesTab::review)
        setTab(ChangesTab::review);
    m_review->start(*this);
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
