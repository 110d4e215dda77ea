#pragma once

#include "changes/changes_services.h"
#include "changes/review/self_review.h"
#include "ui/kit/mini_button_style.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class ChangesScreenState;
class QHBoxLayout;
class WorkingCopy;

// The row of actions under one finding of a self review: fix just this
// finding, go to it, set it aside. Under a note in a diff the second button
// opens the file in the person's editor; under a card of the review pane it
// asks the pane to show the lines (showRequested). While the finding is being
// fixed the row shows "fixing…" instead. The row redraws on the review's and
// the working copy's changes. The painted diff panes draw the same buttons
// from `buttons` and act through `act`. GUI thread; the copy and the services
// outlive it.
class ChangesFindingButtons final : public QWidget {
    Q_OBJECT
public:
    enum class Action { fix, go, ignore };
    struct Button {
        Action action = Action::fix;
        QString label;
        QString tip;
        bool enabled = true;
        friend bool operator==(const Button&, const Button&) = default;
    };

    ChangesFindingButtons(ChangesScreenState& screen, SelfReview& review, const SelfReview::Finding& finding,
        bool inPane, const ChangesServices& services, QWidget* parent = nullptr);

    // The buttons of `finding` in order, or none while it is being fixed.
    // `editor`: the name of the person's editor, if any.
    static QList<Button> buttons(const WorkingCopy& copy, const SelfReview& review, const SelfReview::Finding& finding,
        bool inPane, bool plain, const std::optional<QString>& editor);
    // What a press of `action` does; the pane's go is showRequested instead.
    static void act(
        Action action, WorkingCopy& copy, SelfReview& review, const SelfReview::Finding& finding, Overlays& overlays);

    // The fix button stands out; the others are plain.
    static MiniButtonStyle styleOf(Action action);

    // The labels shown now, left to right; "fixing…" alone while fixing.
    QStringList labels() const;
    // Presses `action` as a click would.
    void press(Action action);

Q_SIGNALS:
    // The go button of the review pane.
    void showRequested();

private:
    void rebuild();

    WorkingCopy& m_copy;
    // A review replaced while the row still shows is let go of at once.
    QPointer<SelfReview> m_review;
    SelfReview::Finding m_finding;
    bool m_inPane;
    ChangesServices m_services;
    QHBoxLayout* m_row;
    QList<Button> m_shown;
    bool m_built = false;
    bool m_fixing = false;
};
