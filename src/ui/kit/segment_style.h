#pragma once

#include "ui/kit/button_look.h"

// One segment of a segmented choice (merge methods, the tabs of the working
// copy, code, Actions and administration screens): a small monospaced label
// on a faint plate that brightens when it is the selected one and under the
// pointer. A press changes nothing.
struct SegmentStyle {
    bool on = false; // this segment is the selected one
    // Narrower sides, so a row of short choices fits a small card.
    bool compact = false;
    ButtonLook look(ButtonState state) const;
};
