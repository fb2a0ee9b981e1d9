#include "app/CrashReportFormatter.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <cstdlib>
#include <optional>

// Function names and source lines come from the DWARF information through libdw.
#define BACKWARD_HAS_DW 1
#include <backward.hpp>

namespace {

// Names addresses of another process by the same files mapped into this one.
class Symbolizer
{
public:
    // The map is read once, so files mapped later are not found. If it cannot be read, m_local
    // stays empty and every frame keeps its raw offset.
    Symbolizer()
    {
        QFile maps("/proc/self/maps");
        if (!maps.open(QIODevice::ReadOnly))
            return;
        const QList<QByteArray> lines = maps.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (const auto mapping = CrashReport::Mapping::parse(line))
                m_local.append(*mapping);
        }
    }

    // Where the byte at address of the crashed process's mapping lies in this process; nothing
    // when that file is not mapped here or is another file by now.
    std::optional<quint64> localAddress(const CrashReport::Mapping &crashed, quint64 address) const
    {
        if (!crashed.path.startsWith('/'))
            return std::nullopt; // anonymous memory, stacks, [vdso]
        // With start 0x55d4c0a00000 and offset 0x1000, address 0x55d4c0a00234 gives file offset
        // 0x1234. A local mapping of the same offset at 0x7f0000002000 then yields 0x7f0000002234.
        const quint64 fileOffset = address - crashed.start + crashed.offset;
        for (const CrashReport::Mapping &local : m_local) {
            // The path alone is not enough: a file replaced by an update keeps its path but gets
            // another inode, and its offsets would lead to the wrong functions.
            if (local.path != crashed.path || local.inode != crashed.inode
                || local.device != crashed.device)
                continue;
            // A file is usually mapped in several pieces, so a miss moves on to the next. The
            // first comparison keeps the unsigned subtraction from wrapping around.
            if (fileOffset >= local.offset && fileOffset - local.offset < local.end - local.start)
                return local.start + (fileOffset - local.offset);
        }
        return std::nullopt;
    }

    // The address must be one in this process, as localAddress() returns it, never one taken
    // directly from the report.
    backward::ResolvedTrace resolve(quint64 address, size_t index)
    {
        const backward::Trace trace(reinterpret_cast<void *>(address), index);
        return m_resolver.resolve(backward::ResolvedTrace(trace));
    }

private:
    QList<CrashReport::Mapping> m_local;
    backward::TraceResolver m_resolver;
};

QString hexAddress(quint64 address)
{
    return "0x" + QString::number(address, 16).rightJustified(16, '0');
}

// "2026-02-20 12:00:00 +0100", in local time.
QString localTime(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    // The sign is printed separately, so the parts are computed from the absolute value: an offset
    // of -12600 seconds is 210 minutes and prints as -0330.
    const int minutes = std::abs(offset) / 60;
    return QString("%1 %2%3%4")
        .arg(local.toString("yyyy-MM-dd HH:mm:ss"))
        .arg(offset < 0 ? '-' : '+')
        .arg(minutes / 60, 2, 10, QChar('0'))
        .arg(minutes % 60, 2, 10, QChar('0'));
}

QString frameLine(int index, const QString &module, quint64 address, const QString &where)
{
    return QString("%1%2%3 %4\n")
        .arg(QString::number(index).leftJustified(4))
        .arg(module.leftJustified(32))
        .arg(hexAddress(address))
        .arg(where);
}

QString describeFrame(Symbolizer &symbolizer, const CrashReport &report, int index)
{
    // This address is the one printed; lookup serves only for searching. A call at the very end of
    // a function returns to the first byte of the next one, so searching for the return address
    // itself would name the wrong function. Frame 0 is the faulting instruction and is used as it
    // is, and 0 is left alone because subtracting would wrap around.
    const quint64 address = report.frames.at(index);
    // A return address points behind its call; the call itself is one byte before.
    const quint64 lookup = index == 0 || address == 0 ? address : address - 1;
    const CrashReport::Mapping *mapping = report.mappingFor(lookup);
    if (mapping == nullptr)
        return frameLine(index, "???", address, "???");

    const QString module = QFileInfo(mapping->path).fileName();
    // The offset is taken from address, not lookup, so that it agrees with the address printed
    // beside it.
    const QString raw = QString("%1 + 0x%2")
                            .arg(mapping->path.isEmpty() ? QString("???") : mapping->path)
                            .arg(QString::number(address - mapping->base(), 16));
    const std::optional<quint64> local = symbolizer.localAddress(*mapping, lookup);
    if (!local)
        return frameLine(index, module, address, raw);

    const backward::ResolvedTrace resolved = symbolizer.resolve(*local, static_cast<size_t>(index));
    // The object file's symbol name is preferred, and the function name from the source
    // information is the substitute.
    QString function = QString::fromStdString(resolved.object_function);
    if (function.isEmpty())
        function = QString::fromStdString(resolved.source.function);
    if (function.isEmpty())
        return frameLine(index, module, address, raw);
    QString where = function;
    // Source information may be missing even when the function is known; the line then ends after
    // the function name.
    if (!resolved.source.filename.empty()) {
        where += QString(" (%1:%2)")
                     .arg(QFileInfo(QString::fromStdString(resolved.source.filename)).fileName())
                     .arg(resolved.source.line);
    }
    return frameLine(index, module, address, where);
}

} // namespace

namespace CrashReportFormatter {

QString format(const CrashReport &report)
{
    QString text;
    const QString program = report.program.isEmpty() ? QString("???") : report.program;
    text
        += QString("Process:         %1 [%2]\n").arg(QFileInfo(program).fileName()).arg(report.pid);
    text += QString("Path:            %1\n").arg(program);
    text += QString("Version:         %1\n").arg(report.version);
    text += QString("Date/Time:       %1\n").arg(localTime(report.time));
    if (!report.logPath.isEmpty())
        text += QString("Log File:        %1\n").arg(report.logPath);
    text += "\n";
    text += QString("Exception Type:  %1 (%2)\n").arg(report.signalName(), report.codeName());
    // A signal without a fault address has 0 here and prints as 0x and sixteen zeros.
    text += QString("Exception Codes: %1 at %2\n")
                .arg(report.codeName(), hexAddress(report.address));
    text += "\n";

    text += "Thread Crashed:\n";
    // Built once for the report, so all frames share one copy of the map and one resolver.
    Symbolizer symbolizer;
    for (int i = 0; i < report.frames.size(); ++i)
        text += describeFrame(symbolizer, report, i);
    text += "\n";

    text += "Binary Images:\n";
    // The handler copies only mappings that hold a frame, so this is not the process's full memory
    // map.
    for (const CrashReport::Mapping &mapping : report.mappings) {
        text += QString("%1 - %2 %3 (offset 0x%4)\n")
                    .arg(hexAddress(mapping.start), hexAddress(mapping.end))
                    .arg(mapping.path.isEmpty() ? QString("???") : mapping.path)
                    .arg(QString::number(mapping.offset, 16));
    }
    return text;
}

} // namespace CrashReportFormatter
