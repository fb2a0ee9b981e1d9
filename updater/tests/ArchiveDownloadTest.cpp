/*
 * Checks how ArchiveDownload turns an HTTP answer into the archive file, with TestHttpServer
 * playing scripted answers. A case sets the answer for a path, fetch() runs one download up to its
 * finished signal and hands back the error text, and archiveContent() shows what is then on disk.
 * A success must put the whole body at the archive's name, and a failure must leave that name as
 * it was. The cases inside one test share the server, the downloader and the folder, so each sets
 * its limits, its answer and any earlier file before it fetches.
 */
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/TestWait.h"
#include "updater/ArchiveDownload.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace updater;

namespace {

using Delivery = TestHttpServer::Delivery;

class ArchiveDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override { m_download.setLimits(limits()); }

    // Limits no download of these tests runs into unless a case shortens one of them.
    static ArchiveDownload::Limits limits()
    {
        ArchiveDownload::Limits limits;
        // The "too large" case sends 100001 bytes, one more than this; the bodies meant to succeed
        // stay below it.
        limits.maximumBytes = 100000;
        limits.inactivityTimeoutMs = TestWait::deadlineMs();
        limits.totalTimeoutMs = TestWait::deadlineMs();
        return limits;
    }

    // Downloads url into the archive file; the error, or empty on success.
    QString fetch(const QUrl &url)
    {
        // The spy has to listen before download() is called, or an error signalled from within
        // that call would be missed.
        QSignalSpy finished(&m_download, &ArchiveDownload::finished);
        m_download.download(url, archive());
        // Longer than any limit, so that a download that hangs ends with its limit's error.
        if (!TestWait::until([&] { return !finished.isEmpty(); }, 3 * TestWait::deadlineMs()))
            return "no answer";
        // The signal carries a success flag and then the error text; on success the text is
        // dropped, so callers compare with an empty string.
        return finished.first().at(0).toBool() ? QString() : finished.first().at(1).toString();
    }
    QString archive() const { return m_folder.path() + "/Orvandale.zip"; }
    QByteArray archiveContent() const
    {
        QFile file(archive());
        // "(none)" keeps a missing file apart from an empty one, which gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    QTemporaryDir m_folder{TestEnvironment::root() + "/download-XXXXXX"};
    TestHttpServer m_server;
    // Declared last and so destroyed first, while the server and the folder it works with still
    // exist.
    ArchiveDownload m_download;
};

TEST_F(ArchiveDownloadTest, StoresAWholeAnswerReadableByTheUserAlone)
{
    const QByteArray body(50000, 'z');
    m_server.setResponse("/new.zip", {200, body, Delivery::Whole, {}});
    EXPECT_EQ(fetch(m_server.url("/new.zip")), QString());
    EXPECT_EQ(archiveContent(), body);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(archive()).constData(), &info), 0);
    // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the owner
    // and nothing to group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ArchiveDownloadTest, FollowsRedirectsOnlyToAllowedAddresses)
{
    m_server.setResponse("/new.zip", {200, "zip", Delivery::Whole, {}});
    // A Location without a host is resolved against the address that was asked, so this one leads
    // back to the test server's /new.zip.
    m_server.setResponse("/moved", {302, {}, Delivery::Whole, "Location: /new.zip\r\n"});
    m_server.setResponse("/away",
                         {302, {}, Delivery::Whole, "Location: http://example.org/new.zip\r\n"});
    EXPECT_EQ(fetch(m_server.url("/moved")), QString());
    EXPECT_EQ(archiveContent(), "zip");
    // The first fetch left an archive here; if it stayed, the last check could not tell whether
    // the refused redirect had stored anything.
    QFile::remove(archive());
    EXPECT_TRUE(fetch(m_server.url("/away")).contains("redirected"));
    EXPECT_FALSE(QFile::exists(archive()));
}

TEST_F(ArchiveDownloadTest, AFailedDownloadKeepsNothingOfIt)
{
    const QByteArray body(5000, 'b');
    // A stalled body meets only a short inactivity limit, and a trickling one (a byte every
    // 0.1 s, 500 s in all) only a short overall limit: each case has one way to end.
    ArchiveDownload::Limits noDataFor = limits();
    noDataFor.inactivityTimeoutMs = 1000;
    ArchiveDownload::Limits takesLonger = limits();
    takesLonger.totalTimeoutMs = 1500;
    const struct
    {
        const char *what;
        TestHttpServer::Response response;
        ArchiveDownload::Limits limits;
        // Only a part of the message is compared. The limits appear in it in seconds: 1000 ms as
        // "1 s" and 1500 ms as "1.5 s".
        const char *error;
    } cases[] = {
        {"not found", {404, "<html>not found</html>", Delivery::Whole, {}}, limits(), "404"},
        {"server error", {500, "oops", Delivery::Whole, {}}, limits(), "500"},
        {"short body", {200, body, Delivery::Short, {}}, limits(), "incomplete"},
        {"stalled body", {200, body, Delivery::Stall, {}}, noDataFor, "no data arrived for 1 s"},
        {"slow body", {200, body, Delivery::Trickle, {}}, takesLonger, "took longer than 1.5 s"},
        {"too large",
         {200, QByteArray(100001, 'c'), Delivery::Whole, {}},
         limits(),
         "larger than 100000 bytes"},
    };
    for (const auto &c : cases) {
        // Stands for an archive that was there before. Finding "previous" afterwards shows that
        // the failed download neither emptied, replaced nor removed it, and writing it anew keeps
        // one case's result out of the next.
        QFile previous(archive());
        previous.open(QIODevice::WriteOnly | QIODevice::Truncate);
        previous.write("previous");
        previous.close();
        m_server.setResponse("/new.zip", c.response);
        // The downloader is shared by all cases, so the limits are set each time; otherwise the 1
        // s inactivity limit would still hold for the slow body.
        m_download.setLimits(c.limits);
        const QString error = fetch(m_server.url("/new.zip"));
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.error)))
            << c.what << ": " << error.toStdString();
        EXPECT_EQ(archiveContent(), "previous") << c.what;
    }
}

