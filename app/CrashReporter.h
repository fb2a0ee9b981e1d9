#pragma once

#include "app/CrashReport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The program's in-process crash reporter. Once enabled, a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE
// or SIGABRT) is written by the signal handler as one pending report in the reporter's folder,
// and the process then dies of the signal as it would have. The next start loads, parses,
// formats and purges that report.
class CrashReporter
{
public:
    // The program's own reporter, keeping its pending report in the caches folder "Tollenby".
    static CrashReporter &sharedReporter();

    explicit CrashReporter(const QString &folder);

    QString folder() const { return m_folder; }
    QString pendingReportPath() const;

    bool hasPendingCrashReport() const;
    // The pending report's bytes; nothing, with the reason in error, when it cannot be read.
    std::optional<QByteArray> loadPendingCrashReport(QString *error = nullptr) const;
    static std::optional<CrashReport> parseCrashReport(const QByteArray &data);
    // Readable text in the layout of a crash log, with function names where they can be found.
    static QString formatReport(const CrashReport &report);
    bool purgePendingCrashReport(QString *error = nullptr) const;

    // Installs the signal handlers writing into this reporter's folder (made private when
    // missing). False, with the reason in error, when the folder or a handler cannot be set up.
    bool enableCrashReporter(QString *error = nullptr);
    // Puts the handlers that were there before enableCrashReporter back.
    static void disableCrashReporter();
    // The current run's log file, written into every report from now on.
    static void setLogPath(const QString &path);
    // Gives the calling thread its own signal stack, so that a stack overflow on it still gets
    // reported.
    static void installAlternateSignalStack();

private:
    QString m_folder;
};
