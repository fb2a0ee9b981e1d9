/*
 * Follows pictures from their sources to the places that show them: a local file, a cut of the
 * screen, a phone's photo sent through a QR code, and the page thumbnails of an uploaded document.
 * The main fixture gives the teacher's view download and upload functions that speak HTTP to a
 * local site, so a test starts a source, beats the class and waits until the picture stands in the
 * student's annotations. Failures leave nothing to see there, so the client also counts the
 * requests that ended. The message handler, cache folder, capture source and permission backend
 * are process-wide: whatever a test sets must be set back before the next one runs.
 */
#include "TestPaths.h"
#include "documents/ScanCodeWindow.h"
#include "documents/tests/DocViewClass.h"
#include "frameworks/site/src/SiteServer.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenCapturePermission.h"
#include "platform/ScreenCaptureSynthetic.h"
#include "platform/StandardFolders.h"
#include "testsupport/LogLines.h"
#include "testsupport/TestWait.h"
#include "ui/CaptureScreenWindow.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/PictureCache.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include <zbar.h>

using namespace docviewclass;

namespace {

using LogLines::collect;
using LogLines::g_lines;

// The format argument alone decides the encoding, so a test can store PNG bytes under a .jpg name
// and check which of the two the view goes by.
QByteArray pictureBytes(int width, int height, const char *format, QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Posts a picture form as the program's HTTP helper and the phone page do: the text parts, then
// the file part "file".
void postForm(QNetworkAccessManager &network,
              const QUrl &address,
              const QVariantMap &form,
              std::function<void(int status, const QByteArray &body)> done)
{
    // The request is built in memory before it is posted, so the caller's form need not live until
    // the answer comes.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const char *name : {"imageKey", "compressFlag"}) {
        // Fields missing from the form are left out, not sent empty. The phone's form in this
        // document has no compressFlag, so it sends only imageKey and the file.
        if (!form.contains(name))
            continue;
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(form.value(name).toString().toUtf8());
        multipart->append(part);
    }
    QHttpPart file;
    // The declared type stays JPEG whatever the bytes are; a PNG goes out under it as well.
    file.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
                       .arg(form.value("fileName").toString()));
    file.setBody(form.value("imageData").toByteArray());
    multipart->append(file);
    QNetworkReply *reply = network.post(QNetworkRequest(address), multipart);
    // The network manager reads the multipart while sending, so it must live as long as the reply.
    // As the reply's child it is deleted together with it.
    multipart->setParent(reply);
    // The reply is also the context object, so the handler cannot run after the reply is gone.
    // deleteLater only schedules the deletion, which keeps the status and body readable below.
    // Without an HTTP answer the status attribute is invalid and converts to 0.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        reply->deleteLater();
        done(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
    });
}

// The picture server's client over the site stand-in, answering as the program's HTTP helper
// does: a download calls back only on status 200, with the file it wrote, and drops its
// completion when it ends.
class SiteClient
{
public:
    // The address is kept as text because paths such as "/info/download/doc" are simply appended
    // to it; a path must therefore bring its own leading slash.
    explicit SiteClient(const QUrl &base)
        : m_base(base.toString())
    {}

    DocView::Downloader downloader()
    {
        // The returned function holds a bare pointer to this client, so the client must outlive
        // every view that may still call it.
        return [this](const QString &path, const QVariantMap &params, DocView::Completion done) {
            ++downloads;
            const QString key = params.value("imageKey").toString();
            // The key is percent-encoded so that characters such as & or = inside it cannot split
            // the query.
            const QUrl address(m_base + path
                               + "?imageKey=" + QString::fromLatin1(QUrl::toPercentEncoding(key)));
            QNetworkReply *reply = m_network.get(QNetworkRequest(address));
            QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done] {
                // Counted before the status check, so a test can wait for the end of a fetch that
                // found no picture and therefore never calls its completion.
                ++downloadsEnded;
                reply->deleteLater();
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                    return;
                // Files are named by a running number, so two downloads of one key get separate
                // files. The temporary folder keeps them until the client is destroyed.
                const QString file = m_files.filePath(QString::number(++m_fileCount));
                QFile out(file);
                if (!out.open(QIODevice::WriteOnly) || out.write(reply->readAll()) < 0)
                    return;
                // Closing flushes the bytes to disk; the completion may open the file by its path
                // at once.
                out.close();
                done(true, {{"location", QUrl::fromLocalFile(file)}});
            });
        };
    }

    DocView::Uploader uploader()
    {
        return
            [this](const QString &path, const QVariantMap &form, DocView::UploadCompletion done) {
                // Recorded before anything is sent, so a test can look at the form even when the
                // site refuses the upload.
                forms.append(form);
                const auto answered = [this, done](int status, const QByteArray &body) {
                    ++uploadsEnded;
                    // fromJson gives a null document for a body that is not JSON, so a 200 with an
                    // unreadable body counts as a failure, just like any other status.
                    const QJsonDocument reply = QJsonDocument::fromJson(body);
                    if (status != 200 || reply.isNull())
                        done(false, {});
                    else
                        done(true, reply.toVariant());
                };
                postForm(m_network, QUrl(m_base + path), form, answered);
            };
    }

    // Counts requests when they are made; the difference from downloadsEnded is the number still
    // running.
    int downloads = 0;
    // Downloads and uploads whose answer came, whatever it was; their completions have run.
    int downloadsEnded = 0;
    int uploadsEnded = 0;
    // Forms in the order the view handed them over, refused ones included. Tests compare the file
    // name and flag here, and an empty list shows that nothing was sent.
    QList<QVariantMap> forms;

