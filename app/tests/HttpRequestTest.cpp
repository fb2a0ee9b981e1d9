/*
 * Exercises the HTTP helper against servers run inside the test: version comparison,
 * percent-encoding, form bytes, uploads, downloads, in-memory fetches and the version check. The
 * parts without network are called directly with tables of cases. The network tests prepare a
 * reply with setResponse, start a request whose handler writes into locals or shared state, and
 * run TestWait::until on that state before checking it. The helper is one shared instance that
 * outlives a test, so the fixture sets its base address, timeout and version address anew before
 * each one.
 */
#include "app/HttpRequest.h"
#include "app/HttpRequestVersion.h"
#include "frameworks/site/src/SiteServer.h"
#include "platform/AppVersion.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"
#include "platform/tests/PrivateFolderUnavailable.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>
#include <QUrlQuery>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace {

// The shared helper with its picture server pointed at a test server.
class HttpRequestTest : public ::testing::Test
{
protected:
    // Undoes what an earlier test left in the shared instance: a provider that refers to objects
    // of that test, the shortened 300 ms timeout, or an unreachable version address.
    void SetUp() override
    {
        request = HttpRequest::sharedInstanced();
        // The provider captures the fixture, so it must be replaced before another test makes a
        // request. The next SetUp does that.
        request->setBaseUrlProvider([this] { return server.url("").toString(); });
        request->setVersionTimeoutMs(HttpRequest::VersionTimeoutMs);
        UserDefaults::standardUserDefaults().setObject(HttpRequest::VersionFileSetting,
                                                       server.url("/mac.ver").toString());
    }

    // The field "done" is kept apart from "fetched" because a failed check also calls the handler:
    // it then gives done true and fetched false.
    struct Fetched
    {
        bool done = false;
        bool fetched = false;
        QVariantMap file;
        bool onMainThread = false;
    };
    // Turns the asynchronous check into a plain call: it starts the request and waits until the
    // handler has set "done". If the wait runs out, the expectation fails and the returned fields
    // still hold their false defaults.
    Fetched fetchVersionFile()
    {
        Fetched result;
        request->checkVersionForCompleteResult([&](const QVariantMap &file, bool fetched) {
            // The values follow the order in which the fields are declared, so reordering the
            // struct would mix up the two flags. The thread is compared here because it is known
            // only while the handler runs.
            result = {true, fetched, file, QThread::currentThread() == qApp->thread()};
        });
        EXPECT_TRUE(TestWait::until([&] { return result.done; }));
        return result;
    }

    struct Uploaded
    {
        bool done = false;
        bool ok = false;
        QVariant reply;
    };
    // The same wait around an upload to one fixed path. The path is relative, so the server is
    // chosen by the base address provider in force at the time of the call.
    Uploaded upload(const QVariantMap &params)
    {
        Uploaded result;
        request->uploadWithUrlString(
            "/info/upload/deal", params, [&](bool ok, const QVariant &reply) {
                result = {true, ok, reply};
            });
        EXPECT_TRUE(TestWait::until([&] { return result.done; }));
        return result;
    }

    // The private folders of the downloads under way.
    static QStringList downloadFolders()
    {
        // Gives bare folder names, not paths. Callers compare two such lists to tell their own
        // downloads from folders that were already there.
        return QDir(StandardFolders::privateTemporaryFolder())
            .entryList({"download-*"}, QDir::Dirs);
    }

    // GoogleTest builds a new fixture for each test, so the server's prepared replies and request
    // count start afresh while the helper behind "request" stays the same object.
    TestHttpServer server;
    HttpRequest *request = nullptr;
};

} // namespace

TEST(VersionFileTest, ComparesPieceByPieceAsNumbers)
{
    const struct
    {
        const char *installed;
        const char *offered;
        int order; // of offered against installed
    } cases[] = {
        {"1.5.0", "2.0.0", 1},
        {"2.0.0", "1.5.0", -1},
        {"1.9.0", "1.10.0", 1},
        {"1.2.0", "1.2", 0},
        {"1.2.3", "1.2.3.9", 0},
        {"1.2.3", "1a.2b.3c", 0},                          // lettered pieces: their leading digits
        {"0.0.0", "x.y.z", 0},                             // no digits at all: 0
        {"4294967295.0.0", "99999999999999999999.0.0", 0}, // huge pieces saturate
        {"1.0.0", "", -1},
    };
    // The offered version goes in first, the reverse of the table's columns. Swapping the
    // arguments would turn every nonzero order round.
    for (const auto &c : cases)
        EXPECT_EQ(VersionFile::compare(c.offered, c.installed), c.order)
            << c.installed << " vs " << c.offered;
}

