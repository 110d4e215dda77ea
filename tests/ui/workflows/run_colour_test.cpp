#include "ui/workflows/run_colour.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace run_colour_test {

// The marks' colours by their sRGB values: several palette roles share a
// word but not a value.
TEST(RunColour, EachRoleIsItsThemeColour)
{
    const std::pair<RunColour, QColor> cases[] = {
        {RunColour::amber, QColor(229, 192, 123)},
        {RunColour::runGreen, QColor(91, 214, 138)},
        {RunColour::failureRed, QColor(240, 121, 107)},
        {RunColour::dimGrey, QColor(92, 92, 89)},
    };
    for (const auto& [role, colour] : cases)
        EXPECT_EQ(runColour(role), colour) << int(role);
}

} // namespace run_colour_test
} // namespace
