/*
 * Checks the device-check rules as plain functions: each test passes in values, mostly from a
 * table, and compares the result, with no window or device involved. The rows sit on both sides of
 * each limit, so moving a threshold or changing a rounding fails a named row.
 */
#include "DeviceDetection/DeviceCheckRules.h"

#include <limits>
#include <optional>

#include <gtest/gtest.h>

using namespace DeviceCheckRules;

// One bar lights per full 4.5 of level, rounded down and capped at 22: 98 / 4.5 is 21.8 and lights
// 21, while 99 lights all 22.
TEST(DeviceCheckRulesTest, LevelLightsBarsByFourAndAHalf)
{
    const struct
    {
        uint16_t level;
        int lit;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}, {9, 2}, {98, 21}, {99, 22}, {65535, 22}};
    for (const auto &c : cases)
        EXPECT_EQ(litBars(c.level), c.lit) << c.level;
}

// The picture is scaled to fit 400 by 300 and the spare room is split evenly: 1280 by 720 becomes
// 400 by 225, leaving 75, so it starts at 37.5. A size that is zero or negative gives an empty
// frame.
TEST(DeviceCheckRulesTest, PreviewKeepsItsProportionsCentred)
{
    const struct
    {
        int width, height;
        QRectF frame;
    } cases[] = {
        // 640 / 4 is not below 480 / 3: fills the width.
        {640, 480, {0, 0, 400, 300}},
        // 120 < 213: fills the height, centred across.
        {480, 640, {87.5, 0, 225, 300}},
        {1280, 720, {0, 37.5, 400, 225}},
        {0, 480, {}},
        {640, -1, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitPreview(c.width, c.height, QSizeF(400, 300)), c.frame)
            << c.width << "x" << c.height;
}

TEST(DeviceCheckRulesTest, ListHeightsAndStoredChoices)
{
    // Rows are 30 high; with the flag set, seven rows stop at 150 instead of 210, while two rows
    // still take 60.
    EXPECT_EQ(listHeight(7, true), 150);
    EXPECT_EQ(listHeight(7, false), 210);
    EXPECT_EQ(listHeight(2, true), 60);
    // A stored row outside the list falls back to 0, and so does an empty list, so a result of 0
    // does not prove that the list has an entry.
    EXPECT_EQ(validChoice(5, 2), 0);
    EXPECT_EQ(validChoice(-1, 2), 0);
    EXPECT_EQ(validChoice(1, 2), 1);
    EXPECT_EQ(validChoice(0, 0), 0);
}

TEST(DeviceCheckRulesTest, NetworkTextFollowsReachabilityAndTheRowBothFigures)
{
    const struct
    {
        std::optional<int> memory, cpu;
        bool reachable;
        bool warning, networkGood, passed;
    } cases[] = {
        {35, 10, true, false, true, true},
        // 80 warns of nothing, yet the row fails.
        {80, 10, true, false, true, false},
        {81, 10, true, true, true, false},
        {35, 10, false, false, false, false},
        // A figure that could not be read neither warns nor fails.
        {std::nullopt, std::nullopt, true, false, true, true},
    };
    for (const auto &c : cases) {
        const SystemVerdict verdict = systemVerdict(c.memory, c.cpu, c.reachable);
        EXPECT_EQ(verdict.hardwareWarning, c.warning) << c.memory.value_or(-1);
        EXPECT_EQ(verdict.networkGood, c.networkGood) << c.memory.value_or(-1);
        EXPECT_EQ(verdict.passed, c.passed) << c.memory.value_or(-1);
    }
}

// The name joins NAME and VERSION_ID with the quotes removed and ignores PRETTY_NAME. Without a
// version no trailing space is left, and malformed lines are skipped.
TEST(DeviceCheckRulesTest, OperatingSystemNameFromOsRelease)
{
    EXPECT_EQ(osName("PRETTY_NAME=\"X 12\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"),
              "Debian GNU/Linux 12");
    EXPECT_EQ(osName("NAME=Arch\n"), "Arch");
    EXPECT_EQ(osName("garbage\n=\n"), "");
    EXPECT_EQ(osName(""), "");
}

// Origins count from the bottom of the page, so larger values mean earlier sections. 880 already
// belongs to Class, whereas 260 still belongs to Function; a negative origin stays on the last
// tab.
TEST(DeviceCheckRulesTest, ScrollPositionPicksTheTab)
{
    const struct
    {
        double y;
        SettingsTab tab;
    } cases[] = {{880.5, SettingsTab::Video},
                 {880, SettingsTab::Class},
                 {661, SettingsTab::Class},
                 {660.5, SettingsTab::Function},
                 {260, SettingsTab::Function},
                 {259.9, SettingsTab::MicAndCamera},
                 {-5, SettingsTab::MicAndCamera}};
    for (const auto &c : cases)
        EXPECT_EQ(tabForVisibleOrigin(c.y), c.tab) << c.y;
}

TEST(DeviceCheckRulesTest, ListEntriesAreNeverReadPastTheirList)
{
    const QStringList sizes{"320*180", "640*360"};
    EXPECT_EQ(entryAt(sizes, 1), "640*360");
    EXPECT_EQ(entryAt(sizes, 2), std::nullopt);
    EXPECT_EQ(entryAt(sizes, -1), std::nullopt);
    EXPECT_EQ(sizeOfEntry("640*360"), QSize(640, 360));
    // A size needs exactly two positive numbers around a single asterisk; anything else gives no
    // size rather than a partial one.
    for (const char *bad : {"640", "640*", "*360", "a*b", "0*360", "1*2*3"})
        EXPECT_EQ(sizeOfEntry(bad), std::nullopt) << bad;
}

// A volume slider shows whole percent; an unknown volume shows no value on the slider and says so
// on the label.
TEST(DeviceCheckRulesTest, VolumesAsSlidersShowThem)
{
    // Volumes are rounded and capped: 0.305 gives 31 and 1.5 gives 100. Not-a-number counts as 0,
    // unlike a missing volume, which stays missing.
    const struct
    {
        std::optional<float> volume;
        std::optional<int> percent;
        QString text;
    } cases[] = {
        {0.0f, 0, "0"},
        {0.304f, 30, "30"},
        {0.305f, 31, "31"},
        {1.0f, 100, "100"},
        {1.5f, 100, "100"},
        {std::numeric_limits<float>::quiet_NaN(), 0, "0"},
        {std::nullopt, std::nullopt, QStringLiteral("未知")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(volumePercent(c.volume), c.percent) << c.volume.value_or(-1);
        EXPECT_EQ(volumeText(volumePercent(c.volume)), c.text) << c.volume.value_or(-1);
    }
}