private:
    QString m_base;
    QNetworkAccessManager m_network;
    QTemporaryDir m_files;
    int m_fileCount = 0;
};

// The room's answers: the site stand-in as picture server, a phone page, the last key.
class PictureRoom : public DocViewRoom
{
public:
    QString baseURL() const override { return base; }
    QString scanURL() const override { return QStringLiteral("http://phone.test/upload?"); }
    void setDownloadKey(const QString &key) override { downloadKey = key; }

    QString base;
    // Stays empty until the view reports a key, which lets a test prove that a fetch without a
    // picture reported none.
    QString downloadKey;
};

// The text of the first QR code in a grey picture, read as a phone's scanner reads it.
QString decodeQr(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    // QImage pads each line to a multiple of four bytes, while the scanner expects width times
    // height bytes without gaps. A 30-pixel line takes 32 bytes in the image, and only the first
    // 30 are copied.
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar::ImageScanner scanner;
    // First every symbology is switched off, then QR alone is switched on, so no other barcode
    // type can be found in the picture.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // The zbar image refers to the pixel data instead of copying it, so the byte array has to stay
    // alive and unchanged until the scan is done.
    zbar::Image image(unsigned(grey.width()),
                      unsigned(grey.height()),
                      "Y800",
                      pixels.constData(),
                      static_cast<unsigned long>(pixels.size()));
    // scan returns the number of symbols, 0 for none and a negative value for an error; the last
    // two both give an empty string here. Only a positive count makes symbol_begin valid to read.
    if (scanner.scan(image) <= 0)
        return {};
    return QString::fromStdString(image.symbol_begin()->get_data());
}

// Joins a class of teacher and student to a local picture site. Only the teacher's view gets an
// uploader, so the recorded forms are the teacher's. Each side downloads through its own client,
// so the teacher's counters are not raised by the student's fetches.
class DocViewPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        PictureCache::setFolderForTests(cache.path());
        // The site must be listening before its address is read, because the clients and the
        // room's answers all copy that address as it is now.
        ASSERT_TRUE(site.listen());
        client = std::make_unique<SiteClient>(site.baseUrl());
        studentClient = std::make_unique<SiteClient>(site.baseUrl());
        pictureRoom.base = site.baseUrl().toString();
        ASSERT_TRUE(room.open());
        teacher().view.setRoom(&pictureRoom);
        teacher().view.setRequest(client->downloader());
        teacher().view.setUploader(client->uploader());
        student().view.setRequest(studentClient->downloader());
        // Cleared just before the handler goes in, so that lines collected by an earlier test
        // cannot satisfy or break a check on the log.
        g_lines.clear();
        m_previousHandler = qInstallMessageHandler(collect);
    }
    void TearDown() override
    {
        // The handler is process-wide: left in place, it would go on collecting the messages of
        // later tests.
        qInstallMessageHandler(m_previousHandler);
        PictureCache::setFolderForTests(QString());
    }

    Side &teacher() { return *room.teacher; }
    Side &student() { return *room.student; }

    // Creates a board, makes the teacher the presenter and goes to the board's first page. Tests
    // call it before sending a picture and use the returned id to look the board up at the
    // student.
    uint32_t showWhiteboard()
    {
        EXPECT_TRUE(teacher().facade->DocNewWhiteboard(QStringLiteral("白板"), false));
        room.pump();
        // The pump above runs first, so that the new board stands at the end of the array when
        // last() reads it.
        const uint32_t board = teacher().view.blackboardArray().last()->docid();
        EXPECT_TRUE(teacher().facade->RoomSetPresentor(TeacherId));
        EXPECT_TRUE(teacher().facade->DocGotoPage(board, 0, true));
        room.pump();
        return board;
    }

    // Beats the class and runs the event loop until the condition holds or the wait's deadline
    // passes.
    template<typename Condition>
    bool waitFor(Condition condition)
    {
        // Each check comes after a beat of the class, so the condition sees what that beat
        // delivered to the student.
        return TestWait::until([&] {
            room.pump();
            return condition();
        });
    }

    // The picture records of a page of the student's view: their rectangles and addresses.
    std::vector<std::pair<QRectF, QString>> studentPictures(uint32_t board)
    {
        std::vector<std::pair<QRectF, QString>> found;
        const NoteInfoPtr entry = student().view.getNoteInfo(board);
        const NotePagePtr page = entry ? entry->queryPage(0) : nullptr;
        // A board the student does not know yet, or one without its first page, gives an empty
        // list. That makes the function usable as a wait condition before the board has arrived.
        if (!page)
            return found;
        for (const NotePage::Element &element : page->annosArray()) {
            for (const NoteAnnoPtr &entry : page->entries(element)) {
                const VXAnnoPtr &model = entry->vxAnnoBase();
                // The type check has to come before the cast: only a record of type Pic may be
                // read as a VXAnnoPic.
                if (model && model->type == VXAnnoType::Pic) {
                    const auto *picture = static_cast<const VXAnnoPic *>(model.get());
                    found.emplace_back(picture->rect, picture->url);
                }
            }
        }
        return found;
    }

    // The local-file source with a chooser that picks the file at once.
    void chooseLocalFile(const QString &path)
    {
        teacher().view.setFileChooser(
            [path](QWidget *, const QString &, const QStringList &types, auto done) {
                // Checks in passing that the view offers exactly these three types, in this order.
                // The chooser then answers within the same call, without a dialog.
                EXPECT_EQ(types, QStringList({"png", "jpg", "jpeg"}));
                done({path});
            });
        teacher().view.uploadLocalImage();
    }

    // The file is closed when this returns, so whoever opens the path next finds all the bytes.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Searches for a part of a line. Tests use it both ways: to require a message, and to prove
    // that keys, paths and folders stay out of the log.
    bool logsMention(const QString &text) const
    {
        return std::any_of(g_lines.cbegin(), g_lines.cend(), [&](const QString &line) {
            return line.contains(text);
        });
    }

    // Members are destroyed from the last to the first, so the room with its views goes before the
    // clients and the site those views call. Keep the room declared after them.
    QTemporaryDir cache;
    QTemporaryDir files;
    SiteServer site;
    std::unique_ptr<SiteClient> client;
    std::unique_ptr<SiteClient> studentClient;
    PictureRoom pictureRoom;
    Class room;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST(DocViewPictureKey, IsAnUpperCaseUuidAndTheSecondsTwice)
{
    const QString key = DocView::uuidString();
    // The \1 demands the same digits after the second underscore as after the first, so two
    // different times would not match.
    static const QRegularExpression shape(QStringLiteral(
        "^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}_(\\d+)_\\1$"));
    EXPECT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
    // A UUID takes 36 characters with its hyphens, and each time adds an underscore and ten
    // digits: 36 + 11 + 11 = 58.
    EXPECT_EQ(key.size(), 58);
    EXPECT_NE(DocView::uuidString(), key);
    EXPECT_TRUE(PictureCache::isSafeKey(key));
}

