#pragma once

#include "ui/kit/button_look.h"

// The button styles of the screens. Each turns a button's state into
// what is drawn; none changes what the button does.

// The light primary button, without a hover state.
struct ProminentButtonStyle {
    double height = 36; // of the regular size
    bool small = false; // 28 high, lighter type, tighter corners
    // Not ready: the fill at 45 %, still pressable (the form checks when pressed).
    bool ready = true;
    ButtonLook look(ButtonState state) const;
};

// The dark outlined button that brightens its label under the pointer.
struct GlassButtonStyle {
    double height = 26;
    ButtonLook look(ButtonState state) const;
};

// The chip of a suggestion: 12-point label, body text (primary under the
// pointer), 26 high, on a white wash of 5 %, 8 % hovered, 10 % pressed.
struct CodeChipStyle {
    ButtonLook look(ButtonState state) const;
};

// The Code view's main action: a 12.5-point medium near-black label on the
// primary text colour, 28 high; 80 % fill while pressed.
struct CodePrimaryButtonStyle {
    ButtonLook look(ButtonState state) const;
};

// The borderless translucent chip, dimmed while disabled.
struct ChipButtonStyle {
    std::optional<double> width;
    ButtonLook look(ButtonState state) const;
};

// The dark outlined control; a destructive one has a danger label.
struct ControlButtonStyle {
    bool destructive = false;
    ButtonLook look(ButtonState state) const;
};
