/*
 * Checks the font mapping in three steps: the family a given face turns into, the size, weight and
 * style hint of the font built from it, and the family Qt matches for that font. Only the last
 * step asks the font database, and it is skipped where the CJK faces are absent.
 */
#include "platform/FontMapping.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

TEST(FontMappingTest, MapsTheProgramsFacesAndPassesOthers)
{
    const struct
    {
        const char *given;
        const char *family;
    } cases[] = {
        {"PingFang SC", "Noto Sans CJK SC"},
        {"SimSun", "Noto Serif CJK SC"},
        {"pingfang sc", "Noto Sans CJK SC"},
        {" SimSun ", "Noto Serif CJK SC"},
        {"PingFang TC", "PingFang TC"},
        {"DejaVu Sans", "DejaVu Sans"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FontMapping::family(c.given), QString::fromUtf8(c.family)) << c.given;
}

TEST(FontMappingTest, FontCarriesSizeAndWeight)
{
    const QFont font = FontMapping::font("PingFang SC", 12, QFont::Medium);
    EXPECT_EQ(font.family(), "Noto Sans CJK SC");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.0);
    EXPECT_EQ(font.weight(), QFont::Medium);
    EXPECT_EQ(FontMapping::font("SimSun", 14).styleHint(), QFont::Serif);
}

TEST(FontMappingTest, MappedFaceIsTheOneDrawn)
{
    if (!QFontDatabase::families().contains("Noto Sans CJK SC"))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    // QFont::family repeats the name that was asked for, while QFontInfo gives the family matched
    // to it, so a target face that is absent shows only here.
    EXPECT_EQ(QFontInfo(FontMapping::font("PingFang SC", 12)).family(), "Noto Sans CJK SC");
    EXPECT_EQ(QFontInfo(FontMapping::font("SimSun", 12)).family(), "Noto Serif CJK SC");
}
