#pragma once

#include "app/CrashReporter.h"
#include "app/LogEnvironment.h"
#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

// A world of its own for one test: log folder, crash folder, user defaults and crash reporter in
// a fresh folder, a fixed clock, a terminal switch, and the lines the program logs.
class LogWorld
{
public:
    LogWorld();

    QString root() const { return m_root.path(); }
    QStringList lines() const;
    bool logged(const QString &line) const { return lines().contains(line); }
    // Writes text as the reporter's pending report, the way the signal handler leaves it.
    void writePendingReport(const QByteArray &text);
    // The files (not folders) in folder, by name.
    static QStringList fileNames(const QString &folder);

    bool terminal = false;
    QDateTime now;
    QStringList reopened;
    QTemporaryDir m_root;
    UserDefaults defaults;
    CrashReporter reporter;
    LogEnvironment environment;

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// A complete pending report of a SIGSEGV at 0x10 on 20 February 2026, 11:00:00 UTC, whose only
// frame lies in a file that does not exist.
QByteArray samplePendingReport();

// Runs a disabled test of this executable by itself in a child process, with the extra
// environment variables ("NAME=value"), and returns its wait status.
int runChildTest(const QString &test, const QStringList &environment);

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// The permission bits of path (0600 for a file private to the user); -1 when it is missing.
int fileMode(const QString &path);
