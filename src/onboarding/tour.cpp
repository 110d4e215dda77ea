/*
 * Keeps a guided tour as an optional index into a step list. Starting, moving and ending all go
 * through setTourStep, which emits tourStepChanged just when the value differs, while readers
 * rebuild the list on each call and look the index up in it.
 */
#include "onboarding/tour.h"

#include "model/model_clock.h"
#include "model/navigation.h"
#include "platform/defaults.h"

Tour::Tour(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
}

QList<TourStep> Tour::tourSteps() const
{
    return tourStepTable(m_sources.navigation.isComingSoon(AppSection::missions), m_sources.firstAgent());
}

std::optional<TourStep> Tour::shownStep() const
{
    if (!m_step)
        return std::nullopt;
    const QList<TourStep> steps = tourSteps();
    if (*m_step < 0 || *m_step >= steps.size())
        return std::nullopt;
    return steps[*m_step];
}

void Tour::startTour()
{
    ++m_starts;
    Navigation& navigation = m_sources.navigation;
    navigation.setShowWelcome(false);
    navigation.setSection(AppSection::inbox);
    if (m_sources.hasWaiting())
        navigation.setListTab(ListTab::all);
    setTourStep(0);
}

void Tour::startTourOnce()
{
    if (m_sources.defaults.boolValue(QString::fromLatin1(doneKey)))
        return;
    // The count is captured now and compared after the delay: a tour started meanwhile raises it,
    // so the callback does nothing, even if that tour has already ended.
    const int starts = m_starts;
    m_sources.clock.callAfter(onceDelayMs, this, [this, starts] {
        if (m_starts == starts)
            startTour();
    });
}

void Tour::advanceTour()
{
    if (!m_step)
        return;
    // With five steps, index 3 moves to 4 and index 4 ends the tour; so does an index the list has
    // since shrunk below.
    if (*m_step + 1 < tourSteps().size())
        setTourStep(*m_step + 1);
    else
        endTour();
}

void Tour::stepTourBack()
{
    if (m_step && *m_step >= 1)
        setTourStep(*m_step - 1);
}

void Tour::endTour()
{
    setTourStep(std::nullopt);
    m_sources.defaults.set(QString::fromLatin1(doneKey), true);
}

void Tour::setTourStep(std::optional<int> value)
{
    if (m_step == value)
        return;
    m_step = value;
    Q_EMIT tourStepChanged();
}
