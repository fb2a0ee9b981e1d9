#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

// The device test's two system figures: the memory figure of this process (resident MiB / 8,
// so 80 means 640 MiB) and the processor load of the whole computer since the previous call.
// Read from /proc through replaceable readers; a read that fails or cannot be understood gives
// no figure. Main thread only.
class MemoryAndCPU
{
public:
    // The text of a /proc file, or nothing when it cannot be read.
    using Reader = std::function<std::optional<QByteArray>()>;

    // Processor tick counters as /proc/stat's "cpu" line gives them, grouped: user, system, irq
    // and softirq are busy; idle and iowait idle; nice counts as not busy.
    struct Ticks
    {
        uint64_t busy = 0;
        uint64_t idle = 0;
        uint64_t nice = 0;
    };

    // Reads /proc/self/statm and /proc/stat.
    MemoryAndCPU();
    MemoryAndCPU(Reader statm, Reader stat, int64_t pageSize);

    std::optional<double> getRamMemory() const;
    // Load in percent since the previous call of any monitor; the first call measures since the
    // computer started.
    std::optional<double> systemCPU() const;

    // Forgets the previous counters, as at process start (tests).
    static void resetPreviousTicks();

    // Pure steps, separately tested.
    static std::optional<uint64_t> residentBytes(const QByteArray &statm, int64_t pageSize);
    static std::optional<Ticks> parseCpuTicks(const QByteArray &stat);
    static double memoryFigure(uint64_t residentBytes);
    // busy / all × 100 over the ticks passed; 0 when none passed.
    static double cpuLoad(const Ticks &previous, const Ticks &now);
    // The whole percent shown: clamped to 0–100 first, not-a-number as 0.
    static int percent(double figure);

private:
    Reader m_statm;
    Reader m_stat;
    int64_t m_pageSize;
};
