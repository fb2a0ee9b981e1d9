#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class CrashReporter;
class UserDefaults;

// What the log files and the crash reports touch outside the program. standard() is the real
// world; tests swap in what they need.
struct LogEnvironment
{
    QString logFolder;   // where the dated log files go
    QString crashFolder; // where a crash report goes when it cannot join its log file
    QString version;     // the bundle version in the log file names
    UserDefaults *defaults = nullptr;
    CrashReporter *reporter = nullptr;
    std::function<bool()> isTerminal; // standard output is a terminal
    // Points standard output and standard error at the end of the file.
    std::function<bool(const QString &path)> reopenStandardStreams;
    std::function<QDateTime()> now;
    std::function<void(const QString &line)> log;

    static LogEnvironment standard();

    static bool standardOutputIsTerminal();
    // Appends both streams to path, creating it private to the user. On failure the streams
    // stay as they were.
    static bool reopenStandardStreamsOnto(const QString &path);
    // One line on standard error, which is the log file once the streams are redirected.
    static void logToStandardError(const QString &line);
};
