#include "core/text_cutting.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace text_cutting_test {

TEST(TrimBlanks, KeepsLineBreaks)
{
    EXPECT_EQ(trimBlanks(QStringLiteral("\t\u00a0 x y\u3000 ")), QStringLiteral("x y"));
    EXPECT_EQ(trimBlanks(QStringLiteral(" line\r")), QStringLiteral("line\r"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\n")), QStringLiteral("\n"));
}

} // namespace text_cutting_test
} // namespace
