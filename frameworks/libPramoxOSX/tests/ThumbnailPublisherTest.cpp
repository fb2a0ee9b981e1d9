#include "frameworks/libPramoxOSX/include/IDocEvent.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/DocumentConverter.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libPramoxOSX/src/ThumbnailPublisher.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "frameworks/libPramoxOSX/tests/PictureServerDouble.h"
#include "frameworks/libPramoxOSX/tests/TestDataFile.h"
#include "testsupport/TestWait.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRegularExpression>

#include <mutex>
#include <thread>

using namespace pramox;

namespace {

// The document events a member hears, one line each; an extra information line says how many
// thumbnails the picture server had answered when it arrived.
class ThumbnailDocLines : public IDocEvent
{
public:
    explicit ThumbnailDocLines(const PictureServerDouble &server)
        : m_server(server)
    {}

    std::vector<std::string> lines;
    std::vector<std::string> extInfos;
    uint32_t opened = 0;

    void OnDocJoinConfirm(bool) override {}
    void OnDocOpened(RtDocument *doc) override
    {
        opened = doc->m_docId;
        lines.push_back("opened " + std::to_string(doc->m_docId));
    }
    void OnDocClosed(uint32_t) override {}
    void OnDocGotoPage(uint32_t, uint32_t, int32_t) override {}
    void OnDocSavedOnServer(uint32_t, bool, bool) override {}
    void OnDocPublish(uint32_t, bool, bool, bool) override {}
    void OnDocPageReady(uint32_t docId, RtPage *page) override
    {
        lines.push_back("ready " + std::to_string(docId) + " " + std::to_string(page->m_pageId));
    }
    void OnDocReceiveAnno(uint32_t, uint32_t, RtAnnoBase *) override {}
    void OnDocRemoveAnno(uint32_t, uint32_t, int64_t) override {}
    void OnDocRename(uint32_t, const std::string &) override {}
    void OnPageChanged(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void OnDocPageStartRequest(uint32_t, uint32_t) override {}
    void OnDocUploadStatus(const std::string &, int32_t, int32_t) override {}
    void OnDocExtInfo(uint32_t docId, const std::string &extInfo) override
    {
        extInfos.push_back(extInfo);
        lines.push_back("ext " + std::to_string(docId) + " after "
                        + std::to_string(m_server.answered()));
    }

private:
    const PictureServerDouble &m_server;
};

// The flag an extra information names: {"flag":"<flag>"} in Base64; empty for another text.
std::string flagOf(const std::string &extInfo)
{
    static const QRegularExpression shape(QStringLiteral("^\\{\"flag\":\"([0-9a-f]{16})\"\\}$"));
    const QString json
        = QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromStdString(extInfo)));
    const auto match = shape.match(json);
    return match.hasMatch() ? match.captured(1).toStdString() : std::string();
}

std::string encodedPicture(QSize size, const char *format)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes.toStdString();
}

// A teacher and a student in a class whose picture server is the double.
class ThumbnailClassTest : public ClassroomTest
{
protected:
    void SetUp() override
    {
        ClassroomTest::SetUp();
        setSiteSetting("pic.server.address", server.address());
        teacher = &enter(1, "Teacher", "teacher");
        student = &enter(2, "Student", "student");
        teacher->client->SetDocEvent(&teacherDocs);
        student->client->SetDocEvent(&studentDocs);
        setLogSinkForTests([this](const std::string &line) {
            std::lock_guard lock(m_logMutex);
            m_log += line + "\n";
        });
    }
    void TearDown() override
    {
        setLogSinkForTests(nullptr);
        ClassroomTest::TearDown();
    }

    // Beats the class until the condition holds or the wait's deadline passes.
    template<typename Condition>
    bool beatUntil(Condition condition)
    {
        return TestWait::until([&] {
            pump();
            return condition();
        });
    }

    // Lets somebody in whose document events go to sink from the first one on.
    void enterWith(int64_t id, const std::string &name, const std::string &role, IDocEvent &sink)
    {
        auto p = std::make_unique<Participant>();
        p->client = std::make_unique<RoutineClient>(ClassService::embedded(), serialised);
        p->id = id;
        p->client->SetDocEvent(&sink);
        ASSERT_TRUE(p->client->Init(makeLaunchCode(ClassId, id, name, role)));
        p->client->HeartBeat();
        ASSERT_TRUE(p->client->Join());
        people.push_back(std::move(p));
        pump();
    }

    bool logged(const std::string &text)
    {
        std::lock_guard lock(m_logMutex);
        return m_log.find(text) != std::string::npos;
    }

