#pragma once

#include "app/LogEnvironment.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// The program's log files: one dated file per run in the log folder, taking both standard
// streams, its path recorded for the crash reports of the next run, and files older than 30 days
// removed.
class LogRedirector
{
public:
    explicit LogRedirector(const LogEnvironment &environment);

    // "Orvandale_<version>_<yyyyMMdd-HHmmss>.log".
    static QString logFileName(const QString &version, const QDateTime &start);

    QString mylogPath() const;
    // Sends both standard streams into a new dated log file and returns its path. Nothing when
    // standard output is a terminal: then the streams stay where they are.
    std::optional<QString> redirect();
    // Records path as the current log file, for the crash reports of the next run.
    void recordLogPath(const QString &path);
    // Removes the log files whose time stamp lies more than 30 days in the past.
    void clearUnusedlog();
    // Whether the stamp ("yyyyMMdd-HHmmss", local time) lies more than days days in the past, or
    // more than 300 seconds when days is 0. A stamp that is no date counts as 1970.
    bool isBeforeDays(int32_t days, const QString &dataStr) const;
    static bool isBeforeDays(int32_t days, const QString &dataStr, qint64 nowSeconds);

private:
    const LogEnvironment &m_environment;
};