TEST_F(ArchiveDownloadTest, AnErrorStatusEndsTheDownloadAtOnceWithoutTakingItsBody)
{
    // A download the status did not end would go on until the page had left the server, or end
    // by the overall limit with that limit's error: the inactivity limit, which would report the
    // status again, comes too late to hide it.
    ArchiveDownload::Limits overallFirst = limits();
    // With d as the test deadline, the overall limit ends a download at d, the inactivity limit at
    // 2d at the earliest, and fetch() gives up at 3d. A download that ignored the status would
    // thus show the overall limit's error first.
    overallFirst.inactivityTimeoutMs = 2 * TestWait::deadlineMs();
    m_download.setLimits(overallFirst);
    const QByteArray large(64 * 1024 * 1024, 'e');
    const struct
    {
        const char *what;
        TestHttpServer::Response response;
        const char *error;
    } cases[] = {
        {"not found, a large page", {404, large, Delivery::Paced, {}}, "404"},
        {"server error, a large page", {500, large, Delivery::Paced, {}}, "500"},
        {"server error, a page that never ends", {500, large, Delivery::Stall, {}}, "500"},
    };
    for (const auto &c : cases) {
        QFile previous(archive());
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly | QIODevice::Truncate));
        previous.write("previous");
        previous.close();
        m_server.setResponse("/new.zip", c.response);
        // bodySent() keeps counting over the cases, so only the difference belongs to this one.
        // The bound of an eighth of 64 MiB, 8 MiB, leaves room for data already in the
        // connection's buffers but not for the whole page.
        const qint64 sentBefore = m_server.bodySent();
        const QString error = fetch(m_server.url("/new.zip"));
        EXPECT_TRUE(error.contains(QLatin1String(c.error)))
            << c.what << ": " << error.toStdString();
        // What left the server is what the connection held when the client closed it.
        EXPECT_LT(m_server.bodySent() - sentBefore, large.size() / 8) << c.what;
        EXPECT_EQ(archiveContent(), "previous") << c.what;
    }
}

TEST_F(ArchiveDownloadTest, ALinkAtTheArchivesNameIsReplacedNotWrittenThrough)
{
    const QString outside = m_folder.path() + "/outside";
    const struct
    {
        const char *what;
        bool targetExists;
    } cases[] = {
        {"a link to a file", true},
        {"a link to nothing", false},
    };
    m_server.setResponse("/new.zip", {200, "the archive", Delivery::Whole, {}});
    for (const auto &c : cases) {
        // The target left by the first case would turn the second case's dangling link into a link
        // to a file.
        QFile::remove(outside);
        if (c.targetExists) {
            QFile file(outside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not yours");
        }
        // QFile::link() fails if the name is taken, and the first case leaves a regular file
        // there.
        QFile::remove(archive());
        ASSERT_TRUE(QFile::link(outside, archive())) << c.what;

        EXPECT_EQ(fetch(m_server.url("/new.zip")), QString()) << c.what;
        // Needed beside the content check, because opening a link reads its target and would show
        // the same bytes.
        EXPECT_FALSE(QFileInfo(archive()).isSymLink()) << c.what;
        EXPECT_EQ(archiveContent(), "the archive") << c.what;
        QFile file(outside);
        if (c.targetExists) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
            EXPECT_EQ(file.readAll(), "not yours") << c.what;
        } else {
            // Opening a dangling link for writing can create its target, so the outside file must
            // still be missing.
            EXPECT_FALSE(file.exists()) << c.what;
        }
    }
}

TEST_F(ArchiveDownloadTest, RefusesAddressesThatAreNotHttps)
{
    for (const char *address : {"http://example.org/new.zip",
                                "ftp://127.0.0.1/new.zip",
                                "file:///etc/passwd",
                                "not an address"}) {
        EXPECT_TRUE(fetch(QUrl(QString::fromLatin1(address))).contains("not an https")) << address;
        EXPECT_FALSE(QFile::exists(archive())) << address;
    }
    // GoogleTest builds a new fixture, and with it a new server, for each test, so this count
    // covers the refused addresses alone.
    EXPECT_EQ(m_server.requestCount(), 0);
}

} // namespace