TEST(VersionFileTest, ForcesWithinTheClosedRangeOfTwoPieces)
{
    const struct
    {
        const char *range;
        const char *installed;
        bool forced;
    } cases[] = {
        {"1.0.0-1.4.9", "1.4.9", true},
        {"1.0.0-1.4.9", "1.5.0", false},
        {"1.0.0-1.4.9", "1.0.0", true},
        {"1.0.0-1.4.9", "0.9.9", false},
        {"1.0.0", "1.0.0", false},
        {"1.0-1.2-1.3", "1.1.0", false},
        {"", "1.0.0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VersionFile::forces(c.range, c.installed), c.forced)
            << c.range << " with " << c.installed;
}

TEST(VersionFileTest, OffersOnlyANewerVersionWithItsTexts)
{
    // An empty map means there is nothing to offer. That holds for an empty file, for an equal
    // version, and for a force range without a version, although 1.0.0 lies inside 0.0.0-9.9.9.
    EXPECT_TRUE(VersionFile::evaluate({}, "1.0.0").isEmpty());
    EXPECT_TRUE(VersionFile::evaluate({{"version", "1.0.0"}}, "1.0.0").isEmpty());
    EXPECT_TRUE(VersionFile::evaluate({{"forceUpgrade", "0.0.0-9.9.9"}}, "1.0.0").isEmpty());
    // A version that is not a text counts as absent.
    EXPECT_TRUE(VersionFile::evaluate({{"version", 5}}, "1.0.0").isEmpty());

    // Version 2.0.0 is newer than 1.2.0, and 1.2.0 lies within 1.0.0-1.4.9, so the offer is
    // forced. The range itself is not handed on: the result carries the answer under "isForce" and
    // copies the three other texts unchanged.
    const QVariantMap offer = VersionFile::evaluate({{"version", "2.0.0"},
                                                     {"forceUpgrade", "1.0.0-1.4.9"},
                                                     {"appUrl", "https://example.org/get"},
                                                     {"sha256", "ab"},
                                                     {"signature", "cd"}},
                                                    "1.2.0");
    EXPECT_EQ(offer,
              (QVariantMap{{"version", "2.0.0"},
                           {"isForce", true},
                           {"appUrl", "https://example.org/get"},
                           {"sha256", "ab"},
                           {"signature", "cd"}}));
    // Without "appUrl" the offer still reaches the caller, without the entry.
    EXPECT_EQ(VersionFile::evaluate({{"version", "2.0.0"}, {"appUrl", QVariantList{}}}, "1.2.0"),
              (QVariantMap{{"version", "2.0.0"}, {"isForce", false}}));
}

// The text is encoded byte by byte from its UTF-8 form, so é, which is the two bytes C3 and A9,
// becomes %C3%A9. Letters, digits and the four marks - . _ ~ stay as they are, and the hexadecimal
// digits are capitals.
TEST(UrlEncodeTest, EncodesEveryByteButTheUnreservedOnes)
{
    const struct
    {
        const char *text;
        const char *encoded;
    } cases[] = {
        {" ", "%20"},
        {"/", "%2F"},
        {"é", "%C3%A9"},
        {"-._~", "-._~"},
        {"aZ09", "aZ09"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(URLEncode::urlEncode(QString::fromUtf8(c.text)), QString::fromLatin1(c.encoded))
            << c.text;
}

TEST(PostDataConstructerTest, MultipartBytesInTheFixedOrderWhateverTheKeyOrder)
{
    // The separator line is two dashes followed by the boundary, which itself starts with four,
    // hence six in a row. The first part too is preceded by a line break, and the last separator
    // ends in two more dashes.
    const QByteArray sep = "\r\n------WebKitFormBoundaryT3nR8qLw5ZpYc1Km\r\n";
    // Text parts carry a charset and a transfer encoding, the file part just its image type. There
    // is no part for "other": keys the form does not know are dropped.
    const QByteArray expected
        = sep
          + "Content-Disposition: form-data; name=\"siteId\"\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\n12"
          + sep
          + "Content-Disposition: form-data; name=\"specs\"\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\n120,90,100,0"
          + sep
          + "Content-Disposition: form-data; name=\"file\";filename=\"a.jpg\"\r\n"
            "Content-Type: image/jpeg\r\n\r\n"
          + QByteArray("\x01\x02\x03", 3) + "\r\n------WebKitFormBoundaryT3nR8qLw5ZpYc1Km--\r\n";

    // A QVariantMap is walked in key order, which puts fileName and imageData before siteId and
    // specs. The expected order of siteId, specs and then the file must therefore come from the
    // constructer and not from the map.
    QVariantMap forward;
    forward.insert("siteId", 12);
    forward.insert("fileName", "a.jpg");
    forward.insert("imageData", QByteArray("\x01\x02\x03", 3));
    forward.insert("specs", "120,90,100,0");
    forward.insert("other", "ignored");
    QVariantMap backward;
    for (const char *key : {"other", "specs", "imageData", "fileName", "siteId"})
        backward.insert(QString::fromLatin1(key), forward.value(QString::fromLatin1(key)));
    const QString type = QString::fromLatin1(HttpRequest::UploadContentType);
    EXPECT_EQ(PostDataConstructer::formDataWithParams(forward, type), expected);
    EXPECT_EQ(PostDataConstructer::formDataWithParams(backward, type), expected);
}

// The quote becomes %22 and the line break %0D%0A. Left as they were, the quote would end the file
// name and the line break would begin a header line of the caller's choosing inside the part.
TEST(PostDataConstructerTest, FileNamesCannotBreakOutOfTheirQuotes)
{
    const QByteArray body = PostDataConstructer::formDataWithParams(
        {{"fileName", "a\"b\r\nContent-Type: text/html.jpg"}, {"imageData", QByteArray("x")}},
        QString::fromLatin1(HttpRequest::UploadContentType));
    EXPECT_TRUE(body.contains("filename=\"a%22b%0D%0AContent-Type: text/html.jpg\"\r\n"));
}

// With a content type that is not multipart, the parameters become name=value pairs joined by &. A
// value that is itself & is written %26, so it cannot be taken for the start of another pair.
TEST(PostDataConstructerTest, OtherContentTypesGiveEncodedPairs)
{
    EXPECT_EQ(PostDataConstructer::formDataWithParams({{"a", "x y"}, {"b", "&"}}, "text/plain"),
              "a=x%20y&b=%26");
}

TEST(HttpRequestSingleTest, ASecondAllocationRaisesTheNamedException)
{
    // Makes sure the one instance exists, whichever tests ran before, so that the constructor
    // below has a reason to throw.
    HttpRequest::sharedInstanced();
    try {
        HttpRequest second;
        FAIL() << "a second instance was made";
    } catch (const OnlyOnceException &exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("提示"));
        EXPECT_EQ(exception.reason(), QStringLiteral("HttpRequest类只能初始化一次"));
    }
    // The refused construction must not have disturbed the instance already handed out.
    EXPECT_EQ(HttpRequest::sharedInstanced(), HttpRequest::sharedInstanced());
}

// An upload succeeds when the status is good and the body is JSON within the cap. The last case is
// spaces followed by {}, which is valid JSON, so its length of cap plus 12 bytes is the one reason
// to refuse it. After a failure the reply is an invalid QVariant, which callers can tell from an
// empty object.
TEST_F(HttpRequestTest, UploadAnswersByStatusAndBody)
{
    const struct
    {
        int status;
        QByteArray body;
        bool ok;
    } cases[] = {
        {200, R"({"code":200,"data":["http://a/1","http://a/2"]})", true},
        {500, R"({"code":500})", false},
        {200, "<html>not json</html>", false},
        {200, QByteArray(HttpRequest::UploadReplyCap + 10, ' ') + "{}", false},
    };
    for (const auto &c : cases) {
        server.setResponse("/info/upload/deal",
                           {c.status, c.body, TestHttpServer::Delivery::Whole, {}});
        const Uploaded result
            = upload({{"siteId", 7}, {"fileName", "p.jpg"}, {"imageData", QByteArray("jpg")}});
        EXPECT_EQ(result.ok, c.ok) << c.status << " " << c.body.left(40).constData();
        if (c.ok)
            EXPECT_EQ(result.reply.toMap().value("data").toList().size(), 2);
        else
            EXPECT_FALSE(result.reply.isValid());
    }
}

TEST_F(HttpRequestTest, UploadSendsTheHeadersAndTheFormButLeavesAcceptEncodingToQt)
{
    server.setResponse("/info/upload/deal", {200, "{}", TestHttpServer::Delivery::Whole, {}});
    const QVariantMap params{
        {"siteId", 7}, {"fileName", "p.jpg"}, {"imageData", QByteArray("jpg")}};
    upload(params);
    // An assertion and not an expectation, because the next statement takes the first request from
    // the list.
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray raw = server.requests().constFirst();
    EXPECT_TRUE(raw.startsWith("POST /info/upload/deal "));
    EXPECT_TRUE(
        raw.contains("\r\nContent-Type: "
                     "multipart/form-data;boundary=----WebKitFormBoundaryT3nR8qLw5ZpYc1Km\r\n"));
    EXPECT_TRUE(raw.contains("\r\nAccept-Language: zh-CN,zh\r\n"));
    EXPECT_TRUE(raw.contains("\r\nCache-Control: max-age=0\r\n"));
    // Qt unpacks a compressed reply by itself as long as the application does not set
    // Accept-Encoding. Sending the listed value would hand the caller packed bytes, so the header
    // stays in the helper's table but does not go out.
    EXPECT_FALSE(raw.contains("br\r\n"));
    // The body is compared with the constructer's own output, whose exact bytes are pinned by the
    // multipart test above.
    EXPECT_EQ(server.lastBody(),
              PostDataConstructer::formDataWithParams(params, HttpRequest::UploadContentType));
    EXPECT_EQ(HttpRequest::getAllHTTPHeaderFields().value("Accept-Encoding"), "gzip, deflate, br");
}

// The picture uploads' form, as the vote and chat pictures send it, through the site stand-in: the
// addresses come back and name the picture that went up.
TEST_F(HttpRequestTest, APictureFormGoesUpAndItsAddressesBringItBack)
{
    SiteServer site;
    ASSERT_TRUE(site.listen());
    // The provider refers to a local object here, so it is pointed back at the fixture's server
    // further down, before the refused upload.
    request->setBaseUrlProvider([&site] { return site.baseUrl().toString(); });
    ImageUploadForm form;
    form.path = "/info/upload/deal";
    form.fields = {{"siteId", "7"}, {"specs", "120,90,100,0"}};
    form.fileField = "imageData";
    // Characters outside ASCII and quotation marks send the name through the escaping on the way
    // to a server that has to take the form apart.
    form.fileName = "板书 \"1\".jpg";
    // The byte ff cannot occur in UTF-8, so a step that treated the picture as text would change
    // it and the comparison after the download would fail.
    form.fileData = QByteArray("\xff\xd8 picture bytes \xff\xd9");

    QStringList addresses;
    bool done = false;
    request->uploadImage(form, [&](const QStringList &list) {
        addresses = list;
        // Combines two conditions: a handler called on another thread leaves this false, and the
        // wait below then fails.
        done = QThread::currentThread() == qApp->thread();
    });
    ASSERT_TRUE(TestWait::until([&] { return done; }));
    // The second address is read next, so a shorter list has to end the test here.
    ASSERT_GE(addresses.size(), 2);
    EXPECT_EQ(site.pictureCount(), 1);

    // The key is taken out of the returned address and used for a download, which shows that the
    // address leads to the uploaded bytes and not just to some picture.
    const QString key = QUrlQuery(QUrl(addresses.at(1))).queryItemValue("imageKey");
    QByteArray fetched;
    bool fetchedDone = false;
    request->downloadWithUrlString(
        "/info/download/doc", {{"imageKey", key}}, [&](bool, const QVariantMap &reply) {
            // The file is read inside the handler because it is removed once the handler has
            // returned.
            QFile file(reply.value("location").toUrl().toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                fetched = file.readAll();
            fetchedDone = true;
        });
    ASSERT_TRUE(TestWait::until([&] { return fetchedDone; }));
    EXPECT_EQ(fetched, form.fileData);

    // A refusal gives the caller no addresses.
    server.setResponse("/info/upload/deal",
                       {500, R"({"data":["a","b"]})", TestHttpServer::Delivery::Whole, {}});
    // The refusal has a body with two addresses, so the status of 500 has to decide. The variable
    // still holds the first upload's list, which means an empty result can come only from the
    // handler.
    request->setBaseUrlProvider([this] { return server.url("").toString(); });
    done = false;
    request->uploadImage(form, [&](const QStringList &list) {
        addresses = list;
        done = true;
    });
    ASSERT_TRUE(TestWait::until([&] { return done; }));
    EXPECT_TRUE(addresses.isEmpty());
}

namespace {
// Qt's message handler is a plain function pointer and cannot capture a local, so the lines are
// gathered in a global that the test clears before use.
QStringList g_uploadLog;
void keepUploadLog(QtMsgType, const QMessageLogContext &, const QString &line)
{
    g_uploadLog.append(line);
}
} // namespace

// The picture server's reply names the picture by its key: the upload's log line does not.
TEST_F(HttpRequestTest, TheUploadLogCarriesNoPictureAddress)
{
    SiteServer site;
    ASSERT_TRUE(site.listen());
    request->setBaseUrlProvider([&site] { return site.baseUrl().toString(); });
    g_uploadLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepUploadLog);
    const Uploaded result = upload(
        {{"imageKey", "PICTURE_KEY_1"}, {"fileName", "p.jpg"}, {"imageData", QByteArray("jpg")}});
    // Put back before the first assertion that could leave the test early. Otherwise later tests
    // would keep logging into this list.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(result.ok);
    // The key is present in the reply, so the upload had something to leak. Without this check the
    // search below could pass for want of a key.
    EXPECT_TRUE(
        result.reply.toMap().value("data").toStringList().join(' ').contains("PICTURE_KEY_1"));
    // Proves that the list did catch the upload's line. The loop below would be satisfied by an
    // empty log.
    EXPECT_TRUE(g_uploadLog.contains(QStringLiteral("image upload info: code 200")))
        << g_uploadLog.join('\n').toStdString();
    for (const QString &line : std::as_const(g_uploadLog)) {
        EXPECT_FALSE(line.contains("PICTURE_KEY_1")) << line.toStdString();
        EXPECT_FALSE(line.contains(site.baseUrl().toString())) << line.toStdString();
    }
}

// A refused connection and a base address that is not HTTP both end in the handler with ok false,
// so a caller is not left waiting.
TEST_F(HttpRequestTest, UploadToAnUnreachableServerFails)
{
    request->setBaseUrlProvider([] { return QStringLiteral("http://127.0.0.1:1"); });
    EXPECT_FALSE(upload({{"fileName", "p.jpg"}, {"imageData", QByteArray("jpg")}}).ok);
    request->setBaseUrlProvider([] { return QStringLiteral("file:///etc"); });
    EXPECT_FALSE(upload({{"fileName", "p.jpg"}, {"imageData", QByteArray("jpg")}}).ok);
}

// The parameter "A B&c=d" must reach the server as A%20B%26c%3Dd. Unencoded, its & and = would
// split it into a second parameter. The file lives in a folder of its own, with no read permission
// for group or others, and both are gone soon after the handler returns.
TEST_F(HttpRequestTest, DownloadHandsOverTheFileUntilTheHandlerReturns)
{
    server.setResponse("/info/download/doc?imageKey=A%20B%26c%3Dd",
                       {200, "picture bytes", TestHttpServer::Delivery::Whole, {}});
    bool called = false;
    QString path;
    request->downloadWithUrlString(
        "/info/download/doc", {{"imageKey", "A B&c=d"}}, [&](bool ok, const QVariantMap &info) {
            called = ok;
            // The path is kept for the checks after the handler, when the file itself can no
            // longer be opened.
            path = info.value("location").toUrl().toLocalFile();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "picture bytes");
            EXPECT_EQ(file.permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
        });
    ASSERT_TRUE(TestWait::until([&] { return called; }));
    const QString folder = QFileInfo(path).path();
    // The removal follows the handler at a time of its own, so it is waited for and not checked at
    // once.
    EXPECT_TRUE(TestWait::until([&] { return !QFileInfo::exists(folder); }));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Unlike uploads and the version check, a failed download gives its caller no call at all. With no
// handler to wait for, the test follows the private folders to learn when the requests have ended.
TEST_F(HttpRequestTest, ADownloadThatFailsCallsNothing)
{
    server.setResponse(
        "/big",
        {200, QByteArray(HttpRequest::PictureCap + 1, 'x'), TestHttpServer::Delivery::Whole, {}});
    // Cut off half-way: the head said 200, the body never came whole.
    server.setResponse("/short",
                       {200, QByteArray(100000, 'y'), TestHttpServer::Delivery::Short, {}});
    // Held in shared state: a handler called after the test would otherwise write a dead frame.
    auto calls = std::make_shared<int>(0);
    auto count = [calls](bool, const QVariantMap &) { ++*calls; };
    // Taken before the downloads start, so that folders left by something else are not counted as
    // theirs.
    const QStringList before = downloadFolders();
    request->downloadWithUrlString("/info/download/doc", {{"imageKey", "missing"}}, count);
    request->downloadWithUrlString(server.url("/big").toString(), {}, count);
    request->downloadWithUrlString("/short", {{"imageKey", "k"}}, count);
    // Each download keeps a private folder until its reply has ended and its handler is gone:
    // once the three folders are, all three have ended.
    QStringList started = downloadFolders();
    // What remains are the folders made by the three calls above. They must exist as soon as the
    // calls return, since no events have been processed in between.
    for (const QString &folder : before)
        started.removeAll(folder);
    ASSERT_EQ(started.size(), 3);
    ASSERT_TRUE(TestWait::until([&] {
        const QStringList left = downloadFolders();
        return std::none_of(started.cbegin(), started.cend(), [&](const QString &folder) {
            return left.contains(folder);
        });
    }));
    // Three requests did arrive, so the count of zero below is not the result of downloads that
    // were never sent.
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(*calls, 0);
}

// A fetch into memory hands over the whole body of a 200 reply within its cap, and empty bytes
// for everything else, each exactly once.
TEST_F(HttpRequestTest, AFetchIntoMemoryGivesTheWholeBodyOrNothing)
{
    server.setResponse("/small", {200, "picture bytes", TestHttpServer::Delivery::Whole, {}});
    server.setResponse("/large", {200, QByteArray(5000, 'x'), TestHttpServer::Delivery::Whole, {}});
    server.setResponse("/short",
                       {200, QByteArray(100000, 'y'), TestHttpServer::Delivery::Short, {}});
    server.setResponse("/gone", {404, "no", TestHttpServer::Delivery::Whole, {}});
    // An empty expected body stands for failure: wrong status, too many bytes, a body cut short,
    // or a scheme other than HTTP. The handler is told nothing more about the reason.
    struct Case
    {
        QUrl url;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {server.url("/small"), "picture bytes"},
        {server.url("/large"), {}}, // over the cap of 4096
        {server.url("/short"), {}},
        {server.url("/gone"), {}},
        {QUrl("file:///etc/hostname"), {}},
        {QUrl("ftp://127.0.0.1/x"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        // Both values are shared with the handler, so a late second call still writes to live
        // memory after this round of the loop is over.
        auto calls = std::make_shared<int>(0);
        // Starts with a text no case expects. An empty result must therefore have been written by
        // the handler.
        auto bytes = std::make_shared<QByteArray>("unset");
        request->fetchPicture(c.url, 4096, 20000, [calls, bytes](const QByteArray &body) {
            ++*calls;
            *bytes = body;
        });
        ASSERT_TRUE(TestWait::until([&] { return *calls > 0; }));
        EXPECT_EQ(*bytes, c.expected);
        // Gives a second call time to show up. The wait above ends at the first call and could not
        // notice another.
        TestWait::quietFor(50);
        EXPECT_EQ(*calls, 1);
    }
}

// Pictures come from the class's picture server alone: an address on another server, or a
// redirect to one, makes no request there, whoever wrote the address into a message.
TEST_F(HttpRequestTest, PicturesAreFetchedFromThePictureServerAlone)
{
    TestHttpServer elsewhere;
    // The other server has a good reply ready, so a fetch that did reach it would show both in the
    // bytes and in its request count.
    elsewhere.setResponse("/p.png", {200, "elsewhere", TestHttpServer::Delivery::Whole, {}});
    server.setResponse("/p.png", {200, "picture", TestHttpServer::Delivery::Whole, {}});
    // A relative address, so this redirect stays on the same server and is followed. The next one
    // names the other server in full and must end in empty bytes.
    server.setResponse("/moved",
                       {302, {}, TestHttpServer::Delivery::Whole, "Location: /p.png\r\n"});
    server.setResponse("/away",
                       {302,
                        {},
                        TestHttpServer::Delivery::Whole,
                        "Location: " + elsewhere.url("/p.png").toEncoded() + "\r\n"});
    // Waits for one fetch and returns its bytes. The optional separates a handler called with
    // empty bytes from one not called yet. After a wait that ran out the result is "unset", which
    // matches no case.
    const auto fetch = [&](const QUrl &url) {
        auto result = std::make_shared<std::optional<QByteArray>>();
        request->fetchPicture(
            url, 4096, 20000, [result](const QByteArray &body) { *result = body; });
        EXPECT_TRUE(TestWait::until([&] { return result->has_value(); }));
        return result->value_or("unset");
    };
    const struct
    {
        const char *name;
        QUrl url;
        QByteArray expected;
    } cases[] = {
        {"on the picture server", server.url("/p.png"), "picture"},
        {"redirected on the picture server", server.url("/moved"), "picture"},
        {"on another server", elsewhere.url("/p.png"), {}},
        {"redirected to another server", server.url("/away"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fetch(c.url), c.expected) << c.name;
    // Empty bytes alone would also fit a reply that was fetched and thrown away. The count shows
    // that the other server was not even asked.
    EXPECT_EQ(elsewhere.requestCount(), 0);

    // A class that names no picture server has its pictures fetched from nowhere.
    request->setBaseUrlProvider([] { return QString(); });
    // The server has answered earlier cases by now, so its count is compared with this value and
    // not with zero.
    const int asked = server.requestCount();
    EXPECT_EQ(fetch(server.url("/p.png")), QByteArray());
    EXPECT_EQ(server.requestCount(), asked);
}

// A picture is only ever kept where the user alone can read it: without the private temporary
// folder nothing is fetched and no folder is made elsewhere.
TEST_F(HttpRequestTest, WithoutThePrivateFolderNoPictureIsFetched)
{
    server.setResponse("/info/download/doc?imageKey=k",
                       {200, "picture", TestHttpServer::Delivery::Whole, {}});
    // Takes the private folder away for as long as this object lives, so it has to stay in scope
    // until the last check.
    const PrivateFolderUnavailable unavailable;
    // A download folder joined to an empty parent path would land in the root directory, so that
    // is where a stray one is looked for.
    const QStringList before = QDir("/").entryList({"download-*"}, QDir::Dirs);
    auto calls = std::make_shared<int>(0);
    request->downloadWithUrlString("/info/download/doc",
                                   {{"imageKey", "k"}},
                                   [calls](bool, const QVariantMap &) { ++*calls; });
    // Lets a request that was started by mistake get under way before the counts are read. There
    // is no event to wait for, as nothing is meant to happen.
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir("/").entryList({"download-*"}, QDir::Dirs), before);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(*calls, 0);
}

// A JSON array is refused like text that is not JSON, and a 404 is refused even with a good
// object. The last body is a well-formed object whose version text alone fills the cap, so its
// size is what fails it.
TEST_F(HttpRequestTest, VersionFileIsFetchedOnlyWhenItIsAnObject)
{
    const struct
    {
        int status;
        QByteArray body;
        bool fetched;
    } cases[] = {
        {200, R"({"version":"9.0.0","forceUpgrade":"0.0.0-9.0.0","appUrl":"https://x/"})", true},
        {404, R"({"version":"9.0.0"})", false},
        {200, "not json", false},
        {200, R"(["9.0.0"])", false},
        {200, R"({"version":")" + QByteArray(HttpRequest::VersionReplyCap, '9') + "\"}", false},
    };
    for (const auto &c : cases) {
        server.setResponse("/mac.ver", {c.status, c.body, TestHttpServer::Delivery::Whole, {}});
        const Fetched result = fetchVersionFile();
        EXPECT_EQ(result.fetched, c.fetched) << c.status << " " << c.body.left(40).constData();
        // The file is empty exactly when the fetch failed, and the handler runs on the main thread
        // in both outcomes.
        EXPECT_EQ(result.file.isEmpty(), !c.fetched);
        EXPECT_TRUE(result.onMainThread);
    }
}

TEST_F(HttpRequestTest, CheckVersionOffersANewerVersionAndNothingWhenTheCheckFails)
{
    server.setResponse("/mac.ver",
                       {200,
                        R"({"version":"999.0.0","forceUpgrade":"0.0.0-999.0.0"})",
                        TestHttpServer::Delivery::Whole,
                        {}});
    // The marker entry is needed because an empty map is a valid answer. The wait ends when the
    // handler has replaced the marker, whether by an offer or by nothing.
    QVariantMap offer{{"unset", true}};
    request->checkVersion([&](const QVariantMap &result) { offer = result; });
    ASSERT_TRUE(TestWait::until([&] { return !offer.contains("unset"); }));
    // The call takes no installed version, so the file uses 999.0.0 and the range 0.0.0-999.0.0 to
    // be newer than the running version and to include it.
    EXPECT_EQ(offer, (QVariantMap{{"version", "999.0.0"}, {"isForce", true}}));

    server.setResponse("/mac.ver", {503, "busy", TestHttpServer::Delivery::Whole, {}});
    offer = {{"unset", true}};
    request->checkVersion([&](const QVariantMap &result) { offer = result; });
    ASSERT_TRUE(TestWait::until([&] { return !offer.contains("unset"); }));
    // A failed check looks to this caller just like "no newer version".
    // checkVersionForCompleteResult is the call that tells the two apart.
    EXPECT_TRUE(offer.isEmpty());
}

TEST_F(HttpRequestTest, ASlowOrUnreachableVersionServerFailsTheCheck)
{
    server.setResponse("/mac.ver",
                       {200, R"({"version":"9.9.9"})", TestHttpServer::Delivery::Stall, {}});
    // Must be set before the check starts. The stalled reply then fails after about 300 ms, and
    // the next SetUp restores the usual limit.
    request->setVersionTimeoutMs(300);
    EXPECT_FALSE(fetchVersionFile().fetched);
    UserDefaults::standardUserDefaults().setObject(HttpRequest::VersionFileSetting,
                                                   "http://127.0.0.1:1/mac.ver");
    EXPECT_FALSE(fetchVersionFile().fetched);
}

// Over plain HTTP the whole host has to name this machine. A test of its beginning would let
// 127.0.0.1.example through, which is an ordinary name that can lead anywhere. Over HTTPS another
// host is accepted, and other schemes are refused.
TEST(HttpRequestAddressTest, VersionFileOverHttpsOrHttpToThisMachineOnly)
{
    const struct
    {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://download.example/mac.ver", true},
        {"http://127.0.0.1:8080/mac.ver", true},
        {"http://localhost/mac.ver", true},
        {"http://[::1]/mac.ver", true},
        {"http://download.example/mac.ver", false},
        {"http://127.0.0.1.example/mac.ver", false},
        {"file:///etc/passwd", false},
        {"ftp://download.example/mac.ver", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HttpRequest::isAllowedVersionFileUrl(QUrl(c.url)), c.allowed) << c.url;
}
