#pragma once

#include "ui/kit/button_look.h"

// The small text button of the whole application: a compact label on a faint
// rounded wash in one of three tones, 26 points high at every text size.
struct MiniButtonStyle {
    enum class Tone { plain, go, danger };
    Tone tone = Tone::plain;
    ButtonLook look(ButtonState state) const;
};
