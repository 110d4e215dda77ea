#pragma once

#include "selfreview/self_review.h"

#include <QWidget>

struct ChangesServices;
class WorkingCopy;

// The actions under a finding's card in the review pane until the shared
// finding buttons take its place: "show me", which asks the pane to show the
// finding's file, and "ignore". GUI thread; the copy and the review outlive it.
class ReviewPaneFindingRow final : public QWidget {
    Q_OBJECT
public:
    ReviewPaneFindingRow(WorkingCopy& copy, SelfReview& review, const SelfReview::Finding& finding, bool inPane,
        const ChangesServices& services, QWidget* parent = nullptr);

Q_SIGNALS:
    void showRequested();
};