    PictureServerDouble server;
    Participant *teacher = nullptr;
    Participant *student = nullptr;
    ThumbnailDocLines teacherDocs{server};
    ThumbnailDocLines studentDocs{server};

private:
    std::mutex m_logMutex;
    std::string m_log;
};

} // namespace

TEST_F(ThumbnailClassTest, ExtraInformationFollowsTheUploadedThumbnailsToEveryViewer)
{
    // The server keeps its answers back: the thumbnails are on their way.
    server.hold(true);
    ASSERT_TRUE((*teacher)->DocRemoteOpen(data("two-pages.pdf"), "two-pages.pdf", 0));
    ASSERT_TRUE(beatUntil([&] { return teacherDocs.opened != 0 && !server.uploads().empty(); }));
    const uint32_t pdf = teacherDocs.opened;
    const std::string id = std::to_string(pdf);
    ASSERT_TRUE((*teacher)->DocPublish(pdf, true));
    pump();
    pump();
    EXPECT_EQ(
        studentDocs.lines,
        (std::vector<std::string>{"opened " + id, "ready " + id + " 0", "ready " + id + " 1"}));
    EXPECT_TRUE(teacherDocs.extInfos.empty());
    EXPECT_TRUE(studentDocs.extInfos.empty());

    server.hold(false);
    ASSERT_TRUE(
        beatUntil([&] { return !teacherDocs.extInfos.empty() && !studentDocs.extInfos.empty(); }));
    // Announced once, after both thumbnails were taken.
    EXPECT_EQ(teacherDocs.lines.back(), "ext " + id + " after 2");
    EXPECT_EQ(studentDocs.lines.back(), "ext " + id + " after 2");
    EXPECT_EQ(teacherDocs.extInfos.size(), 1u);
    ASSERT_EQ(studentDocs.extInfos, teacherDocs.extInfos);
    const std::string flag = flagOf(teacherDocs.extInfos.front());
    ASSERT_FALSE(flag.empty()) << teacherDocs.extInfos.front();

    // Each page's thumbnail under "<document>_<page>_<flag>", as the upload form.
    const std::vector<PictureServerDouble::Upload> uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    for (uint32_t page = 0; page < 2; ++page) {
        EXPECT_EQ(uploads[page].path, "/info/upload/doc");
        EXPECT_EQ(uploads[page].imageKey, id + "_" + std::to_string(page) + "_" + flag);
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(QByteArray::fromStdString(uploads[page].picture), "JPEG"));
        EXPECT_EQ(std::max(picture.width(), picture.height()), ThumbnailPixels);
    }

    // A student who joins after the announcement gets the extra information after the document,
    // and nothing is uploaded again.
    ThumbnailDocLines lateDocs(server);
    enterWith(3, "Late", "student", lateDocs);
    EXPECT_EQ(lateDocs.lines,
              (std::vector<std::string>{"opened 1",
                                        "ready 1 0",
                                        "opened " + id,
                                        "ready " + id + " 0",
                                        "ready " + id + " 1",
                                        "ext " + id + " after 2"}));
    EXPECT_EQ(lateDocs.extInfos, teacherDocs.extInfos);
    EXPECT_EQ(server.uploads().size(), 2u);

    // New pages from a translation have no thumbnails: the extra information goes with the old.
    ASSERT_TRUE((*teacher)->DocTranslateBegin(pdf));
    ASSERT_TRUE((*teacher)->DocTranslataData(pdf, 0, 400, 300, 0, "", "", "", "", ""));
    ASSERT_TRUE((*teacher)->DocTranslateEnd(pdf, true));
    pump();
    ThumbnailDocLines afterDocs(server);
    enterWith(4, "After", "student", afterDocs);
    EXPECT_TRUE(afterDocs.extInfos.empty());
}

TEST_F(ThumbnailClassTest, ThumbnailsThatDoNotArriveAnnounceNothing)
{
    const struct
    {
        const char *what;
        std::string server;
        int status;
        const char *log;
    } cases[] = {
        {"the server refuses",
         server.address(),
         500,
         "did not reach the picture server: the server answered 500"},
        {"no picture server", "", 200, "no picture server"},
        {"a server elsewhere", "http://192.0.2.1:80", 200, "not an http address on this machine"},
    };
    for (const auto &c : cases) {
        setSiteSetting("pic.server.address", c.server);
        server.answerWith(c.status);
        teacherDocs.opened = 0;
        ASSERT_TRUE((*teacher)->DocRemoteOpen(data("picture.png"), "picture.png", 0)) << c.what;
        ASSERT_TRUE(beatUntil([&] { return teacherDocs.opened != 0 && logged(c.log); })) << c.what;
        pump();
        EXPECT_TRUE(teacherDocs.extInfos.empty()) << c.what;
    }
    EXPECT_EQ(server.uploads().size(), 1u);
}

