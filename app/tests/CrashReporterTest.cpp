/*
 * Tests the crash reporter with real crashes and its parser with edited samples. For each crash
 * case the parent test runs a disabled test in a child process, which arms the reporter and
 * crashes. The parent then checks the signal that ended the child, collects the pending report and
 * reads the result in the log. Folder, log path and kind of crash reach the child through
 * environment variables, so both sides work on the same files.
 */
#include "app/CrashCollector.h"
#include "app/CrashReporter.h"
#include "app/tests/LogTestSupport.h"

#include <QFile>

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

// The pointer itself is volatile, so the compiler has to read it at run time and cannot reason
// from its being null.
int *volatile g_nowhere = nullptr;
volatile int g_zero = 0;
// Storing to a volatile keeps the division from being dropped as unused.
volatile int g_quotient = 0;

// The crashes are real faults: the sanitizers must not catch them first.
[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void crashByNullPointer()
{
    *g_nowhere = 42;
}

// Kept out of line, like the other two, so that the function has a frame of its own to be found by
// name in the report.
[[gnu::noinline]] void crashByAbort()
{
    std::abort();
}

[[gnu::noinline, gnu::no_sanitize("undefined")]] void crashByDivision()
{
    g_quotient = 42 / g_zero;
}

struct CrashCase
{
    const char *kind;
    int signal;
    const char *exceptionType;
    // Compared as a prefix. The division case stops after "address=" because SIGFPE reports the
    // address of the faulting instruction, which differs between builds.
    const char *signalLine; // the second "[AppDelegate+Crash]" line, without its prefix
    const char *function;   // the crashing function, as it must appear in the text
};

const CrashCase crashCases[] = {
    {"null",
     SIGSEGV,
     "SIGSEGV (SEGV_MAPERR)",
     "Crashed with signal SIGSEGV (code SEGV_MAPERR, address=0)",
     "crashByNullPointer"},
    {"abort",
     SIGABRT,
     "SIGABRT (SI_TKILL)",
     "Crashed with signal SIGABRT (code SI_TKILL, address=0)",
     "crashByAbort"},
#if defined(__x86_64__) || defined(__i386__)
    // Other processors return 0 for a division by zero instead of trapping.
    {"division",
     SIGFPE,
     "SIGFPE (FPE_INTDIV)",
     "Crashed with signal SIGFPE (code FPE_INTDIV, address=",
     "crashByDivision"},
#endif
};

} // namespace

// Runs in a child process: arms the reporter, then crashes the way it is asked to.
TEST(CrashReporterChild, DISABLED_Crashes)
{
    CrashReporter reporter(qEnvironmentVariable("ORV_CRASH_FOLDER"));
    // Set before the reporter is armed, so that a report written by the handler can name the log.
    CrashReporter::setLogPath(qEnvironmentVariable("ORV_CRASH_LOG"));
    QString error;
    ASSERT_TRUE(reporter.enableCrashReporter(&error)) << error.toStdString();
    const QByteArray kind = qgetenv("ORV_CRASH_KIND");
    if (kind == "null")
        crashByNullPointer();
    else if (kind == "abort")
        crashByAbort();
    else if (kind == "division")
        crashByDivision();
    // Reached for an unknown kind or a crash that did not kill the process. The child then exits
    // normally and the parent's WIFSIGNALED check fails.
    FAIL() << "no crash of kind " << kind.toStdString();
}

