/*
 * Checks how memory and CPU figures are worked out from the text of the Linux statm and stat
 * files. Most tests pass in readers that return fixed text, so the results do not depend on the
 * machine; the last one uses the real files. The CPU load is a difference between two readings,
 * and the earlier reading is shared by all monitor objects, which makes the order of calls matter.
 */
#include "DeviceDetection/MemoryAndCPU.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A null pointer stands for a file that cannot be read, as opposed to one with unusable content.
// The reader keeps only the pointer, so the text must outlive it; string literals do.
MemoryAndCPU::Reader text(const char *content)
{
    return [content]() -> std::optional<QByteArray> {
        if (!content)
            return std::nullopt;
        return QByteArray(content);
    };
}

} // namespace

TEST(MemoryAndCPUTest, MemoryFigureIsResidentMiBOverEight)
{
    // The second field counts resident pages: 102400 pages of 4096 bytes are 400 MiB, and 400 / 8
    // = 50. A missing or non-numeric second field gives no figure.
    const struct
    {
        const char *statm;
        std::optional<double> figure;
    } cases[] = {
        {"200000 102400 3000 10 0 5000 0\n", 50.0}, // 400 MiB in 4 KiB pages
        {"200000 165888 3000 10 0 5000 0\n", 81.0}, // 648 MiB
        {"200000\n", std::nullopt},
        {"200000 lots 3000\n", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto &c : cases) {
        const MemoryAndCPU monitor(text(c.statm), text(nullptr), 4096);
        EXPECT_EQ(monitor.getRamMemory(), c.figure) << (c.statm ? c.statm : "no file");
    }
}

TEST(MemoryAndCPUTest, CpuLineGroupsTheCounters)
{
    // Busy is user + system + irq + softirq, 10 + 30 + 60 + 70 = 170; idle includes iowait, 40 +
    // 50 = 90. Steal is left out of both, so a line with seven counters is enough.
    const struct
    {
        const char *stat;
        std::optional<MemoryAndCPU::Ticks> ticks;
    } cases[] = {
        // user nice system idle iowait irq softirq steal
        {"cpu  10 20 30 40 50 60 70 80 0 0\ncpu0 1 1 1 1 1 1 1 1 0 0\n", {{170, 90, 20}}},
        {"intr 1\ncpu 1 2 3 4 5 6 7\n", {{17, 9, 2}}},
        {"cpu 1 2 3\n", std::nullopt},
        {"cpu 1 2 x 4 5 6 7 8\n", std::nullopt},
        {"cpu0 1 2 3 4 5 6 7 8\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto ticks = MemoryAndCPU::parseCpuTicks(c.stat);
        ASSERT_EQ(ticks.has_value(), c.ticks.has_value()) << c.stat;
        if (ticks) {
            EXPECT_EQ(ticks->busy, c.ticks->busy) << c.stat;
            EXPECT_EQ(ticks->idle, c.ticks->idle) << c.stat;
            EXPECT_EQ(ticks->nice, c.ticks->nice) << c.stat;
        }
    }
}

// The load between two calls; nice is not busy; no ticks passed answers 0.
TEST(MemoryAndCPUTest, LoadSinceThePreviousCall)
{
    // Nice ticks count in the total only: the first row gains 80 busy, 80 idle and 20 nice, and 80
    // / 180 is 44.44 percent. The last row needs counters wider than 32 bits.
    const struct
    {
        MemoryAndCPU::Ticks previous, now;
        double load;
    } cases[] = {
        {{150, 800, 50}, {230, 880, 70}, 44.44},
        {{0, 0, 0}, {1500, 8500, 0}, 15.0},
        {{100, 100, 100}, {100, 100, 100}, 0.0},
        {{5'000'000'000, 0, 0}, {5'000'000'100, 100, 0}, 50.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(MemoryAndCPU::cpuLoad(c.previous, c.now), c.load, 0.005);
}

// The first call measures since start; later calls since the previous one; a failed read gives
// no figure and keeps the previous counters.
TEST(MemoryAndCPUTest, CallsKeepThePreviousCounters)
{
    // The counters outlive each monitor, so without this reset the first load would depend on
    // which tests ran before.
    MemoryAndCPU::resetPreviousTicks();
    const char *reads[] = {"cpu 1000 0 500 8500 0 0 0 0\n",
                           nullptr,
                           "cpu 1060 20 520 8580 0 0 0 0\n",
                           "cpu 1060 20 520 8580 0 0 0 0\n"};
    // The third load is measured against the first read. Had the failed read cleared the counters,
    // it would be 1580 / 10180, about 15.52, instead of 44.44.
    const std::optional<double> expected[] = {15.0, std::nullopt, 44.44, 0.0};
    for (size_t i = 0; i < std::size(reads); ++i) {
        const MemoryAndCPU monitor(text(nullptr), text(reads[i]), 4096);
        const std::optional<double> load = monitor.systemCPU();
        ASSERT_EQ(load.has_value(), expected[i].has_value()) << i;
        if (load) {
            EXPECT_NEAR(*load, *expected[i], 0.005) << i;
        }
    }
}

TEST(MemoryAndCPUTest, PercentIsClampedBeforeBecomingWhole)
{
    // Converting a double outside the range of int is undefined in C++, hence the clamp first; NaN
    // has no order to clamp by and must give 0.
    const struct
    {
        double figure;
        int percent;
    } cases[] = {{44.44, 44}, {81.0, 81}, {-3.0, 0}, {250.0, 100}, {1e300, 100}, {NAN, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(MemoryAndCPU::percent(c.figure), c.percent) << c.figure;
}

TEST(MemoryAndCPUTest, ReadsThisMachinesProc)
{
    const MemoryAndCPU monitor;
    ASSERT_TRUE(monitor.getRamMemory().has_value());
    EXPECT_GT(*monitor.getRamMemory(), 0.0);
    const std::optional<double> load = monitor.systemCPU();
    ASSERT_TRUE(load.has_value());
    EXPECT_GE(*load, 0.0);
    EXPECT_LE(*load, 100.0);
}
