#pragma once

#include "changes/changes_tab.h"

#include <QString>

// What the Changes screen's right pane shows, and for which change.
struct ChangesPane {
    enum class Kind { clean, review, all, file };
    Kind kind = Kind::clean;
    QString change; // the shown change's id, for `file`

    friend bool operator==(const ChangesPane&, const ChangesPane&) = default;
};

// The first that applies: a loaded clone without changes off the review tab
// is clean; the review tab with a review shows it; the all tab all diffs;
// otherwise the shown change's diff, or the clean card without one.
ChangesPane changesPane(bool hasChanges, bool loaded, ChangesTab tab, bool hasReview, const QString& shownChange);
