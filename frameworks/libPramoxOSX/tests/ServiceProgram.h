#pragma once

#include "TestPaths.h"
#include "frameworks/libPramoxOSX/tests/ChildProgram.h"
#include "testsupport/TestWait.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// The class service program (orvandale-classd) run by a test: its address, the file it wrote
// the launch codes to, the codes it holds, and what the program printed.
struct ServiceProgram
{
    ChildProgram process;
    QTemporaryDir folder; // private to the user: the codes go here unless the test says otherwise
    QString address;
    QString codesPath;
    QString output; // standard output, as far as it has been read
    QStringList codeLines;
    QString teacherCode;
    QStringList studentCodes;

    ~ServiceProgram() { stop(); }

    void stop()
    {
        if (!process.running())
            return;
        process.terminate();
        if (!process.waitForFinished(TestWait::deadlineMs()))
            process.kill();
        process.waitForFinished(TestWait::deadlineMs());
    }

    // Starts the program with no site stand-in and the codes in the test's folder, and reads
    // its address and codes; false when they do not come.
    bool start(int students, const QStringList &more = {})
    {
        return run(QStringList{"--port",
                               "0",
                               "--no-site",
                               "--codes-file",
                               folder.filePath("codes"),
                               "--students",
                               QString::number(students)}
                   + more);
    }

    // Starts the program with exactly these arguments and reads its address and the codes file
    // it names; false when they do not come (the program ended, or the deadline of a wait).
    bool run(const QStringList &arguments)
    {
        if (!process.start(ORV_CLASSD_PATH, arguments))
            return false;
        const QRegularExpression listening(R"(^orvandale-classd listening on (127\.0\.0\.1:\d+)$)");
        const QRegularExpression codes(R"(^launch codes in (\S+) \(one line per user.*$)");
        while (codesPath.isEmpty()) {
            if (!process.canReadLine() && !process.waitForReadyRead(TestWait::deadlineMs()))
                return false;
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine());
                output += line;
                if (const auto m = listening.match(line.trimmed()); m.hasMatch())
                    address = m.captured(1);
                else if (const auto m = codes.match(line.trimmed()); m.hasMatch())
                    codesPath = m.captured(1);
            }
        }
        QFile file(codesPath);
        if (address.isEmpty() || !file.open(QIODevice::ReadOnly))
            return false;
        codeLines.clear();
        studentCodes.clear();
        const QRegularExpression line(R"(^(teacher|student) (\d+) (\S+)$)");
        for (const QByteArray &text : file.readAll().split('\n')) {
            if (text.isEmpty())
                continue;
            codeLines << QString::fromUtf8(text);
            const auto m = line.match(codeLines.back());
            if (!m.hasMatch())
                return false;
            if (m.captured(1) == "teacher")
                teacherCode = m.captured(3);
            else
                studentCodes << m.captured(3);
        }
        return !teacherCode.isEmpty();
    }
};

// Processor time the process has used so far, in clock ticks.
inline long processorTicks(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // After the command name in parentheses: state, then 10 fields, then user and system time.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i)
        fields >> skip;
    long user = 0;
    long system = 0;
    fields >> user >> system;
    return user + system;
}
