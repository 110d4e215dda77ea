#pragma once

#include "onboarding/tour_step.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Defaults;
class ModelClock;
class Navigation;

// The guided tour over the main window: which step shows, if any, and the
// verbs that start, move and end it. The steps are built afresh on every
// call, so they follow the installed agents and the missions' coming-soon
// gate while a tour shows. Leaving a tour (finishing or closing it) stores
// "tour.done"; only startTourOnce reads it. The step itself is never stored.
//
// Owned by the root. GUI thread only; the sources outlive the tour.
class Tour final : public QObject {
    Q_OBJECT
public:
    struct Sources {
        // The section, the inbox's tab, the welcome screen and the missions'
        // coming-soon gate.
        Navigation& navigation;
        Defaults& defaults;
        ModelClock& clock;
        // Whether the inbox shows waiting items.
        std::function<bool()> hasWaiting;
        // The first installed agent's name; empty when none is installed.
        std::function<QString()> firstAgent;
    };

    static constexpr const char* doneKey = "tour.done";
    // How long after the welcome screen the first tour starts.
    static constexpr qint64 onceDelayMs = 450;

    explicit Tour(Sources sources, QObject* parent = nullptr);

    // The step shown, counted from 0; none while no tour shows.
    std::optional<int> tourStep() const { return m_step; }
    QList<TourStep> tourSteps() const;
    // The step the tour shows now: none without a tour, or when the list
    // shrank below the step.
    std::optional<TourStep> shownStep() const;

    // Shows the first step now, in the inbox (its "all" tab when something
    // waits), closing the welcome screen; "tour.done" is neither read nor
    // changed.
    void startTour();
    // Starts the tour shortly, unless "tour.done" is set. A tour started or
    // ended meanwhile (from the Help menu) is left as it is.
    void startTourOnce();
    // The next step; past the last one the tour ends.
    void advanceTour();
    // The step before; nothing on the first.
    void stepTourBack();
    // Closes the tour and stores "tour.done".
    void endTour();

Q_SIGNALS:
    void tourStepChanged();
    // What the steps are made from changed: the agents or the gate.
    void stepsChanged();

private:
    void setTourStep(std::optional<int> value);

    Sources m_sources;
    std::optional<int> m_step;
    // Counts the tours started, so a delayed start knows whether one came first.
    int m_starts = 0;
};
