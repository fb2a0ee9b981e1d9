/*
 * Checks how PostService packs recent logs into a ZIP, uploads it as a form and then reports the
 * archive's address. One group of tests calls single steps with fixed inputs and needs no server.
 * The other points the shared service at a test HTTP server and a temporary log folder, starts an
 * upload with getSendData, and judges it by the statuses the delegate received and the requests
 * the server saw. The service outlives each test and keeps its settings, so the fixture configures
 * it before each run and detaches the delegate afterwards.
 */
#include "platform/PostService.h"
#include "platform/PropertyList.h"
#include "platform/StandardFolders.h"
#include "platform/tests/PrivateFolderUnavailable.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/TestWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Keeps the statuses in order of arrival. The tests compare the whole list, so a surplus or
// misplaced status fails them too.
class Statuses : public PostLogsDelegate
{
public:
    void postLogStatus(const QString &status) override { received.append(status); }
    QStringList received;
};

// The shared service pointed at a test server, with a log folder of its own.
class PostServiceTest : public ::testing::Test
{
protected:
    // Tests below clear the report address or move the upload address on the shared service, so
    // both are set again here before the next test runs.
    void SetUp() override
    {
        service = PostService::sharePostService();
        service->setPostLogDelegate(&statuses);
        service->setSendDelayMs(10);
        service->setLogFolder(logs.path());
        service->setUploadUrl(server.url("/traupload").toString());
        service->setWebApiUrl(server.url("/api").toString());
        service->setServerRequest(false);
        service->setInpuStr({});
        writeLog("Orvandale_1.0.0_20260101-000000.log", "a log line\n");
        // The reply body is the archive's address, which the service must carry over into the
        // report it sends to the second path.
        server.setResponse("/traupload",
                           {200, "http://site/traces/1.zip", TestHttpServer::Delivery::Whole, {}});
        server.setResponse("/api",
                           {200,
                            "<?xml version=\"1.0\"?><result>ok</result>",
                            TestHttpServer::Delivery::Whole,
                            {}});
    }
    // The delegate is a member of the fixture and dies with it, while the service lives on and
    // would keep a dangling pointer.
    void TearDown() override { service->setPostLogDelegate(nullptr); }

    void writeLog(const QString &name, const QByteArray &text)
    {
        QFile file(logs.filePath(name));
        // A failed ASSERT returns from this helper only; the rest of SetUp still runs.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Sends one report and waits for its statuses; the last one ends the upload.
    QStringList sendAndWait(int expectedStatuses)
    {
        // Statuses of an earlier round, as in the loop over failures, would otherwise satisfy the
        // wait at once.
        statuses.received.clear();
        service->getSendData();
        EXPECT_TRUE(TestWait::until([&] { return statuses.received.size() >= expectedStatuses; }));
        return statuses.received;
    }
    // The uploads' folders in the private folder; an empty folder name would list the current
    // folder instead.
    QStringList uploadFolders() const
    {
        const QString base = StandardFolders::privateTemporaryFolder();
        // ASSERT cannot stand here, because it returns without a value; the next line therefore
        // handles the empty name itself.
        EXPECT_FALSE(base.isEmpty());
        return base.isEmpty() ? QStringList() : QDir(base).entryList({"upload-*"}, QDir::Dirs);
    }

    // GoogleTest builds a new fixture for each test, so the request counts start at zero.
    TestHttpServer server;
    QTemporaryDir logs;
    Statuses statuses;
    PostService *service = nullptr;
};

} // namespace

// Age counts in whole days, and three are still recent. 3 days and 23 hours is 3 whole days, and
// so is 4 * 86400 - 1 = 345599 seconds; one second more makes 4 days and drops the log.
TEST(PostServicePiecesTest, LogsOfAtMostThreeWholeDays)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    const struct
    {
        qint64 secondsAgo;
        bool recent;
    } cases[] = {
        {0, true},
        {3 * 86400 + 23 * 3600, true},
        {4 * 86400 - 1, true},
        {4 * 86400, false},
        {30 * 86400, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PostService::isRecentLog(now.addSecs(-c.secondsAgo), now), c.recent)
            << c.secondsAgo;
}

