#pragma once

#include "app/LogEnvironment.h"

#include <QByteArray>
#include <QString>

// Starts the crash reporter and collects the report of a crash in an earlier run: its text is
// appended to the log file of the run that crashed, or written as a ".crash" file in the crash
// folder when that log file cannot take it.
class CrashCollector
{
public:
    explicit CrashCollector(const LogEnvironment &environment);

    // Collects a pending report, then enables the reporter. Does nothing when standard output is
    // a terminal, leaving a pending report for a later start.
    void installCrashUnit();
    // Collects the pending report. It is purged once its text is stored, and kept for a later
    // start when it could not be stored.
    void handleCrashReport();

private:
    bool storeReportText(const QByteArray &text);
    bool appendToLogFile(const QString &path, const QByteArray &text, QString *error) const;
    bool writeCrashFile(const QString &path, const QByteArray &text, QString *error) const;
    void purge();

    const LogEnvironment &m_environment;
};
