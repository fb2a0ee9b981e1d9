#include "app/LogRedirector.h"

#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

namespace {

const char *const stampFormat = "yyyyMMdd-HHmmss";

} // namespace

LogRedirector::LogRedirector(const LogEnvironment &environment)
    : m_environment(environment)
{}

QString LogRedirector::logFileName(const QString &version, const QDateTime &start)
{
    return QString("%1_%2_%3.log").arg("Orvandale", version, start.toString(stampFormat));
}

QString LogRedirector::mylogPath() const
{
    return m_environment.logFolder;
}

std::optional<QString> LogRedirector::redirect()
{
    if (m_environment.isTerminal()) {
        m_environment.log(
            "Appdelegate redirectNSlogToDocumentFolder failed : connected xcode mode");
        return std::nullopt;
    }
    const QString folder = mylogPath();
    // The folder's parents are made too: on a fresh system the state folder may not exist yet.
    // A failure shows when the file cannot be opened below.
    StandardFolders::makePrivateFolder(folder);
    const QString path = folder + "/" + logFileName(m_environment.version, m_environment.now());
    m_environment.log(QString("[Appdelegate] redirectNSlogToDocumentFolder : %1").arg(path));
    // When the file cannot be opened the streams stay as they are; the path is recorded all the
    // same.
    m_environment.reopenStandardStreams(path);
    return path;
}

void LogRedirector::recordLogPath(const QString &path)
{
    m_environment.defaults->setObject("Tollenby_lastlogfile", path);
    // On disk at once: the next start needs it even when this run crashes.
    m_environment.defaults->synchronize();
}

void LogRedirector::clearUnusedlog()
{
    const QString folder = mylogPath();
    const QDir directory(folder);
    if (!directory.exists())
        return;
    static const QRegularExpression stamp("[0-9]{8}-[0-9]{6}",
                                          QRegularExpression::CaseInsensitiveOption);
    const QStringList names = directory.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (QFileInfo(name).suffix() != "log")
            continue;
        QList<QRegularExpressionMatch> matches;
        for (auto it = stamp.globalMatch(name); it.hasNext();)
            matches.append(it.next());
        for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
            if (!isBeforeDays(30, match->captured(0)))
                continue;
            QFile file(folder + "/" + name);
            if (file.remove()) {
                m_environment.log(QString("[Appdelegate] clearUnusedlog : %1").arg(name));
                break; // the file is gone; its other stamps have nothing left to remove
            }
            m_environment.log(
                QString("[Appdelegate] clearUnusedlog Error : %1").arg(file.errorString()));
        }
    }
}

bool LogRedirector::isBeforeDays(int32_t days, const QString &dataStr) const
{
    return isBeforeDays(days, dataStr, m_environment.now().toSecsSinceEpoch());
}

bool LogRedirector::isBeforeDays(int32_t days, const QString &dataStr, qint64 nowSeconds)
{
    const QDateTime stamp = QDateTime::fromString(dataStr, stampFormat);
    const qint64 then = stamp.isValid() ? stamp.toSecsSinceEpoch() : 0;
    const qint64 limit = days != 0 ? static_cast<qint64>(days) * 86400 : 300;
    return nowSeconds - then > limit;
}
