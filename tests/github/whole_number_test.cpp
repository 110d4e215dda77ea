/*
 * Checks that a text counts as a number only when all of it is an optional sign and ASCII digits
 * that fit a qint64: 007 reads as 7, while 9223372036854775808, one above the largest value, gives
 * nothing.
 */
#include "github/whole_number.h"

#include <QString>

#include <limits>

#include <gtest/gtest.h>

TEST(WholeNumber, SignThenAsciiDigitsWithin64Bits)
{
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        {"12", 12}, {"+7", 7}, {"-3", -3}, {"007", 7}, {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"1 ", std::nullopt},
        {" 1", std::nullopt}, {"1e3", std::nullopt}, {"abc", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // ARABIC-INDIC DIGIT THREE
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}
