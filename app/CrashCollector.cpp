/*
 * Moves the crash report that an earlier run left behind into lasting storage, then enables the
 * reporter for this run. A report is loaded, parsed, formatted as text and stored, first by
 * appending to the log file named in the defaults, otherwise as a timestamped file in the crash
 * folder. Whether storing worked comes back as a bool, and it decides if the pending report is
 * purged or kept.
 */
#include "app/CrashCollector.h"

#include "app/CrashReporter.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QSaveFile>

// The environment is held by reference, so it must outlive the collector.
CrashCollector::CrashCollector(const LogEnvironment &environment)
    : m_environment(environment)
{}

void CrashCollector::installCrashUnit()
{
    if (m_environment.isTerminal()) {
        m_environment.log(
            "The demo crash app should be run without a debugger present. Exiting ...");
        return;
    }
    // Collecting comes first because the handler, once enabled, renames a new report over the
    // pending one and would replace it before it is stored.
    if (m_environment.reporter->hasPendingCrashReport())
        handleCrashReport();
    QString error;
    if (!m_environment.reporter->enableCrashReporter(&error))
        m_environment.log(QString("Warning: Could not enable crash reporter: %1").arg(error));
}

void CrashCollector::handleCrashReport()
{
    QString error;
    const std::optional<QByteArray> data = m_environment.reporter->loadPendingCrashReport(&error);
    // A report that cannot be loaded or parsed is purged as well; otherwise the next start would
    // stumble over it again.
    if (!data) {
        m_environment.log(QString("Could not load crash report: %1").arg(error));
        purge();
        return;
    }
    const std::optional<CrashReport> report = CrashReporter::parseCrashReport(*data);
    if (!report) {
        m_environment.log("Could not parse crash report");
        purge();
        return;
    }
    m_environment.log(QString("[AppDelegate+Crash] Crashed on %1")
                          .arg(report->time.toUTC().toString("yyyy-MM-dd HH:mm:ss +0000")));
    m_environment.log(QString("[AppDelegate+Crash] Crashed with signal %1 (code %2, address=%3)")
                          .arg(report->signalName(), report->codeName())
                          .arg(QString::number(report->address, 16)));
    const QString text = CrashReporter::formatReport(*report);
    if (storeReportText(text.toUtf8()))
        purge();
    else
        m_environment.log("[AppDelegate+Crash] crash report kept for the next start");
}

bool CrashCollector::storeReportText(const QByteArray &text)
{
    // The path comes from the defaults, not from the report's own log line, so the key must still
    // name the crashed run's file at this point.
    const QString logPath = m_environment.defaults->stringForKey("Tollenby_lastlogfile");
    QString error;
    if (!logPath.isEmpty()) {
        if (appendToLogFile(logPath, text, &error))
            return true;
        // The crashed run's log file may be gone (removed after 30 days, say): the report then
        // goes into a file of its own rather than being lost.
        m_environment.log(
            QString("[AppDelegate+Crash] could not append to %1 : %2").arg(logPath, error));
    }
    const QString crashPath = m_environment.crashFolder + "/"
                              + m_environment.now().toString("yyyyMMdd-HHmmss") + ".crash";
    if (!writeCrashFile(crashPath, text, &error)) {
        m_environment.log(
            QString("[AppDelegate+Crash] could not create file %1 : %2").arg(crashPath, error));
        return false;
    }
    m_environment.log(
        QString("[AppDelegate+Crash] log path not exist ,create file %1").arg(crashPath));
    return true;
}

bool CrashCollector::appendToLogFile(const QString &path,
                                     const QByteArray &text,
                                     QString *error) const
{
    QFile file(path);
    // Only an existing log file is appended to; a missing one is not made again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        *error = file.errorString();
        return false;
    }
    // write() may only fill QFile's buffer; flush() shows whether the system took the text. After
    // a failure the log may hold part of it, and the caller then writes the whole text to a crash
    // file.
    if (file.write(text) != text.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    file.close();
    // close() returns nothing, so its own failure shows only in error().
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool CrashCollector::writeCrashFile(const QString &path,
                                    const QByteArray &text,
                                    QString *error) const
{
    if (!StandardFolders::makePrivateFolder(m_environment.crashFolder)) {
        *error = QString("cannot make the folder %1").arg(m_environment.crashFolder);
        return false;
    }
    // QSaveFile writes to a temporary file and renames it in commit(), so a half-written crash
    // file never appears under this name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Access is narrowed before the text goes in. The result of write() can be ignored because
    // QSaveFile remembers a write error and commit() then fails.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text);
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void CrashCollector::purge()
{
    QString error;
    if (!m_environment.reporter->purgePendingCrashReport(&error))
        m_environment.log(
            QString("[AppDelegate+Crash] could not purge the crash report : %1").arg(error));
}
