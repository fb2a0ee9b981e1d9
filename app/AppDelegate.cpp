#include "app/AppDelegate.h"

#include "app/CrashReporter.h"

AppDelegate::AppDelegate(const LogEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
{}

AppDelegate::~AppDelegate()
{
    if (m_logQueue)
        m_logQueue->waitForDone();
}

void AppDelegate::redirectNSlogToDocumentFolder()
{
    if (m_logQueue)
        return; // once per process
    // One thread, first come first served: a serial queue.
    m_logQueue = std::make_unique<QThreadPool>();
    m_logQueue->setObjectName("com.vantix.log.handle");
    m_logQueue->setMaxThreadCount(1);
    // The crash reporting starts before the new log path is recorded below, so it still sees the
    // path of the previous run: the run whose crash it collects.
    m_logQueue->start([this] { installCrashUnit(); });
    // The main thread gets a signal stack of its own, so that a stack overflow is reported too.
    CrashReporter::installAlternateSignalStack();

    const std::optional<QString> path = m_logRedirector.redirect();
    if (!path)
        return;
    m_logQueue->start([this, logPath = *path] {
        m_logRedirector.recordLogPath(logPath);
        m_environment.reporter->setLogPath(logPath);
        clearUnusedlog();
    });
}

QString AppDelegate::mylogPath() const
{
    return m_logRedirector.mylogPath();
}

void AppDelegate::clearUnusedlog()
{
    m_logRedirector.clearUnusedlog();
}

bool AppDelegate::isBeforeDays(int32_t days, const QString &dataStr) const
{
    return m_logRedirector.isBeforeDays(days, dataStr);
}

void AppDelegate::installCrashUnit()
{
    m_crashCollector.installCrashUnit();
}

void AppDelegate::handleCrashReport()
{
    m_crashCollector.handleCrashReport();
}