TEST(DocViewPictureFit, ShrinksIntoThePageKeepingProportions)
{
    // The factor is the smaller of 800 / width and 600 / height, but at most 1. For 2000 x 1000
    // that is 0.4 against 0.6, giving 800 x 400; for 600 x 1200 it is 0.5, giving 300 x 600. A 400
    // x 300 picture is not enlarged, and a picture without width gives a default QSizeF.
    const struct
    {
        QSizeF picture;
        QSizeF fitted;
    } cases[] = {
        {{2000, 1000}, {800, 400}},
        {{400, 300}, {400, 300}},
        {{600, 1200}, {300, 600}},
        {{800, 600}, {800, 600}},
        {{0, 100}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocView::fitPicture(c.picture, {800, 600}), c.fitted)
            << c.picture.width() << " x " << c.picture.height();
}

// The permission service's answers, scripted.
class ScriptedCapturePermission : public ScreenCaptureBackend
{
public:
    // The first value is the permission as it stands, the second is what a request for it will
    // bring; they are separate so that a refused state can still turn into a grant.
    ScriptedCapturePermission(bool allowed, bool answer)
        : m_allowed(allowed)
        , m_answer(answer)
    {}
    bool canRecordScreen() override { return m_allowed; }
    void requestPermission(std::function<void(bool)> done) override
    {
        ++asked;
        // The answer comes from the event loop, not from within the request, so the caller has to
        // cope with a late answer.
        QTimer::singleShot(0, [done, answer = m_answer] { done(answer); });
    }
    int asked = 0;

private:
    bool m_allowed;
    bool m_answer;
};

TEST(DocViewScreenPermission, AsksThePermissionServiceAndLogsItsAnswer)
{
    // In the first case permission exists already: nothing is asked, and the log says 1 although
    // the scripted answer would be no. In the other two the log follows the answer.
    const struct
    {
        bool allowed;
        bool answer;
        int asked;
        const char *line;
    } cases[] = {
        {true, false, 0, "canRecord:1"},
        {false, true, 1, "canRecord:1"},
        {false, false, 1, "canRecord:0"},
    };
    DocView view;
    for (const auto &c : cases) {
        // A fresh backend for each case starts its count of requests at zero.
        auto backend = std::make_shared<ScriptedCapturePermission>(c.allowed, c.answer);
        ScreenCapturePermission::setBackend(backend);
        g_lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        view.getScreenCapturePermission();
        // The scripted answer comes on a zero timer: one started now runs after it.
        auto passed = std::make_shared<bool>(false);
        QTimer::singleShot(0, [passed] { *passed = true; });
        EXPECT_TRUE(TestWait::until([&] { return *passed; }));
        // The old handler returns before the checks, so the exact comparison of the log covers
        // only what the permission call and the wait printed.
        qInstallMessageHandler(previous);
        EXPECT_EQ(backend->asked, c.asked);
        EXPECT_EQ(g_lines, QStringList{QString::fromLatin1(c.line)});
    }
    // Takes the scripted backend out again, since it is set for the whole process.
    ScreenCapturePermission::setBackend(nullptr);
}

// --- the QR code window ------------------------------------------------------------------------

TEST(ScanCodeWindowTest, CountsDownPollsEveryThirdTickAndExpires)
{
    ScanCodeWindow window;
    QList<int64_t> polls;
    QObject::connect(&window, &ScanCodeWindow::pollRequested, [&](const QString &key) {
        EXPECT_EQ(key, QStringLiteral("K1"));
        // Notes the tick count at the moment of the signal. The list below then shows that the
        // count has already been raised when the poll goes out.
        polls.append(window.refreshCount());
    });
    window.creatScanCode(QStringLiteral("K1"));
    EXPECT_EQ(window.scantipsTF()->text(), QStringLiteral("60秒后，二维码将会过期"));
    EXPECT_TRUE(window.uploadTimer().isActive());
    EXPECT_TRUE(window.scanCoverView()->isHidden());

    // The test calls the timer's tick itself instead of waiting a minute. It runs no event loop in
    // between, so the real timer adds no ticks of its own.
    window.refleshDownloadSattus();
    EXPECT_EQ(window.scantipsTF()->text(), QStringLiteral("59秒后，二维码将会过期"));
    for (int tick = 2; tick <= 60; ++tick)
        window.refleshDownloadSattus();

    QList<int64_t> expected;
    // Polls fall on ticks 3, 6, 9 and so on up to 60, which makes 20. The last tick still polls
    // although the code expires on it.
    for (int64_t tick = 3; tick <= 60; tick += 3)
        expected.append(tick);
    EXPECT_EQ(polls, expected);
    EXPECT_EQ(polls.size(), 20);
    EXPECT_EQ(window.scantipsTF()->text(), QStringLiteral("图片获取失败，请重新上传"));
    EXPECT_FALSE(window.scanCoverView()->isHidden());
    EXPECT_FALSE(window.uploadTimer().isActive());

    // The refresh button asks for a new code and clears the expired look.
    int newCodes = 0;
    QObject::connect(&window, &ScanCodeWindow::newCodeRequested, [&] { ++newCodes; });
    window.refreshBtn()->click();
    EXPECT_EQ(newCodes, 1);
    EXPECT_TRUE(window.scanCoverView()->isHidden());
    EXPECT_EQ(window.scantipsTF()->text(), QStringLiteral("60秒后，二维码将会过期"));
}

TEST(ScanCodeWindowTest, OnlyItsOwnKeysPictureEndsThePolling)
{
    ScanCodeWindow window;
    window.creatScanCode(QStringLiteral("MINE"));
    // News of other pictures also reaches the window: neither a thumbnail's key nor an empty one
    // may stop the timer.
    window.pictureArrived(QStringLiteral("1_0_thumbnail"));
    window.pictureArrived(QString());
    EXPECT_TRUE(window.uploadTimer().isActive());
    window.pictureArrived(QStringLiteral("MINE"));
    EXPECT_FALSE(window.uploadTimer().isActive());
    EXPECT_EQ(window.refreshCount(), 0);
}

TEST(ScanCodeWindowTest, TheCodeCarriesTheUploadPayload)
{
    // The upload address is percent-encoded because it travels as one value inside another
    // address's query; its colons and slashes appear as %3A and %2F. The path /info/upload/doc is
    // added to the base given here.
    const QString text = ScanCodeWindow::payload(QStringLiteral("http://phone.test/up?"),
                                                 QStringLiteral("KEY_1_1"),
                                                 1700000000123,
                                                 QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(text,
              QStringLiteral("http://phone.test/up?imageKey=KEY_1_1&createTime=1700000000123"
                             "&uploadurl=http%3A%2F%2F127.0.0.1%3A8080%2Finfo%2Fupload%2Fdoc"));
    const QImage code = ScanCodeWindow::codeImage(text);
    EXPECT_EQ(code.size(), QSize(220, 220));
    EXPECT_EQ(code.format(), QImage::Format_Grayscale8);
    // Decoding the drawn code proves that a scanner gets back exactly the text that went in, which
    // the size and format alone would not show.
    EXPECT_EQ(decodeQr(code), text);
    // A text too long for any code gives no picture.
    EXPECT_TRUE(ScanCodeWindow::codeImage(QString(8000, QLatin1Char('x'))).isNull());
}

// --- sources against the site stand-in -----------------------------------------------------------

// The picture is fitted into the unzoomed page and recorded in page units: at 200 % it is not
// twice the page.
TEST_F(DocViewPicturesTest, ALocalPictureReachesTheClassFittedToThePageAtAnyZoom)
{
    const uint32_t board = showWhiteboard();
    DocView &view = teacher().view;
    const QSizeF page = view.origiRect();
    ASSERT_FALSE(page.isEmpty());
    const QSizeF fitted = DocView::fitPicture({2000, 1000}, page);
    ASSERT_LE(fitted.width(), page.width());
    const QString path = writeFile(QStringLiteral("wide.png"), pictureBytes(2000, 1000, "PNG"));

    for (int zoomIndex : {3, 6}) { // 100 %, 200 %
        view.selectScale(zoomIndex, DocView::scaleArray().at(zoomIndex));
        // The count taken before sending lets the wait look for one more picture, as the second
        // round finds the first round's picture already on the page.
        const size_t before = studentPictures(board).size();
        chooseLocalFile(path);
        ASSERT_TRUE(waitFor([&] { return studentPictures(board).size() == before + 1; }))
            << "zoom " << zoomIndex;
        const auto [rect, url] = studentPictures(board).back();
        // Both rounds must give the same rectangle. One recorded in zoomed units would differ
        // between 100 % and 200 %.
        EXPECT_EQ(rect, QRectF(QPointF(0, 0), fitted)) << "zoom " << zoomIndex;
        EXPECT_TRUE(url.startsWith(site.baseUrl().toString() + "/info/download/doc?imageKey="));
    }
    EXPECT_DOUBLE_EQ(view.scale(), 2.0);
    ASSERT_EQ(client->forms.size(), 2);
    EXPECT_EQ(client->forms.first().value("fileName").toString(), QStringLiteral("wide.png"));
    EXPECT_EQ(client->forms.first().value("compressFlag").toString(), QStringLiteral("1"));
    EXPECT_EQ(site.pictureCount(), 2);
    EXPECT_FALSE(logsMention(path));
}

// The content decides whether a file is a picture, not its name.
TEST_F(DocViewPicturesTest, AFileWhoseContentIsNoPictureIsNotSent)
{
    const uint32_t board = showWhiteboard();
    chooseLocalFile(writeFile(QStringLiteral("photo.png"), "<html>not a picture</html>"));
    EXPECT_TRUE(client->forms.isEmpty());
    EXPECT_EQ(site.pictureCount(), 0);

    // A PNG named as a JPEG is a picture all the same. Its arrival also marks that the first
    // file was never sent: it is the one picture and the one form.
    chooseLocalFile(writeFile(QStringLiteral("photo.jpg"), pictureBytes(40, 30, "PNG")));
    ASSERT_TRUE(waitFor([&] { return studentPictures(board).size() == 1; }));
    // The picture is smaller than the page, so it keeps its own 40 x 30 size and sits at the
    // page's origin.
    EXPECT_EQ(studentPictures(board).front().first, QRectF(0, 0, 40, 30));
    ASSERT_EQ(client->forms.size(), 1);
    EXPECT_EQ(client->forms.front().value("fileName").toString(), QStringLiteral("photo.jpg"));
    EXPECT_EQ(site.pictureCount(), 1);
}

TEST_F(DocViewPicturesTest, AKeyWithoutAPictureYetPlacesNothing)
{
    const uint32_t board = showWhiteboard();
    teacher().view.downloadImage(QStringLiteral("/info/download/doc"), QStringLiteral("NONE_1_1"));
    // The client does not call the completion for a missing picture, so the end of the request is
    // the only thing to wait for.
    ASSERT_TRUE(waitFor([&] { return client->downloadsEnded == 1; }));
    // One more beat gives a wrongly placed picture the chance to reach the student before the
    // check that there is none.
    room.pump();
    EXPECT_EQ(client->downloads, 1);
    EXPECT_TRUE(studentPictures(board).empty());
    EXPECT_TRUE(pictureRoom.downloadKey.isEmpty());
}

// A class whose screen shows a synthetic desktop, cut through the document view's window.
class DocViewScreenCutTest : public DocViewPicturesTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it sets up the class and site that the cut needs.
        DocViewPicturesTest::SetUp();
        QImage desktop(800, 600, QImage::Format_RGB32);
        desktop.fill(Qt::darkGreen);
        source = std::make_shared<ScreenCaptureSynthetic>(desktop);
        ScreenCapture::setSource(source);
        documents = files.filePath(QStringLiteral("Documents"));
        QDir().mkpath(documents);
        // On Linux, Qt reads the Documents folder from this file, so cuts land in the test's
        // temporary folder. XDG_CONFIG_HOME must name a folder kept for tests, because the file is
        // overwritten here and removed in TearDown.
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    }
    void TearDown() override
    {
        ScreenCapture::setSource(nullptr);
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
        DocViewPicturesTest::TearDown();
    }

    // Opens the cut, selects 100 x 80 pixels and confirms; answers the cut's PNG file.
    QString cut()
    {
        DocView &view = teacher().view;
        view.uploadScreenCaptureImage();
        auto *window = qobject_cast<CaptureScreenWindow *>(view.captureWindow());
        EXPECT_TRUE(window);
        if (!window)
            return {};
        // Adds the cut's own window to the synthetic desktop, with its real number and place, as a
        // black layer of alpha 26 out of 255. The capture thus meets it as it would on a real
        // screen.
        CapturedWindow veil;
        veil.number = uint32_t(window->winId());
        veil.bounds = window->geometry();
        source->addWindow(veil, QColor(0, 0, 0, 26));
        CaptureScreenView *selection = window->captureView();
        // The drag from (10, 10) to (112, 94) spans 102 by 84, while the picture is expected to be
        // 100 by 80. Change these points only together with that expected size.
        QTest::mousePress(selection, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand so that the move carries the left button as held down, which marks it as
        // part of a drag. The button that caused the event is none, as for any mouse move.
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(112, 94),
                         selection->mapToGlobal(QPointF(112, 94)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(selection, &move);
        QTest::mouseRelease(selection, Qt::LeftButton, {}, QPoint(112, 94));
        const QString key = view.imageKey();
        selection->sureCrop();
        // The cut is stored under its key, so the path can be put together here and checked by the
        // tests whether or not the file still exists.
        return documents + QLatin1Char('/') + key + QStringLiteral(".png");
    }

    std::shared_ptr<ScreenCaptureSynthetic> source;
    QString documents;
};

TEST_F(DocViewScreenCutTest, AFailedUploadKeepsTheCutsFile)
{
    showWhiteboard();
    // Any picture form is larger than 16 bytes, so the site refuses the upload while the rest of
    // the path runs as usual.
    site.setMaximumFormBytes(16);
    const QString png = cut();
    ASSERT_TRUE(QFile::exists(png));
    // A refused picture never shows at the student, so the test waits for the upload's end
    // instead. The file is checked before and after it: only the second check tells what the
    // failure did.
    ASSERT_TRUE(waitFor([&] { return client->uploadsEnded == 1; }));
    ASSERT_EQ(client->forms.size(), 1);
    EXPECT_TRUE(QFile::exists(png));
    EXPECT_EQ(site.pictureCount(), 0);
    EXPECT_EQ(teacher().view.captureWindow(), nullptr);
}

TEST_F(DocViewScreenCutTest, ACutIsSentByItsFileNameAloneAndReachesTheClass)
{
    const uint32_t board = showWhiteboard();
    const QString png = cut();
    const QString key = teacher().view.imageKey();
    ASSERT_TRUE(waitFor([&] { return studentPictures(board).size() == 1; }));
    EXPECT_EQ(studentPictures(board).front().first, QRectF(0, 0, 100, 80));
    EXPECT_TRUE(studentPictures(board).front().second.endsWith("imageKey=" + key));
    ASSERT_EQ(client->forms.size(), 1);
    EXPECT_EQ(client->forms.first().value("fileName").toString(), key + QStringLiteral(".png"));
    // The counterpart of the failed upload: once the picture has reached the class, the local file
    // is gone.
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_EQ(teacher().view.captureWindow(), nullptr);
    // The log tells the size, never the key or the folder.
    EXPECT_TRUE(logsMention(QStringLiteral("capture pic info:size-")));
    EXPECT_FALSE(logsMention(key));
    EXPECT_FALSE(logsMention(documents));
}

TEST_F(DocViewScreenCutTest, ACancelledCutSendsNothing)
{
    showWhiteboard();
    teacher().view.uploadScreenCaptureImage();
    // A QPointer turns null when its object is deleted, which lets the test see the deletion
    // without touching a dead window.
    QPointer<CaptureScreenWindow> window
        = qobject_cast<CaptureScreenWindow *>(teacher().view.captureWindow());
    ASSERT_TRUE(window);
    window->cancelCropImage();
    EXPECT_EQ(teacher().view.captureWindow(), nullptr);
    // The window goes in a later pass of the event loop.
    EXPECT_TRUE(TestWait::until([&] { return window.isNull(); }));
    EXPECT_TRUE(client->forms.isEmpty());
}

// --- the phone ----------------------------------------------------------------------------------

TEST_F(DocViewPicturesTest, ANewCodeRunsASingleTimerWithANewKey)
{
    DocView &view = teacher().view;
    view.uploadScancodeimage();
    const QString first = view.scanImageKey();
    ScanCodeWindow *window = view.scanCodeWindow();
    ASSERT_TRUE(window);
    view.uploadScancodeimage();
    EXPECT_NE(view.scanImageKey(), first);
    EXPECT_EQ(window->imageKey(), view.scanImageKey());
    // A second request reuses the open window and gives it the new key, so the pointer taken above
    // remains valid.
    EXPECT_EQ(view.scanCodeWindow(), window);
    EXPECT_EQ(window->refreshCount(), 0);
    EXPECT_TRUE(window->uploadTimer().isActive());
    // The timer's first tick counts one, not one for each code made.
    ASSERT_TRUE(TestWait::until([&] { return window->refreshCount() > 0; }));
    EXPECT_EQ(window->refreshCount(), 1);
}

// Polls that overlap a slow fetch start no second fetch of the key, so one phone picture is
// placed once; after it arrives the polling has ended.
TEST_F(DocViewPicturesTest, APhonePictureIsFetchedOnceAtATimeAndPlacedOnce)
{
    const uint32_t board = showWhiteboard();
    DocView &view = teacher().view;
    // Holding a completion here plays a fetch that is still running. The view regards the key as
    // busy meanwhile, so the test decides when the fetch ends.
    std::vector<DocView::Completion> pending;
    int requests = 0;
    view.setRequest([&](const QString &, const QVariantMap &, DocView::Completion done) {
        ++requests;
        pending.push_back(std::move(done));
    });
    view.uploadScancodeimage();
    ScanCodeWindow *window = view.scanCodeWindow();
    // Nine ticks give polls at 3, 6 and 9. The first starts the fetch, and the other two find it
    // unfinished.
    for (int tick = 0; tick < 9; ++tick)
        window->refleshDownloadSattus();
    EXPECT_EQ(requests, 1) << "ticks 6 and 9 overlap the fetch of tick 3";

    const QString file = writeFile(QStringLiteral("phone.jpg"), pictureBytes(64, 48, "JPEG"));
    pending.front()(true, {{"location", QUrl::fromLocalFile(file)}});
    pending.clear(); // the fetch ends and lets go of its completion
    // The picture is moved into place off the main thread, then placed.
    EXPECT_TRUE(waitFor([&] { return !studentPictures(board).empty(); }));
    EXPECT_FALSE(window->uploadTimer().isActive());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(pictureRoom.downloadKey, view.scanImageKey());
    ASSERT_EQ(studentPictures(board).size(), 1u);
    EXPECT_EQ(studentPictures(board).front().first, QRectF(0, 0, 64, 48));

    // A fetch that ended frees its key for the next one.
    view.downloadImage(QStringLiteral("/info/download/doc"), view.scanImageKey());
    EXPECT_EQ(requests, 2);
}

// A phone scans the code, posts its photo under the code's key, and the class sees it.
TEST_F(DocViewPicturesTest, APhonePictureShowsAtTheStudent)
{
    const uint32_t board = showWhiteboard();
    DocView &view = teacher().view;
    view.uploadScancodeimage();
    ScanCodeWindow *window = view.scanCodeWindow();
    ASSERT_TRUE(window && window->isVisible());

    // Reads the code from the picture the window really shows, so the test learns the key and
    // address the way a phone would.
    const QString text = decodeQr(window->scanImage()->pixmap().toImage());
    ASSERT_TRUE(text.startsWith(QStringLiteral("http://phone.test/upload?"))) << text.toStdString();
    const QUrlQuery query(QUrl(text).query());
    const QString key = query.queryItemValue("imageKey");
    EXPECT_EQ(key, view.scanImageKey());
    // Full decoding turns %3A and %2F back into a colon and slashes; without it the text would not
    // be a usable address.
    const QUrl uploadUrl(query.queryItemValue("uploadurl", QUrl::FullyDecoded));
    EXPECT_EQ(uploadUrl, QUrl(site.baseUrl().toString() + "/info/upload/doc"));

    // Before the phone posts, the polls find nothing.
    for (int tick = 0; tick < 3; ++tick)
        window->refleshDownloadSattus();
    ASSERT_TRUE(waitFor([&] { return client->downloadsEnded == 1; }));
    // A poll that finds no picture must leave the timer running, or the photo posted later would
    // never be fetched.
    EXPECT_TRUE(window->uploadTimer().isActive());

    // The phone has its own network manager and does not go through the teacher's client, so its
    // upload is not among the recorded forms.
    QNetworkAccessManager phone;
    int status = 0;
    postForm(phone,
             uploadUrl,
             {{"fileName", "IMG_0001.jpg"},
              {"imageKey", key},
              {"imageData", pictureBytes(120, 90, "JPEG", Qt::blue)}},
             [&](int answer, const QByteArray &) { status = answer; });
    ASSERT_TRUE(TestWait::until([&] { return status != 0; }));
    ASSERT_EQ(status, 200);

    // The window's own timer may have ticked during the waits, so the count need not be 3 here.
    // Three ticks in a row include a multiple of three from any start: 4, 5, 6 or 5, 6, 7.
    for (int tick = 0; tick < 3; ++tick)
        window->refleshDownloadSattus();
    ASSERT_TRUE(waitFor([&] { return studentPictures(board).size() == 1; }));
    EXPECT_FALSE(window->uploadTimer().isActive());
    EXPECT_FALSE(window->isVisible());
    const auto [rect, url] = studentPictures(board).front();
    EXPECT_EQ(rect, QRectF(0, 0, 120, 90));
    EXPECT_EQ(url, site.baseUrl().toString() + "/info/download/doc?imageKey=" + key);

    // The student's view has the picture's image to draw.
    const QImage image = PictureCache::readImage(PictureCache::existingFileForAddress(url));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(120, 90));
    EXPECT_FALSE(logsMention(key));
}

// The teacher uploads a PDF: the class service publishes its page thumbnails on the site's
// picture server, then announces the document's flag, and the open page list, which showed
// placeholders, shows each page's picture.
TEST_F(DocViewPicturesTest, AnUploadedDocumentsPageListShowsItsPagesPictures)
{
    site.publishSiteSettings();
    // The views of this process share one thumbnail folder: only the teacher's view fetches.
    student().view.setRequest({});
    DocView &view = teacher().view;
    RoomManager &library = *teacher().facade;
    ASSERT_TRUE(library.RoomSetPresentor(TeacherId));
    ASSERT_TRUE(library.DocRemoteOpen(
        QStringLiteral(ORV_DOC_TEST_DATA "/two-pages.pdf"), QStringLiteral("two-pages.pdf"), 0));
    // Until the event loop runs the site answers no upload: the list is filled first.
    ASSERT_TRUE(room.pumpUntil(
        [&] { return !view.documents().isEmpty() && view.documents().first()->doc(); }));
    const NoteInfoPtr entry = view.documents().first();
    const uint32_t pdf = entry->docid();
    ASSERT_TRUE(library.DocPublish(pdf, true));
    // The student must know the document before the teacher turns to its page for the whole class.
    ASSERT_TRUE(room.pumpUntil([&] { return student().view.strip()->queryNoteByDoc(pdf, false); }));
    view.selectPageSyncToAnother(pdf, 0);
    ASSERT_TRUE(room.pumpUntil([&] { return view.document() && view.document()->docid() == pdf; }));
    view.displayThumbnails();
    ASSERT_TRUE(view.isThumbnails());
    QTableWidget *list = view.docTableView();
    ASSERT_EQ(list->rowCount(), 2);
    // Finds the label anew on every call, so the test keeps no pointer to a cell that the list
    // might replace. A row without a cell gives null.
    const auto imageOf = [&](int row) {
        QWidget *cell = list->cellWidget(row, 0);
        return cell ? cell->findChild<QLabel *>(QStringLiteral("imageView")) : nullptr;
    };
    ASSERT_TRUE(imageOf(0));
    // The placeholder follows the page's orientation: the first page gets the upright one (竖向),
    // the second the one for landscape (横向).
    EXPECT_EQ(imageOf(0)->property("imageName").toString(), QStringLiteral("文档-竖向-重新传"));
    EXPECT_EQ(imageOf(1)->property("imageName").toString(), QStringLiteral("文档-横向-默认备份"));

    // The file name depends on the document's flag, which is empty until the upload is announced.
    // It is therefore worked out on each call, not once in advance.
    const auto cachedFile = [&](int row) {
        return DocView::thumbnailFile(
            DocViewRules::thumbnailKey(pdf, row, view.document()->flag()));
    };
    ASSERT_TRUE(waitFor([&] {
        for (int row = 0; row < 2; ++row) {
            const QLabel *image = imageOf(row);
            // The flag is tested first, so no file name is built from an empty flag. One row still
            // showing its placeholder keeps the wait going.
            if (view.document()->flag().isEmpty() || !image
                || image->property("imageName").toString() != cachedFile(row))
                return false;
        }
        return true;
    }));
    EXPECT_EQ(site.pictureCount(), 2);
    // The rows show the pages: the blue rectangle from the bottom left, white at the top right.
    for (int row = 0; row < 2; ++row) {
        const QImage shown = imageOf(row)->grab().toImage();
        // The points are relative to the label's size: for a label of 160 x 80 this one is (20,
        // 70), inside the bottom left rectangle. The white point lies three pixels in from the
        // right edge.
        const QColor corner = shown.pixelColor(shown.width() / 8, shown.height() * 7 / 8);
        EXPECT_GT(corner.blue(), 150) << row;
        EXPECT_LT(corner.red(), 100) << row;
        EXPECT_GT(shown.pixelColor(shown.width() - 3, 3).red(), 240) << row;
        // The thumbnail folder is shared within the process; a file left there could spare a later
        // test its download.
        QFile::remove(cachedFile(row));
    }
}

// A page thumbnail of the largest size taken is moved into place off the main thread: the
// download's handler returns before the copy is done, and the copy completes although the HTTP
// client removes its file as soon as the handler returns.
TEST_F(DocViewPicturesTest, ALargeDownloadIsMovedIntoPlaceOffTheMainThread)
{
    DocView &view = teacher().view;
    QByteArray bytes(int(DocView::PictureCap), '\0');
    // These three bytes are how a JPEG file begins. The zeros after them need not form an image,
    // since the test follows only the file's move and its size.
    bytes[0] = char(0xFF);
    bytes[1] = char(0xD8);
    bytes[2] = char(0xFF);
    const QString download = writeFile(QStringLiteral("download.tmp"), bytes);
    const QString key = DocViewRules::thumbnailKey(9, 0, QStringLiteral("flag"));
    const QString target = DocView::thumbnailFile(key);
    ASSERT_FALSE(target.isEmpty());
    // A file left by an earlier run would look like a finished copy and spoil the check made when
    // the handler returns.
    QFile::remove(target);

    qint64 handlerMs = -1;
    // Starts as true so that the test fails, not passes, if the request function is never called.
    bool existedOnReturn = true;
    view.setRequest([&](const QString &, const QVariantMap &, DocView::Completion done) {
        QElapsedTimer handler;
        handler.start();
        done(true, {{"location", QUrl::fromLocalFile(download)}});
        handlerMs = handler.elapsed();
        existedOnReturn = QFileInfo::exists(target);
        QFile::remove(download);
    });
    // The request function runs within this call, so the values it sets can be read right after
    // it. The time is only printed, as it depends on the machine; the check is that the target did
    // not exist yet.
    view.downloadThumbnailImage(QStringLiteral("/info/download/doc"), key);
    std::printf("handler of a %lld-byte download: %lld ms\n",
                static_cast<long long>(bytes.size()),
                static_cast<long long>(handlerMs));
    EXPECT_FALSE(existedOnReturn);
    // A missing file has size 0, so the wait ends only when the copy is complete. A new QFileInfo
    // each time avoids reading a remembered size.
    EXPECT_TRUE(TestWait::until([&] { return QFileInfo(target).size() == bytes.size(); }));
    QFile::remove(target);
}
