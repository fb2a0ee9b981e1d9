#pragma once

#include "app/CrashCollector.h"
#include "app/LogEnvironment.h"
#include "app/LogRedirector.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <memory>

// The application delegate: the program's start-up. So far it sets up the log file and the
// crash reports.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(const LogEnvironment &environment = LogEnvironment::standard(),
                         QObject *parent = nullptr);
    // Waits for the log queue to finish its work.
    ~AppDelegate() override;

    // Starts the crash reporting on the log queue, sends both standard streams into a new dated
    // log file, then records its path and clears old log files on the log queue.
    void redirectNSlogToDocumentFolder();
    QString mylogPath() const;
    void clearUnusedlog();
    bool isBeforeDays(int32_t days, const QString &dataStr) const;
    void installCrashUnit();
    void handleCrashReport();

    // The serial queue of the log and crash-report file work; nullptr before the redirection.
    QThreadPool *logQueue() const { return m_logQueue.get(); }

private:
    LogEnvironment m_environment;
    LogRedirector m_logRedirector{m_environment};
    CrashCollector m_crashCollector{m_environment};
    std::unique_ptr<QThreadPool> m_logQueue;
};