TEST(CrashReporterTest, ACrashIsReportedWithItsFunctionIntoTheCrashedRunsLog)
{
    for (const CrashCase &c : crashCases) {
        SCOPED_TRACE(c.kind);
        LogWorld world;
        const QString logPath = world.root() + "/Orvandale_1.0.0_20260220-115959.log";
        {
            // The inner block closes the file, so its line is on disk before the child starts and
            // before the report is appended.
            QFile log(logPath);
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            log.write("[Appdelegate] a line of the crashed run\n");
        }
        world.defaults.setObject("Tollenby_lastlogfile", logPath);

        // The child writes into the folder of this world's reporter, which is where
        // hasPendingCrashReport looks afterwards.
        QStringList environment = {"ORV_CRASH_FOLDER=" + world.reporter.folder(),
                                   "ORV_CRASH_LOG=" + logPath,
                                   QString("ORV_CRASH_KIND=") + c.kind};
#ifdef __SANITIZE_ADDRESS__
        // AddressSanitizer has handlers of its own for SIGSEGV, SIGBUS and SIGFPE, and its
        // options decide whether a later handler may replace them. The child is told to leave
        // them alone, so that it is the program's reporter that gets tested.
        environment.append(
            "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
#endif
        const int status = runChildTest("CrashReporterChild.DISABLED_Crashes", environment);

        // The handler must not swallow the crash: after the report is written, the process still
        // has to die from the original signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        ASSERT_TRUE(world.reporter.hasPendingCrashReport());
        EXPECT_EQ(fileMode(world.reporter.pendingReportPath()), 0600);

        CrashCollector(world.environment).handleCrashReport();

        const QStringList lines = world.lines();
        // Stops the test here if lines are missing, since at(0) and at(1) below need both.
        ASSERT_GE(lines.size(), 2);
        // The crash happens while the test runs, so its time cannot be compared, only the start of
        // the line.
        EXPECT_TRUE(lines.at(0).startsWith("[AppDelegate+Crash] Crashed on "));
        EXPECT_TRUE(lines.at(1).startsWith(QString("[AppDelegate+Crash] ") + c.signalLine))
            << lines.at(1).toStdString();
        const QByteArray text = readFile(logPath);
        EXPECT_TRUE(text.startsWith("[Appdelegate] a line of the crashed run\nProcess:"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QByteArray("Exception Type:  ") + c.exceptionType))
            << text.toStdString();
        EXPECT_TRUE(text.contains(("Log File:        " + logPath).toUtf8()));
        // A named frame: the function that crashed, with its source file.
        const QStringList frames = QString::fromUtf8(text).split('\n').filter(c.function);
        // Must come before front(), which is undefined on an empty list.
        ASSERT_FALSE(frames.isEmpty()) << text.toStdString();
        EXPECT_TRUE(frames.front().contains("CrashReporterTest.cpp:")) << text.toStdString();
        EXPECT_FALSE(world.reporter.hasPendingCrashReport());
    }
}

TEST(CrashReporterTest, ParsingRefusesWhatTheHandlerDidNotWriteWhole)
{
    // Each case below changes a copy of this report in one place. Should the sample's wording
    // change so that a replacement finds nothing, the copy stays valid, parses, and its case fails
    // visibly.
    const QByteArray sample = samplePendingReport();
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"no header", QByteArray(sample).replace("Orvandale crash report 1\n", "")},
        {"no end", QByteArray(sample).replace("end\n", "")},
        {"no signal", QByteArray(sample).replace("signal 11\n", "")},
        {"no time", QByteArray(sample).replace("time 1771585200\n", "")},
        {"bad frame", QByteArray(sample).replace("frame 55550000101a", "frame 5555zz")},
        {"bad mapping", QByteArray(sample).replace("r-xp 00001000 fd:01 4711", "r-xp")},
    };
    // The untouched sample has to parse, otherwise the refusals below would prove nothing. It also
    // guards the dereference of the optional further down.
    ASSERT_TRUE(CrashReporter::parseCrashReport(sample).has_value());
    for (const auto &c : cases)
        EXPECT_FALSE(CrashReporter::parseCrashReport(c.data).has_value()) << c.name;

    const CrashReport report = *CrashReporter::parseCrashReport(sample);
    EXPECT_EQ(report.signalName(), "SIGSEGV");
    EXPECT_EQ(report.codeName(), "SEGV_MAPERR");
    EXPECT_EQ(report.address, 0x10u);
    // The sample's "time 1771585200" is in seconds since 1970, UTC.
    EXPECT_EQ(report.time, QDateTime(QDate(2026, 2, 20), QTime(11, 0, 0), Qt::UTC));
    ASSERT_EQ(report.frames.size(), 1);
    // Looks up the mapping the frame address falls in; the null check below comes before its
    // fields are read.
    const CrashReport::Mapping *mapping = report.mappingFor(report.frames.front());
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->path, "/opt/nowhere/orvandale");
    // Frame 0x55550000101a less this base gives 0x101a, the offset that the collected text shows
    // after the path.
    EXPECT_EQ(mapping->base(), 0x555500000000u);
}

TEST(CrashReporterTest, MappedPathsKeepTheirSpaces)
{
    // The padding before the path must go while the space inside "a user" stays, so splitting the
    // line at every blank would not do.
    const auto mapping = CrashReport::Mapping::parse(
        "7f0000000000-7f0000001000 r-xp 00000000 08:02 99   /home/a user/lib/libx.so");
    ASSERT_TRUE(mapping.has_value());
    EXPECT_EQ(mapping->path, "/home/a user/lib/libx.so");
    // The inode is read as decimal, unlike the hexadecimal addresses, and the device stays text.
    EXPECT_EQ(mapping->inode, 99u);
    EXPECT_EQ(mapping->device, "08:02");
}
