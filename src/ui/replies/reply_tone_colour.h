/*
 * Turns a ReplyTone into its palette colour; a value that matches no case gets the same colour as
 * offWhite.
 */
#pragma once

#include "pulls/replies/reply_tone.h"
#include "ui/kit/palette.h"

#include <QColor>

inline QColor colourOf(ReplyTone tone)
{
    switch (tone) {
    case ReplyTone::offWhite:
        return Palette::text;
    case ReplyTone::grey:
        return Palette::dim;
    case ReplyTone::darkGrey:
        return Palette::faint;
    case ReplyTone::green:
        return Palette::good;
    case ReplyTone::red:
        return Palette::danger;
    }
    return Palette::text;
}
