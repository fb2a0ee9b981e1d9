/*
 * Runs a SiteServer on the loopback address and talks to it over HTTP with Qt's network client.
 * The fixture starts the site before each of its tests; the get and post helpers wait for the
 * reply and hand back its status and body, which the tests compare with what the site says it has
 * stored. Uploads are followed through to the addresses they answer, and refused ones must leave
 * the stores as they were. The last test does without the fixture, because there the site has to
 * fail to start.
 */
#include "frameworks/site/src/SiteServer.h"
#include "platform/AppVersion.h"
#include "platform/tests/PrivateFolderUnavailable.h"
#include "testsupport/TestWait.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// What is kept of a reply once it is given up; the status stays 0 when no HTTP status came back,
// as after a failed connection.
struct Answer
{
    int status = 0;
    QByteArray body;
};

class SiteServerTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes googletest skip the test body, so no test talks to a site that is
    // not listening.
    void SetUp() override { ASSERT_TRUE(site.listen()); }

    // An ASSERT needs a function returning void, so a reply that does not finish in time is
    // recorded as a failure and then read as it stands.
    Answer wait(QNetworkReply *reply)
    {
        EXPECT_TRUE(TestWait::until([reply] { return reply->isFinished(); }));
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll()};
        // Status and body are copied out by now; Qt leaves freeing the reply to the caller, and
        // deleteLater puts it off until the event loop runs.
        reply->deleteLater();
        return answer;
    }
    Answer get(const QString &path)
    {
        // The path is joined as text and then parsed, so it may carry a query; the caller does the
        // percent-encoding.
        return wait(manager.get(QNetworkRequest(QUrl(site.baseUrl().toString() + path))));
    }
    Answer post(const QString &path, const QByteArray &type, const QByteArray &body)
    {
        QNetworkRequest request(QUrl(site.baseUrl().toString() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
        return wait(manager.post(request, body));
    }
    // Null bytes leave the file part out altogether, while bytes that are empty but not null give
    // a file part without data. The bad-form cases need both.
    static QByteArray pictureForm(const QByteArray &key, const QByteArray &bytes)
    {
        QByteArray body
            = "\r\n--b\r\nContent-Disposition: form-data; name=\"imageKey\"\r\n\r\n" + key;
        if (!bytes.isNull())
            body
                += "\r\n--b\r\nContent-Disposition: form-data; name=\"file\";filename=\"p.jpg\"\r\n"
                   "Content-Type: image/jpeg\r\n\r\n"
                   + bytes;
        return body + "\r\n--b--\r\n";
    }

    // Declared before the manager, so the client is destroyed first and the site outlives it.
    SiteServer site;
    QNetworkAccessManager manager;
};

} // namespace

TEST_F(SiteServerTest, ServesTheRunningVersionByDefault)
{
    EXPECT_TRUE(site.baseUrl().toString().startsWith("http://127.0.0.1:"));
    const Answer answer = get(SiteServer::VersionFilePath);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(answer.body).object().value("version").toString(),
              AppVersion::bundleVersion());
    // Replaces the answer while the site runs; comparing whole objects shows that nothing of the
    // default is left in it.
    site.setVersionFile({{"version", "9.0.0"}});
    EXPECT_EQ(QJsonDocument::fromJson(get(SiteServer::VersionFilePath).body).object(),
              (QJsonObject{{"version", "9.0.0"}}));
}

// An answered request leaves no line open at the site: the client's own site would otherwise keep
// a socket in the main thread's loop for as long as the class runs.
TEST_F(SiteServerTest, ClosesEachLineOnceItsAnswerIsRead)
{
    // findChildren searches the whole tree below the site, so a socket counts whichever of the
    // site's objects is its parent.
    const auto openLines = [this] { return site.findChildren<QTcpSocket *>().size(); };
    EXPECT_EQ(get(SiteServer::VersionFilePath).status, 200);
    EXPECT_EQ(
        post("/info/upload/deal", "multipart/form-data; boundary=b", pictureForm("k", "p")).status,
        200);
    // A socket may go a little after its answer has been read, so the count is waited for and not
    // checked at once.
    EXPECT_TRUE(TestWait::until([&] { return openLines() == 0; })) << openLines();
}

// The collaborative browser's start page and the pages it links, named to the class.
TEST_F(SiteServerTest, ServesTheCollaborativePagesAndNamesTheStartPage)
{
    const Answer start = get("/collab/start");
    EXPECT_EQ(start.status, 200);
    // The start page links itself as well as the other three.
    for (const char *page : {"start", "one", "two", "three"}) {
        EXPECT_TRUE(start.body.contains("href='/collab/" + QByteArray(page) + "'")) << page;
        EXPECT_EQ(get(QString("/collab/") + page).status, 200) << page;
    }
    EXPECT_EQ(get("/collab/four").status, 404);
    const auto settings = site.siteSettings();
    EXPECT_TRUE(settings.contains(std::pair<QString, QString>(
        "collaborative.start.page", site.baseUrl().toString() + "/collab/start")));
}