TEST(PostServicePiecesTest, TakesOnlyTheProgramsLogs)
{
    QTemporaryDir folder;
    // Each temporary QFile creates an empty file and closes it at the end of the statement. The
    // name must begin with the program's name, whereas both endings, .log and .txt, are taken.
    for (const char *name :
         {"Orvandale_1.log", "Orvandale_crash.txt", "other.log", "xOrvandale.log"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    QStringList names;
    for (const QString &path : PostService::recentLogs(folder.path(), QDateTime::currentDateTime()))
        names.append(QFileInfo(path).fileName());
    EXPECT_EQ(names, (QStringList{"Orvandale_1.log", "Orvandale_crash.txt"}));
    EXPECT_TRUE(PostService::recentLogs(folder.filePath("missing"), QDateTime::currentDateTime())
                    .isEmpty());
}

TEST(PostServicePiecesTest, OsIsLinuxWithTheReleaseVersion)
{
    QTemporaryDir folder;
    QFile release(folder.filePath("os-release"));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.write("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n");
    // Closing flushes the buffered text, so that osDictionary finds it when it opens the file by
    // name.
    release.close();
    EXPECT_EQ(PostService::osDictionary(release.fileName()),
              (QVariantMap{{"type", "linux"}, {"version", "12"}}));
    // Without the file the version key is absent, not present with an empty value.
    EXPECT_EQ(PostService::osDictionary(folder.filePath("missing")),
              (QVariantMap{{"type", "linux"}}));
}

TEST(PostServicePiecesTest, TheFormAroundTheArchiveEndsWithItsClosingDelimiter)
{
    // A delimiter is two dashes plus the boundary. The boundary in the request header itself
    // starts and ends with four dashes, so six stand in front here and four behind. The closing
    // delimiter adds two more, which gives six behind.
    const QByteArray sep = "\r\n------WebKitFormBoundaryh9XfB2sVd7GuJ4aE----\r\n";
    EXPECT_EQ(
        PostService::uploadBodyHead("diagnose-mac-1.zip"),
        sep
            + "Content-Disposition: form-data; name=\"file1\"; filename=\"diagnose-mac-1.zip\""
              "\r\nContent-Type:application/x-zip-compressed\r\n\r\n");
    EXPECT_EQ(PostService::uploadBodyTail(),
              sep + "Content-Disposition: form-data; name=\"submit\"\r\n\r\nUpload" + sep
                  + "Content-Disposition: form-data; name=\"test\"\r\n\r\nvalue"
                    "\r\n------WebKitFormBoundaryh9XfB2sVd7GuJ4aE------\r\n");
}

TEST(PostServicePiecesTest, ReportIsXmlWithSplitCdata)
{
    PostService *service = PostService::sharePostService();
    service->setUserSiteId(3);
    service->setMyUsrId(42);
    service->setConfId("c\"1");
    // The characters ]]> would end a CDATA section early, so the name has to be split over two
    // sections. Reading the report back below must join them into the same name.
    service->setMyName("王]]>x");
    service->setInpuStr({});
    const QByteArray xml = service->reportXml("http://site/a.zip");
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"));
    EXPECT_TRUE(xml.contains("<clientDiagnosis siteid=\"3\" userid=\"42\" confid=\"c&quot;1\">"));
    EXPECT_TRUE(xml.contains("<desc><![CDATA[Mac Orvandale Log]]></desc>"));
    EXPECT_TRUE(xml.contains("<file type=\"log\"><![CDATA[http://site/a.zip]]></file>"));
    // No indentation: the elements follow one another without line breaks.
    EXPECT_FALSE(xml.mid(xml.indexOf("<clientDiagnosis")).trimmed().contains("\n"));
    QXmlStreamReader reader(xml);
    QString name;
    // atEnd is also true after a parse error, so the loop ends on broken XML as well, and hasError
    // has to be checked afterwards.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"username")
            name = reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError());
    EXPECT_EQ(name, QStringLiteral("王]]>x"));
}

// Only the exact lower-case "ok" ends well. Well-formed XML with some other text gives no status
// at all, while an empty or unparsable reply counts as a failure.
TEST(PostServicePiecesTest, ReportRepliesGiveTheirStatus)
{
    const struct
    {
        QByteArray reply;
        std::optional<QString> status;
    } cases[] = {
        {"<r>ok</r>", QStringLiteral("End")},
        {"<r>fail</r>", QStringLiteral("Fail")},
        {"<r>OK</r>", std::nullopt},
        {"<r><a>x</a></r>", std::nullopt},
        {"not xml at all <", QStringLiteral("Fail")},
        {"", QStringLiteral("Fail")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PostService::reportStatus(c.reply), c.status) << c.reply.constData();
}

TEST(PostServicePiecesTest, NoArchiveWithoutItsFolder)
{
    PostService::UploadJob job;
    job.folder = "/nonexistent/folder";
    EXPECT_FALSE(PostService::buildUploadBody(job).ok);
}

TEST_F(PostServiceTest, AUsersReportPlaysThenEnds)
{
    EXPECT_EQ(sendAndWait(2), (QStringList{"Play", "End"}));
    // ASSERT, because the lines below index both requests.
    ASSERT_EQ(server.requests().size(), 2);
    const QByteArray upload = server.requests().at(0);
    EXPECT_TRUE(upload.contains("Content-Type: multipart/form-data; "
                                "boundary=----WebKitFormBoundaryh9XfB2sVd7GuJ4aE----\r\n"));
    // The first blank line ends the HTTP headers; the 4 skips its "\r\n\r\n". Later blank lines
    // belong to the form's parts.
    const QByteArray body = upload.mid(upload.indexOf("\r\n\r\n") + 4);
    EXPECT_TRUE(body.startsWith("\r\n------WebKitFormBoundaryh9XfB2sVd7GuJ4aE----\r\n"));
    // A ZIP begins with these four bytes, and here they directly follow the blank line of the
    // file's part. ZIP stores entry names uncompressed, so the next two checks can search the raw
    // body for them.
    EXPECT_TRUE(body.contains("\r\n\r\nPK\x03\x04"));
    EXPECT_TRUE(body.contains("Orvandale_1.0.0_20260101-000000.log"));
    EXPECT_TRUE(body.contains("info-"));
    EXPECT_TRUE(body.endsWith(PostService::uploadBodyTail()));
    EXPECT_TRUE(server.requests().at(1).contains("<![CDATA[http://site/traces/1.zip]]>"));
    // The upload's own files are gone; the logs stay.
    EXPECT_TRUE(uploadFolders().isEmpty());
    EXPECT_TRUE(QFile::exists(logs.filePath("Orvandale_1.0.0_20260101-000000.log")));
}

TEST_F(PostServiceTest, WithoutAReportAddressTheUploadAloneEnds)
{
    service->setWebApiUrl({});
    EXPECT_EQ(sendAndWait(2), (QStringList{"Play", "End"}));
    EXPECT_EQ(server.requestCount(), 1);
}

// An HTTP success is not enough for the upload: its body must be an address, and a complete one.
// For the report, both the HTTP status and the body count, so "ok" with status 500 still fails.
TEST_F(PostServiceTest, FailuresOfTheUploadOrTheReportFail)
{
    const struct
    {
        const char *why;
        int uploadStatus;
        QByteArray uploadReply;
        int reportStatus;
        QByteArray reportReply;
        // Only the last case sets this. Its text begins like a valid address, so the shortened
        // delivery is what must make it fail.
        TestHttpServer::Delivery uploadDelivery = TestHttpServer::Delivery::Whole;
    } cases[] = {
        {"upload answers no address", 200, "<html>error</html>", 200, "<r>ok</r>"},
        {"report says fail", 200, "http://site/1.zip", 200, "<r>fail</r>"},
        {"report with an error status", 200, "http://site/1.zip", 500, "<r>ok</r>"},
        {"report not xml", 200, "http://site/1.zip", 200, "{\"ok\":1"},
        {"upload answer cut off",
         200,
         "http://site/traces/a-long-address-cut-in-half.zip",
         200,
         "<r>ok</r>",
         TestHttpServer::Delivery::Short},
    };
    for (const auto &c : cases) {
        server.setResponse("/traupload", {c.uploadStatus, c.uploadReply, c.uploadDelivery, {}});
        server.setResponse("/api",
                           {c.reportStatus, c.reportReply, TestHttpServer::Delivery::Whole, {}});
        EXPECT_EQ(sendAndWait(2), (QStringList{"Play", "Fail"})) << c.why;
    }
}

TEST_F(PostServiceTest, AnUnreachableServerFailsAndLeavesTheLogs)
{
    service->setUploadUrl("http://127.0.0.1:1/traupload");
    EXPECT_EQ(sendAndWait(2), (QStringList{"Play", "Fail"}));
    EXPECT_TRUE(QFile::exists(logs.filePath("Orvandale_1.0.0_20260101-000000.log")));
    EXPECT_TRUE(uploadFolders().isEmpty());
}

// Without its private folder the upload fails at once: it packs nothing anywhere else and sends
// nothing.
TEST_F(PostServiceTest, WithoutItsPrivateFolderTheUploadFails)
{
    // The object needs a name to live until the test ends; an unnamed temporary would be destroyed
    // before the next line.
    const PrivateFolderUnavailable unavailable;
    ASSERT_TRUE(StandardFolders::privateTemporaryFolder().isEmpty());
    // A single status is awaited, since "Play" does not come before this failure.
    EXPECT_EQ(sendAndWait(1), QStringList{"Fail"});
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(PostServiceTest, AServerRequestedUploadIsSilentAndOnlyItself)
{
    // The flag covers one upload: the user's report further down shows its statuses although
    // nothing here resets the flag.
    service->setServerRequest(true);
    statuses.received.clear();
    service->getSendData();
    // A silent upload gives no status to wait for, so the server's count of two requests, upload
    // and report, marks its progress.
    ASSERT_TRUE(TestWait::until([&] { return server.requestCount() == 2; }));
    EXPECT_TRUE(statuses.received.isEmpty());
    // The user's report after it shows its own statuses and nothing of the silent one, whose
    // answer came before this one's.
    EXPECT_EQ(sendAndWait(2), (QStringList{"Play", "End"}));
    // Two requests for the silent upload and two for the user's report.
    EXPECT_EQ(server.requestCount(), 4);
}
