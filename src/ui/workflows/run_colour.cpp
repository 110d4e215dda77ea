/*
 * Turns a run's colour name into a palette colour; dim grey, like a value outside the enum, ends
 * as faint.
 */
#include "ui/workflows/run_colour.h"

#include "ui/kit/palette.h"

QColor runColour(RunColour colour)
{
    switch (colour) {
    case RunColour::amber:
        return Palette::warn;
    case RunColour::runGreen:
        return Palette::success;
    case RunColour::failureRed:
        return Palette::danger;
    case RunColour::dimGrey:
        break;
    }
    return Palette::faint;
}