TEST_F(SiteServerTest, StoresAPictureUnderARandomNameAndGivesTwoAddresses)
{
    // The key holds a slash, a space and a question mark, which cannot stand unescaped in a file
    // name or query.
    const Answer answer = post(
        "/info/upload/doc", "multipart/form-data; boundary=b", pictureForm("K/1 ?", "jpeg bytes"));
    ASSERT_EQ(answer.status, 200);
    const QJsonObject reply = QJsonDocument::fromJson(answer.body).object();
    const QStringList addresses = reply.value("data").toVariant().toStringList();
    ASSERT_EQ(addresses.size(), 2);
    for (const QString &address : addresses) {
        ASSERT_TRUE(address.startsWith(site.baseUrl().toString())) << address.toStdString();
        // The answered address is absolute; its base is cut off because get puts it in front
        // again.
        const Answer picture = get(address.mid(site.baseUrl().toString().size()));
        EXPECT_EQ(picture.status, 200);
        EXPECT_EQ(picture.body, "jpeg bytes");
    }
    // A stored name made from the key would show its K here.
    EXPECT_FALSE(addresses.first().contains("K"));
    // The key still finds the picture, but only in encoded form: %2F is the slash, %20 the space
    // and %3F the question mark.
    EXPECT_EQ(get("/info/download/doc?imageKey=K%2F1%20%3F").body, "jpeg bytes");
    EXPECT_EQ(get("/info/download/doc?imageKey=other").status, 404);
    // With the slashes encoded, the client sees no separate .. segments to fold away, so they
    // reach the site as part of the name.
    EXPECT_EQ(get("/files/..%2F..%2Fetc%2Fpasswd").status, 404);
}

// A phone's picture is asked for by its key before it is posted: 404 until it arrives.
TEST_F(SiteServerTest, APictureKeyAnswers404UntilItsPictureIsPosted)
{
    const QString address = "/info/download/doc?imageKey=ABC-1_170_170";
    EXPECT_EQ(get(address).status, 404);
    ASSERT_EQ(post("/info/upload/doc",
                   "multipart/form-data; boundary=b",
                   pictureForm("ABC-1_170_170", "phone photo"))
                  .status,
              200);
    const Answer answer = get(address);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "phone photo");
}

TEST_F(SiteServerTest, BadFormsGet400AndNothingIsStored)
{
    // Chopping four bytes takes off the last two dashes and the line break, which turns the
    // closing delimiter into an ordinary one.
    const struct
    {
        const char *why;
        QByteArray type;
        QByteArray body;
    } cases[] = {
        {"no file part", "multipart/form-data; boundary=b", pictureForm("k", QByteArray())},
        {"empty file", "multipart/form-data; boundary=b", pictureForm("k", "")},
        {"no closing delimiter",
         "multipart/form-data; boundary=b",
         pictureForm("k", "x").chopped(4)},
        {"not a form", "application/json", "{}"},
        {"too large", "multipart/form-data; boundary=b", pictureForm("k", QByteArray(1001, 'x'))},
    };
    // The 1001 data bytes of the last case pass this limit by themselves; the other bodies stay
    // far below it and are refused for their own faults.
    site.setMaximumFormBytes(1000);
    for (const auto &c : cases) {
        EXPECT_EQ(post("/info/upload/deal", c.type, c.body).status, 400) << c.why;
        EXPECT_EQ(post("/traupload", c.type, c.body).status, 400) << c.why;
    }
    // Looked at once after the loop: a single body kept by either path would show in these counts.
    EXPECT_EQ(site.pictureCount(), 0);
    EXPECT_TRUE(site.archives().isEmpty());
}

