#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One crash as the signal handler stored it: what went wrong, when, and the code that was running,
// as raw addresses together with the mapped files they fall in, so that they can be turned into
// function names later, in another process.
struct CrashReport
{
    // One line of the crashed process's memory map.
    struct Mapping
    {
        quint64 start = 0;
        quint64 end = 0;
        quint64 offset = 0; // file offset of start
        QString device;
        quint64 inode = 0;
        QString path;

        bool contains(quint64 address) const { return address >= start && address < end; }
        // Where offset 0 of the file lay in memory; address - base is the file offset.
        quint64 base() const { return start - offset; }
        // Parses a line in the kernel's memory-map format; nothing when it is not one.
        static std::optional<Mapping> parse(QByteArrayView line);
    };

    QString version;
    qint64 pid = 0;
    QString program;
    QString logPath; // the crashed run's log file, empty when it had none
    QDateTime time;  // UTC
    int signal = 0;
    int code = 0;
    quint64 address = 0; // the fault address, 0 for signals without one
    // The fault address first, then return addresses, innermost first.
    QList<quint64> frames;
    QList<Mapping> mappings;

    // The mapping a frame address falls in, or nullptr.
    const Mapping *mappingFor(quint64 address) const;
    // "SIGSEGV"; "signal 42" for one the reporter never catches.
    QString signalName() const;
    // "SEGV_MAPERR"; the number for codes without a name.
    QString codeName() const;

    // Reads the signal handler's text; nothing when it is not a complete report.
    static std::optional<CrashReport> parse(const QByteArray &data);
    // The first line of every report the handler writes.
    static constexpr const char *header = "Orvandale crash report 1";
};