TEST_F(ThumbnailClassTest, ThumbnailsThatAreNoSmallJpegPicturesAreDroppedAndTheirPagesKept)
{
    // A teacher-side client of its own making sends thumbnails the converter never would.
    auto queue = std::make_shared<EventQueue>();
    auto link = ClassService::embedded().openLink(queue);
    ASSERT_TRUE(replyOk(link->call(msg::Join{
        .classId = ClassId, .userId = 9, .role = UserRole::Assistant, .name = "Forger"})));
    const std::vector<std::string> thumbnails = {
        encodedPicture({ThumbnailPixels, 100}, "JPEG"),
        encodedPicture({100, 80}, "PNG"),
        encodedPicture({ThumbnailPixels * 2, 100}, "JPEG"),
        "\xFF\xD8\xFF garbage",
        encodedPicture({60, 80}, "JPEG"),
    };
    const Message begin = link->call(msg::DocUploadBegin{
        .name = "forged.pdf", .type = PdfType, .pages = uint32_t(thumbnails.size())});
    const auto doc = static_cast<uint32_t>(begin.as<msg::Reply>().result);
    ASSERT_GT(doc, 0u);
    for (uint32_t page = 0; page < thumbnails.size(); ++page)
        ASSERT_TRUE(replyOk(link->call(msg::DocUploadPage{.docId = doc,
                                                          .pageId = page,
                                                          .width = 100,
                                                          .height = 100,
                                                          .xml = pageXml(page, 100, 100, 1, false),
                                                          .swf = blankSwfPage(100, 100),
                                                          .thumbnail = thumbnails[page]})));
    ASSERT_TRUE(link->call(msg::DocUploadEnd{.docId = doc}).as<msg::DocOpenAnswer>().ok);

    ASSERT_TRUE(beatUntil([&] { return !teacherDocs.extInfos.empty(); }));
    const std::string flag = flagOf(teacherDocs.extInfos.front());
    const std::vector<PictureServerDouble::Upload> uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].imageKey, std::to_string(doc) + "_0_" + flag);
    EXPECT_EQ(uploads[0].picture, thumbnails[0]);
    EXPECT_EQ(uploads[1].imageKey, std::to_string(doc) + "_4_" + flag);
    EXPECT_TRUE(logged("the thumbnail of page 1 of document " + std::to_string(doc) + " dropped"));
    ASSERT_TRUE((*teacher)->GetDocById(doc));
    EXPECT_EQ((*teacher)->GetDocById(doc)->m_pages.size(), thumbnails.size());
}

TEST(ThumbnailUploadTest, PostsTheFormToAnHttpAddressOnThisMachineOnly)
{
    PictureServerDouble server;
    Waker stop;
    const std::string picture = encodedPicture({40, 30}, "JPEG");
    const auto deadline
        = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(30); };
    const struct
    {
        std::string address;
        bool ok;
        const char *why;
    } cases[] = {
        {server.address(), true, ""},
        {server.address() + "/", true, ""},
        {"https" + server.address().substr(4), false, "not an http address on this machine"},
        {"http://192.0.2.1:80", false, "not an http address on this machine"},
        {"http://127.0.0.1:80/a b", false, "not an http address on this machine"},
    };
    for (const auto &c : cases) {
        std::string why;
        EXPECT_EQ(uploadPicture(c.address, "1_0_abc", picture, deadline(), stop, why), c.ok)
            << c.address;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.address << ": " << why;
    }
    ASSERT_EQ(server.uploads().size(), 2u);
    EXPECT_EQ(server.uploads()[1].imageKey, "1_0_abc");
    EXPECT_EQ(server.uploads()[1].picture, picture);

    // An upload whose answer does not come is broken off when the publisher goes.
    server.hold(true);
    bool ok = true;
    std::thread upload([&] {
        std::string why;
        ok = uploadPicture(server.address(), "1_1_abc", picture, deadline(), stop, why);
    });
    EXPECT_TRUE(TestWait::until([&] { return server.uploads().size() == 3; }));
    stop.wake();
    upload.join();
    EXPECT_FALSE(ok);
    server.hold(false);
}
