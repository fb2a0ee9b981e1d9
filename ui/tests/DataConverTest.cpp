/*
 * Checks how DataConver::getColor reads a text as pairs of hexadecimal digits for red, green and
 * blue, including text that is malformed or too short.
 */
#include "ui/DataConver.h"

#include <gtest/gtest.h>

// The first pair of 2F9AFF is 2 * 16 + 15 = 47. Alpha is 255 in all the cases, even where two more
// digits follow.
TEST(DataConverTest, ReadsThreeHexadecimalPairs)
{
    const struct
    {
        const char *text;
        int red;
        int green;
        int blue;
    } cases[] = {
        {"2F9AFF", 47, 154, 255},
        {"e5e9f0", 229, 233, 240},
        {"E5E9F0", 229, 233, 240},
        // Digits after the sixth are ignored.
        {"2F9AFF00", 47, 154, 255},
        {"000000", 0, 0, 0},
        {"FFFFFF", 255, 255, 255},
        // A pair that does not start as hexadecimal is 0; one that starts as hexadecimal keeps
        // what it read.
        {"ZZ9AFF", 0, 154, 255},
        {"1G9AFF", 1, 154, 255},
    };
    for (const auto &c : cases) {
        const QColor color = DataConver::getColor(c.text);
        EXPECT_EQ(color.red(), c.red) << c.text;
        EXPECT_EQ(color.green(), c.green) << c.text;
        EXPECT_EQ(color.blue(), c.blue) << c.text;
        EXPECT_EQ(color.alpha(), 255) << c.text;
    }
}

TEST(DataConverTest, ComponentsAreTheNumberOver255)
{
    const QColor color = DataConver::getColor("2F9AFF");
    // QColor stores sixteen bits per component, a step of about 0.000015, so the tolerance covers
    // its rounding.
    EXPECT_NEAR(color.redF(), 47 / 255.0, 1e-4);
    EXPECT_NEAR(color.greenF(), 154 / 255.0, 1e-4);
    EXPECT_NEAR(color.blueF(), 1.0, 1e-4);
}

TEST(DataConverTest, ShortTextReadsMissingPairsAsZero)
{
    // The lone 9 is read as the number 9 and not as 90 hexadecimal, 144; blue has no digits left
    // and is 0.
    const QColor color = DataConver::getColor("2F9");
    EXPECT_EQ(color.red(), 47);
    EXPECT_EQ(color.green(), 9);
    EXPECT_EQ(color.blue(), 0);
}
