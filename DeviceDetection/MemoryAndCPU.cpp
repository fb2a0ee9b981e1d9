/*
 * Turns the text of two /proc files into a memory figure and a processor load. Each getter runs
 * its reader, parses the text with a static step and computes the figure, returning nothing when a
 * step fails. The load is a difference between two readings, so systemCPU() keeps the last
 * counters in g_previous, which all instances share without a lock.
 */
#include "DeviceDetection/MemoryAndCPU.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace {

MemoryAndCPU::Ticks g_previous;

MemoryAndCPU::Reader fileReader(const QString &path)
{
    return [path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // /proc files report no size: read until the end.
        QByteArray text = file.readAll();
        if (text.isEmpty())
            return std::nullopt;
        return text;
    };
}

std::optional<uint64_t> number(const QByteArray &field)
{
    bool ok = false;
    const qulonglong value = field.toULongLong(&ok);
    return ok ? std::optional<uint64_t>(value) : std::nullopt;
}

} // namespace

MemoryAndCPU::MemoryAndCPU()
    : MemoryAndCPU(fileReader(QStringLiteral("/proc/self/statm")),
                   fileReader(QStringLiteral("/proc/stat")),
                   sysconf(_SC_PAGESIZE))
{}

MemoryAndCPU::MemoryAndCPU(Reader statm, Reader stat, int64_t pageSize)
    : m_statm(std::move(statm))
    , m_stat(std::move(stat))
    , m_pageSize(pageSize)
{}

std::optional<uint64_t> MemoryAndCPU::residentBytes(const QByteArray &statm, int64_t pageSize)
{
    // size resident shared text lib data dt, in pages.
    const QList<QByteArray> fields = statm.simplified().split(' ');
    if (fields.size() < 2 || pageSize <= 0)
        return std::nullopt;
    const std::optional<uint64_t> pages = number(fields[1]);
    // Checked by division, since the product itself could wrap. With 4096-byte pages, 1000 pages
    // give 4096000 bytes.
    if (!pages || *pages > UINT64_MAX / uint64_t(pageSize))
        return std::nullopt;
    return *pages * uint64_t(pageSize);
}

std::optional<MemoryAndCPU::Ticks> MemoryAndCPU::parseCpuTicks(const QByteArray &stat)
{
    // cpu  user nice system idle iowait irq softirq steal …
    for (const QByteArray &line : stat.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The total line is labelled exactly "cpu"; the per-processor lines, such as "cpu0", are
        // passed over.
        if (fields.value(0) != "cpu")
            continue;
        // The label and seven counters are needed; steal and later fields are ignored.
        if (fields.size() < 8)
            return std::nullopt;
        uint64_t v[7];
        for (int i = 0; i < 7; ++i) {
            const std::optional<uint64_t> value = number(fields[i + 1]);
            if (!value)
                return std::nullopt;
            v[i] = *value;
        }
        // v[1] is nice, kept apart so that it enlarges the total in cpuLoad() without counting as
        // load.
        return Ticks{v[0] + v[2] + v[5] + v[6], v[3] + v[4], v[1]};
    }
    return std::nullopt;
}

double MemoryAndCPU::memoryFigure(uint64_t residentBytes)
{
    return double(residentBytes) / 1024.0 / 1024.0 * 0.125;
}

double MemoryAndCPU::cpuLoad(const Ticks &previous, const Ticks &now)
{
    // Counters only grow; one that went back (a wrap or a reset) counts as no ticks.
    const auto passed
        = [](uint64_t before, uint64_t after) { return after >= before ? after - before : 0; };
    const uint64_t busy = passed(previous.busy, now.busy);
    // With 30 busy, 60 idle and 10 nice ticks passed, all is 100 and the load 30.
    const uint64_t all = busy + passed(previous.idle, now.idle) + passed(previous.nice, now.nice);
    return all == 0 ? 0.0 : double(busy) / double(all) * 100.0;
}

int MemoryAndCPU::percent(double figure)
{
    // clamp() would let a not-a-number through, and casting that to int is undefined.
    if (std::isnan(figure))
        return 0;
    return static_cast<int>(std::clamp(figure, 0.0, 100.0));
}

std::optional<double> MemoryAndCPU::getRamMemory() const
{
    const std::optional<QByteArray> text = m_statm ? m_statm() : std::nullopt;
    if (!text)
        return std::nullopt;
    const std::optional<uint64_t> bytes = residentBytes(*text, m_pageSize);
    if (!bytes)
        return std::nullopt;
    return memoryFigure(*bytes);
}

std::optional<double> MemoryAndCPU::systemCPU() const
{
    const std::optional<QByteArray> text = m_stat ? m_stat() : std::nullopt;
    const std::optional<Ticks> now = text ? parseCpuTicks(*text) : std::nullopt;
    if (!now)
        return std::nullopt;
    const double load = cpuLoad(g_previous, *now);
    // Stored only after a successful parse: a failed read leaves the old counters, and the next
    // load covers the longer stretch.
    g_previous = *now;
    return load;
}

void MemoryAndCPU::resetPreviousTicks()
{
    g_previous = {};
}
