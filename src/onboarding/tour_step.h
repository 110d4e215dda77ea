#pragma once

#include <QList>
#include <QString>

#include <optional>

// One step of the guided tour: the region it points at and the card's texts.
struct TourStep {
    // Corner radii of the cut-out around the region, in points.
    struct Corners {
        double top = 14;
        double bottom = 14;
        friend bool operator==(const Corners&, const Corners&) = default;
    };

    // The anchor id of the region; none centres the card and dims nothing.
    std::optional<QString> anchor;
    Corners corners;
    QString title;
    QString body;

    friend bool operator==(const TourStep&, const TourStep&) = default;
};

// The tour's steps: the list, the detail, the reply box, the list again and,
// unless missions are still coming soon, the missions button, whose text
// names `firstAgent` (the first installed agent's name; empty when none is
// installed). Pure.
QList<TourStep> tourStepTable(bool missionsComingSoon, const QString& firstAgent);
