#pragma once

#include "github/gh_milestone.h"

#include <QList>

// The milestones one milestone card knows: the item's current one, then the
// open ones as they load. Shared (by std::shared_ptr) between the card's
// loader, which adds to it, and its save, which looks the picked number up in
// it. Not observable; GUI thread only.
struct MilestoneBox {
    QList<GHMilestone> all;
};