TEST_F(SiteServerTest, TakesAnArchiveAndAReport)
{
    const QByteArray form = "\r\n--B\r\nContent-Disposition: form-data; name=\"file1\"; "
                            "filename=\"diagnose.zip\"\r\nContent-Type:application/x-zip-compressed"
                            "\r\n\r\nPK zip\r\n--B--\r\n";
    const Answer upload = post("/traupload", "multipart/form-data; boundary=B", form);
    EXPECT_EQ(upload.status, 200);
    // The answer is the bare address as text, which the report below carries in its file element.
    EXPECT_TRUE(upload.body.startsWith(site.baseUrl().toString().toUtf8() + "/traces/"));
    EXPECT_EQ(site.archives(), QList<QByteArray>{"PK zip"});

    const Answer report = post("/api/clientDiagnosis",
                               "text/xml",
                               "<?xml version=\"1.0\"?><clientDiagnosis siteid=\"3\" userid=\"4\" "
                               "confid=\"c\"><username><![CDATA[n]]></username><desc><![CDATA[d]]>"
                               "</desc><file type=\"log\"><![CDATA["
                                   + upload.body + "]]></file></clientDiagnosis>");
    EXPECT_EQ(report.status, 200);
    EXPECT_TRUE(report.body.contains("<result>ok</result>"));
    ASSERT_EQ(site.reports().size(), 1);
    EXPECT_EQ(site.reports().first().file, QString::fromUtf8(upload.body));
    EXPECT_EQ(site.reports().first().desc, "d");

    // Neither element is closed, so this is not well-formed XML; the count after it shows that no
    // half-read report was kept.
    const Answer bad = post("/api/clientDiagnosis", "text/xml", "<clientDiagnosis><file>");
    EXPECT_EQ(bad.status, 400);
    EXPECT_TRUE(bad.body.contains("<result>fail</result>"));
    EXPECT_EQ(site.reports().size(), 1);
}

// Fault-report archives go to files in the site's private folder, at most so many of so many bytes
// in all, the oldest going first; each address the upload answers serves its archive while it is
// kept.
TEST_F(SiteServerTest, ArchivesAreKeptInItsFolderWithinBoundsAndServedAtTheirAddresses)
{
    // Returns the address without its base, ready for get.
    const auto upload = [&](const QByteArray &bytes) {
        const QByteArray form = "\r\n--B\r\nContent-Disposition: form-data; name=\"file1\"; "
                                "filename=\"diagnose.zip\"\r\n\r\n"
                                + bytes + "\r\n--B--\r\n";
        const Answer answer = post("/traupload", "multipart/form-data; boundary=B", form);
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.body.startsWith(site.baseUrl().toString().toUtf8() + "/traces/"));
        return QString::fromUtf8(answer.body).mid(site.baseUrl().toString().size());
    };
    const QDir traces(site.folder() + "/traces");
    // Lists the folder anew at each call, so the number follows what uploads add and remove.
    const auto filesKept = [&] { return traces.entryList(QDir::Files).size(); };
    // Three archives, 100 bytes in all. The four below have 10 bytes each, 40 together, so it is
    // the count that pushes the first one out.
    site.setStoredArchiveBounds(3, 100);

    QStringList paths;
    for (const char *bytes : {"PK first..", "PK second.", "PK third..", "PK fourth."})
        paths.append(upload(bytes));
    EXPECT_EQ(get(paths[0]).status, 404);
    // With the first gone, paths[1] belongs to archives()[0], hence n - 1.
    for (int n = 1; n < 4; ++n) {
        const Answer archive = get(paths[n]);
        EXPECT_EQ(archive.status, 200) << n;
        EXPECT_EQ(archive.body, site.archives().value(n - 1)) << n;
    }
    EXPECT_EQ(site.archives(), (QList<QByteArray>{"PK second.", "PK third..", "PK fourth."}));
    EXPECT_EQ(filesKept(), 3);

    // One that needs the room of all the others takes it; one beyond the bound is refused.
    const QByteArray large = "PK" + QByteArray(90, 'x');
    // 92 bytes: keeping even one of the 10-byte archives would make 102, over the 100 allowed, so
    // all three have to go.
    const QString last = upload(large);
    for (const QString &path : paths)
        EXPECT_EQ(get(path).status, 404) << path.toStdString();
    EXPECT_EQ(get(last).body, large);
    // 101 bytes do not fit even into an empty store, so the upload is refused, and the checks
    // after it show that the large archive was not dropped to make room.
    EXPECT_EQ(post("/traupload",
                   "multipart/form-data; boundary=B",
                   "\r\n--B\r\nContent-Disposition: form-data; name=\"file1\"; "
                   "filename=\"d.zip\"\r\n\r\n"
                       + QByteArray(101, 'x') + "\r\n--B--\r\n")
                  .status,
              400);
    EXPECT_EQ(site.archives(), QList<QByteArray>{large});
    EXPECT_EQ(filesKept(), 1);
    EXPECT_EQ(get("/traces/..%2F..%2Fetc%2Fpasswd").status, 404);
}

// Uploads are kept only in the user's private temporary folder: without it the site does not
// start, and makes no folder anywhere else.
TEST(SiteServerStartTest, WithoutThePrivateFolderTheSiteDoesNotStart)
{
    // A named local, so that it lasts past listen and the second look at the folders.
    const PrivateFolderUnavailable unavailable;
    // Such folders may be there already, so the lists before and after are compared instead of
    // expecting none.
    const QStringList before = QDir("/").entryList({"site-*"}, QDir::Dirs);
    SiteServer site;
    EXPECT_FALSE(site.listen());
    EXPECT_EQ(QDir("/").entryList({"site-*"}, QDir::Dirs), before);
}
