/*
 * Drives the document management window against a small class of a teacher, an assistant and a
 * student, and checks what it shows, asks and sends. The fixture gives each window two fakes: a
 * host that holds the document list and records questions, and a file chooser that answers at once
 * with the paths in chosen. A test fills chosen or the list, presses a button or calls uploadFile,
 * answers the question if one came, then pumps the class so that queued calls and library events
 * arrive. Results are read from the row widgets, the entries' statuses and the event lines kept
 * for each member.
 */
#include "documents/DocManageHost.h"
#include "documents/DocManageWindow.h"
#include "documents/TranscodingModeWindow.h"
#include "documents/tests/DocClassFixture.h"
#include "documents/tests/DocQuestions.h"
#include "testsupport/TestWait.h"

#include <QAbstractAnimation>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The document area's list, shared with the window, and the room's windows as questions the
// test answers.
class FakeArea : public AnsweringDialogs<DocManageHost>
{
public:
    // The entries are shared pointers, so a status the window changes on an entry of this list is
    // seen here without asking for the list again.
    QList<NoteInfoPtr> documents;
    QList<NoteInfoPtr> documentArray() const override { return documents; }
};

// A library document record owned by the test.
struct LocalDoc
{
    RtDocument doc;
    explicit LocalDoc(uint32_t id, bool published = false, bool saved = false)
    {
        doc.m_docId = id;
        doc.m_type = 7;
        doc.m_published = published;
        doc.m_saved = saved;
    }
};

// Makes a list entry. Without a document it stands for an upload that has no library record yet,
// which the window treats differently: its page cell shows a dash, and a delete question carries
// document id 0.
NoteInfoPtr entry(const QString &name, int32_t status, RtDocument *doc = nullptr)
{
    auto note = std::make_shared<NoteInfo>(doc);
    note->setName(name);
    note->setStatus(status);
    return note;
}

// Finds a named widget in a row's cell; the whole row is one widget in column 0. The answer is
// null when the row has no widget or the name or type does not match. The tests look widgets up
// again after a refill instead of keeping the pointers.
template<typename T>
T *cellChild(DocManageWindow &window, int row, const char *name)
{
    QWidget *cell = window.docTableview()->cellWidget(row, 0);
    return cell ? cell->findChild<T *>(name) : nullptr;
}

// Makes a file of any length cheaply, so that the size limit can be tried with gigabytes. The file
// is closed when the function returns, and the length is in place by then.
QString sparseFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size)); // a hole: no bytes are written
    return path;
}

class DocManageWindowTest : public DocClassTest
{
protected:
    void SetUp() override
    {
        DocClassTest::SetUp();
        window = makeWindow(*teacher);
    }
    void TearDown() override
    {
        // The window was built on the teacher's facade, so it goes before the base class takes the
        // class members down.
        window.reset();
        DocClassTest::TearDown();
    }
    // Builds a window for one member with the fakes in place. The chooser calls done before it
    // returns, so a test can check the outcome of the choice right after uploadFile.
    std::unique_ptr<DocManageWindow> makeWindow(DocMember &member)
    {
        auto w = std::make_unique<DocManageWindow>(nullptr, member.facade.get());
        w->setHost(&area);
        // The chooser reads chosen at the moment it opens, so a test sets chosen before calling
        // uploadFile. The counter and the offered types are shared by the windows made here.
        w->setFileChooser([this](QWidget *,
                                 const QString &,
                                 const QStringList &types,
                                 std::function<void(const QStringList &)> done) {
            ++chooserOpened;
            offeredTypes = types;
            done(chosen);
        });
        return w;
    }
    // The type of the upload tips the window asked for and the user has not answered, or empty.
    QString tipShown(DocManageWindow &w) const
    {
        // Newest first: the latest upload tip of this window decides, and once it is answered the
        // result is empty even if an older one is still open. Type 0 keeps the delete questions,
        // which have other types, out of the search.
        for (auto q = area.asked.rbegin(); q != area.asked.rend(); ++q) {
            if (q->over.data() == &w && q->tipType == 0)
                return q->done ? q->name : QString();
        }
        return {};
    }

    // Declared before window and therefore destroyed after it, since the window is given a pointer
    // to this host.
    FakeArea area;
    QStringList chosen;
    QStringList offeredTypes;
    int chooserOpened = 0;
    std::unique_ptr<DocManageWindow> window;
    QTemporaryDir dir;
};

} // namespace

// Made by the tab bar of the room window and shown at once by its title strip, the window opens
// over the middle of the room window, not at the screen's corner over the room's title strip.
TEST_F(DocManageWindowTest, TheWindowOpensOverTheMiddleOfTheRoom)
{
    QWidget room;
    room.setGeometry(40, 30, 720, 540);
    auto *tabBar = new QWidget(&room);
    room.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
    // Declared after room and so destroyed before it; a Qt child on the stack that outlived its
    // parent would be deleted twice.
    DocManageWindow manager(tabBar, teacher->facade.get());
    ASSERT_TRUE(manager.isVisible());
    // The distance is the horizontal and vertical offsets added together; 4 leaves room for
    // centres rounded to whole pixels.
    EXPECT_LE((manager.frameGeometry().center() - room.frameGeometry().center()).manhattanLength(),
              4);
}

TEST_F(DocManageWindowTest, FilesUpTo50MiBAreTakenOneByteMoreIsRefused)
{
    const struct
    {
        qint64 size;
        bool refused;
    } cases[] = {{0, false}, {50LL << 20, false}, {(50LL << 20) + 1, true}, {1LL << 32, true}};
    // 50LL << 20 is 52428800 bytes, the largest size taken. 1LL << 32 has only zeros in its low 32
    // bits, so a size cut down to 32 bits would pass as an empty file and fail this case.
    for (const auto &c : cases) {
        // A new window for each size, so that neither the tip nor the transcoding choice of the
        // case before is still there to be read.
        auto w = makeWindow(*teacher);
        chosen = {sparseFile(dir, QString("f%1.pdf").arg(c.size), c.size)};
        w->uploadFile();
        EXPECT_EQ(tipShown(*w), c.refused ? "docSize" : "") << c.size;
        if (c.refused) {
            EXPECT_EQ(area.last().tips, QStringLiteral("文档大小不能超过50M"));
        }
        // The files are PDFs, so an accepted one opens the transcoding choice and a refused one
        // does not. In both cases nothing is being uploaded yet, because sending waits for the
        // confirmation.
        EXPECT_EQ(w->transcodingModeWindow() != nullptr, !c.refused) << c.size;
        EXPECT_FALSE(w->isUpload()) << c.size;
    }
    // These are the types handed to the chooser as a filter. The fake chooser does not apply it,
    // which lets other tests choose a PNG.
    EXPECT_EQ(offeredTypes, (QStringList{"docx", "doc", "pdf", "ppt", "pptx"}));
    // The size is in MiB: 52428800 / 1048576 = 50. A missing file counts as 0, so the size check
    // does not stop it and the upload itself has to report the failure.
    EXPECT_DOUBLE_EQ(DocManageWindow::fileSizeAtPath(dir.filePath("f52428800.pdf")), 50.0);
    EXPECT_DOUBLE_EQ(DocManageWindow::fileSizeAtPath(dir.filePath("missing.pdf")), 0.0);
}

TEST_F(DocManageWindowTest, TheUploadButtonWorksBelowTenDocuments)
{
    const struct
    {
        int count;
        bool opens;
        const char *title;
        const char *background;
    } cases[] = {{0, true, "#ffffff", "#2f9aff"},
                 {9, true, "#ffffff", "#2f9aff"},
                 {10, false, "#787b80", "#474b59"},
                 {11, false, "#787b80", "#474b59"}};
    // One window goes through the counts in turn, so the step from 9 to 10 also shows that a
    // refill turns the button from its working look to its blocked one.
    for (const auto &c : cases) {
        QList<NoteInfoPtr> list;
        for (int i = 0; i < c.count; ++i)
            list << entry(QString("d%1.ppt").arg(i), 3);
        window->getDocumentListData(list);
        chooserOpened = 0;
        // An empty choice acts like a cancelled chooser: the opening is counted, but no upload
        // starts that could affect the next case.
        chosen = {};
        window->uploadBtn()->click();
        EXPECT_EQ(chooserOpened, c.opens ? 1 : 0) << c.count;
        EXPECT_EQ(window->uploadBtn()->property("titleColor").value<QColor>().name(), c.title);
        EXPECT_EQ(window->uploadBtn()->property("backgroundColor").value<QColor>().name(),
                  c.background);
        // The window is never shown here, so isVisible would be false for every child. isVisibleTo
        // asks whether the widget would show if the window did.
        EXPECT_EQ(window->defaultImage()->isVisibleTo(window.get()), c.count == 0) << c.count;
        EXPECT_EQ(window->defaultTipsTF()->isVisibleTo(window.get()), c.count == 0) << c.count;
        EXPECT_EQ(window->docTableview()->rowCount(), c.count);
    }
}

TEST_F(DocManageWindowTest, OnlyWordAndPdfExtensionsAskForTheTranscodingMode)
{
    const struct
    {
        const char *name;
        bool asks;
    } cases[] = {{"a.pdf", true},
                 {"a.PDF", true},
                 {"a.doc", true},
                 {"a.docx", true},
                 {"a.Pdf", false},
                 {"a.pDF", false},
                 {"a.DOCX", false},
                 {"a.pptx", false},
                 {"a.ppt", false},
                 {"pdf", false},
                 {"a.pdf.ppt", false}};
    // The comparison depends on case, and not evenly: pdf and PDF both ask, but Pdf does not, and
    // neither does DOCX. Only the last extension counts, so a.pdf.ppt is a ppt, and a bare pdf
    // without a dot has no extension.
    for (const auto &c : cases)
        EXPECT_EQ(DocManageWindow::needsTranscodingChoice(c.name), c.asks) << c.name;

    // Through the window: "Pdf" goes up at once, "PDF" waits for the choice.
    const QString mixed = dir.filePath("lesson.Pdf");
    const QString upper = dir.filePath("lesson.PDF");
    ASSERT_TRUE(QFile::copy(data("two-pages.pdf"), mixed));
    ASSERT_TRUE(QFile::copy(data("two-pages.pdf"), upper));
    chosen = {upper};
    window->uploadFile();
    ASSERT_TRUE(window->transcodingModeWindow());
    // The choice window carries the path and the name until it is confirmed, since the upload is
    // sent from there.
    EXPECT_EQ(window->transcodingModeWindow()->fileURLPath(), upper);
    EXPECT_EQ(window->transcodingModeWindow()->localFileName(), "lesson.PDF");
    EXPECT_FALSE(window->isUpload());
    // Pumping gives an upload sent too early the chance to show itself; without it the empty list
    // below would prove little.
    pump();
    EXPECT_TRUE(teacher->docs.uploads.empty());

    chosen = {mixed};
    // The chooser opens again although a choice is pending, because only an upload already sent
    // makes the window ask first.
    window->uploadFile();
    EXPECT_TRUE(window->isUpload());
    finishUpload(*teacher);
    ASSERT_FALSE(teacher->docs.uploads.empty());
    // The first status names the Pdf file, so the PDF file still waiting for its choice was not
    // sent before it.
    EXPECT_EQ(teacher->docs.uploads.front().first, mixed.toStdString());
}

TEST_F(DocManageWindowTest, TheTranscodingMarksChooseTheMode)
{
    // Ten empty bytes are enough, as this choice is never confirmed and the content is never read.
    chosen = {sparseFile(dir, "a.docx", 10)};
    window->uploadFile();
    TranscodingModeWindow *mode = window->transcodingModeWindow();
    ASSERT_TRUE(mode);
    const struct
    {
        std::vector<QPushButton *> clicks;
        int32_t type;
        const char *vector;
        const char *photo;
    } cases[] = {
        {{}, 0, "单选4", "单选1"},
        {{mode->photoBtn()}, 1, "单选1", "单选4"},
        {{mode->photoBtn(), mode->vectorBtn()}, 0, "单选4", "单选1"},
    };
    for (const auto &c : cases) {
        // Every case uses the same window, so it is put back to vector mode first. The first case
        // clicks nothing and checks that starting look.
        mode->selectVectorType();
        for (QPushButton *button : c.clicks)
            button->click();
        EXPECT_EQ(mode->type(), c.type);
        // The chosen mark carries 单选4 and the other one 单选1, so each case checks that the two swap
        // together with the type.
        EXPECT_EQ(mode->vectorBtn()->property("picture").toString(), c.vector);
        EXPECT_EQ(mode->photoBtn()->property("picture").toString(), c.photo);
    }
    // A second Word or PDF file gets a fresh choice at vector mode; the first one closes.
    mode->selectPhotoType();
    // Becomes null if the window is deleted, which makes the check below valid whether the window
    // was deleted or only closed.
    QPointer<TranscodingModeWindow> first = mode;
    chosen = {sparseFile(dir, "b.pdf", 10)};
    window->uploadFile();
    // A deleteLater takes effect only when its event is delivered, and no event loop runs here to
    // do that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!first || !first->isVisible());
    ASSERT_TRUE(window->transcodingModeWindow());
    // The first choice was left at picture mode, so a window used again without a reset would show
    // 1 here.
    EXPECT_EQ(window->transcodingModeWindow()->type(), 0);
    EXPECT_EQ(window->transcodingModeWindow()->localFileName(), "b.pdf");
}

TEST_F(DocManageWindowTest, ANewUploadTurnsOlderUnfinishedEntriesIntoFailures)
{
    LocalDoc doc(3);
    // One entry for each status from 0 to 5, then two in status 1 that differ: g.pdf has a library
    // document behind it, and same.pdf is the name one case asks to keep.
    area.documents = {entry("a.ppt", 0),
                      entry("b.ppt", 1),
                      entry("c.ppt", 2),
                      entry("d.ppt", 3),
                      entry("e.ppt", 4),
                      entry("f.ppt", 5),
                      entry("g.pdf", 1, &doc.doc),
                      entry("same.pdf", 1)};
    const struct
    {
        const char *keep;
        QList<int32_t> statuses;
    } cases[] = {
        {"", {4, 5, 5, 3, 4, 5, 1, 5}},
        {"same.pdf", {4, 5, 5, 3, 4, 5, 1, 1}},
    };
    // Status 0 becomes 4, and 1 and 2 become 5; 3, 4 and 5 are final and stay. The entry with a
    // document keeps its 1 in both cases. The last entry goes from 1 to 5 with an empty name to
    // keep, and stays 1 when its own name is given.
    for (const auto &c : cases) {
        // Marking changes the shared entries themselves, so the statuses are put back before each
        // case.
        const QList<int32_t> start = {0, 1, 2, 3, 4, 5, 1, 1};
        for (int i = 0; i < start.size(); ++i)
            area.documents[i]->setStatus(start[i]);
        window->markUnfinishedEntries(c.keep);
        QList<int32_t> statuses;
        for (const NoteInfoPtr &note : area.documents)
            statuses << note->status();
        EXPECT_EQ(statuses, c.statuses) << c.keep;
        // Marking also makes the window take over the host's list, which it was never given here,
        // and build its rows from it. Row 1 was status 1 and now reads as a failed transcoding.
        EXPECT_EQ(window->docListArray(), area.documents);
        EXPECT_EQ(cellChild<QLabel>(*window, 1, "statusTF")->text(), QStringLiteral("转码失败"));
    }

    // Through the transcoding choice: the entry of the same name stays.
    area.documents[7]->setStatus(1);
    area.documents[0]->setStatus(0);
    const QString path = dir.filePath("same.pdf");
    ASSERT_TRUE(QFile::copy(data("two-pages.pdf"), path));
    chosen = {path};
    window->uploadFile();
    ASSERT_TRUE(window->transcodingModeWindow());
    // Confirming marks the older entries before the new upload reports anything. Entry 0 fails,
    // while entry 7 has the name of the file being sent and is left alone.
    window->transcodingModeWindow()->configureBtn()->click();
    EXPECT_EQ(area.documents[0]->status(), 4);
    EXPECT_EQ(area.documents[7]->status(), 1);
    EXPECT_TRUE(window->isUpload());
    // Waits for the final status so that the upload does not run on into the teardown.
    finishUpload(*teacher);
}

// Statuses 0 and 1 share a text, and a finished entry has no icon. A status the window does not
// know, here 9, gets an empty text with the failure picture.
TEST_F(DocManageWindowTest, StatusCellsShowTextIconAndItsPlace)
{
    const struct
    {
        int32_t status;
        const char *text;
        const char *picture; // empty: hidden
        bool turning;
    } cases[] = {
        {0, "上传中", "加载", true},
        {1, "上传中", "加载", true},
        {2, "转码中", "加载", true},
        {3, "转码完成", "", false},
        {4, "上传失败", "上传失败", false},
        {5, "转码失败", "上传失败", false},
        {9, "", "上传失败", false},
    };
    QList<NoteInfoPtr> list;
    for (const auto &c : cases)
        list << entry(QString("s%1.ppt").arg(c.status), c.status);
    window->getDocumentListData(list);
    // The list was built from cases in the same order, so the row number is also the case number.
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const auto &c = cases[row];
        auto *icon = cellChild<QLabel>(*window, row, "statusIcon");
        auto *text = cellChild<QLabel>(*window, row, "statusTF");
        ASSERT_TRUE(icon && text);
        EXPECT_EQ(text->text(), QString::fromUtf8(c.text)) << c.status;
        EXPECT_EQ(icon->isVisibleTo(window.get()), *c.picture != 0) << c.status;
        if (*c.picture) {
            EXPECT_EQ(icon->property("picture").toString(), QString::fromUtf8(c.picture));
        }
        // QRect::right() is the last column inside the icon, so the text starts one further: an
        // icon at 10 that is 16 wide ends at 25 and the text begins at 26. With the icon hidden,
        // the text moves into its place.
        EXPECT_EQ(text->x(), *c.picture ? icon->geometry().right() + 1 : icon->x()) << c.status;
        EXPECT_EQ(cellChild<QLabel>(*window, row, "pageTF")->text(), "-");
    }
}

// The window belongs to the teacher, user 1, so presenter 7 means that someone else presents. The
// title follows the published flag and the cloud picture the saved flag. The button's picture
// needs both a document and the presenter's right.
TEST_F(DocManageWindowTest, PublishLooksFollowThePresenter)
{
    LocalDoc published(1, true, true), draft(2, false, false);
    const QList<NoteInfoPtr> list
        = {entry("p.pdf", 3, &published.doc), entry("d.pdf", 3, &draft.doc), entry("u.pdf", 1)};
    const struct
    {
        int64_t presenter;
        int row;
        const char *title;
        const char *picture;
        const char *tip;
        const char *cloud;
    } cases[] = {
        {1, 0, "取消发布", "小按钮1", "", "云端2"},
        {1, 1, "发布", "小按钮1", "", "云端3"},
        {1, 2, "发布", "小按钮5", "", "云端3"},
        {7, 0, "取消发布", "小按钮5", "需要获得演示权才可操作", "云端2"},
        {7, 1, "发布", "小按钮5", "需要获得演示权才可操作", "云端3"},
        {7, 2, "发布", "小按钮5", "", "云端3"},
    };
    for (const auto &c : cases) {
        setPresenter(c.presenter);
        // The list is given again after the presenter changes, so the rows are built under the new
        // one.
        window->getDocumentListData(list);
        auto *publish = cellChild<QPushButton>(*window, c.row, "publishBtn");
        ASSERT_TRUE(publish);
        EXPECT_EQ(publish->text(), QString::fromUtf8(c.title)) << c.presenter << c.row;
        EXPECT_EQ(publish->property("picture").toString(), QString::fromUtf8(c.picture));
        EXPECT_EQ(publish->toolTip(), QString::fromUtf8(c.tip)) << c.presenter << c.row;
        EXPECT_EQ(cellChild<QPushButton>(*window, c.row, "cloudBtn")->property("picture"),
                  QString::fromUtf8(c.cloud));
    }
    EXPECT_EQ(cellChild<QPushButton>(*window, 0, "cloudBtn")->toolTip(),
              QStringLiteral("云端文档"));
    EXPECT_EQ(cellChild<QPushButton>(*window, 1, "cloudBtn")->toolTip(),
              QStringLiteral("上传到云端"));
    // A row with a library record shows a number, 0 for this bare record, where a row without one
    // shows a dash.
    EXPECT_EQ(cellChild<QLabel>(*window, 0, "pageTF")->text(), "0");
}

TEST_F(DocManageWindowTest, TheTeacherUploadsPublishesAndSavesThroughTheWindow)
{
    // The publish button works only for the presenter, so the teacher takes that role before the
    // first click.
    setPresenter(1);
    const QString path = dir.filePath("课件.pdf");
    ASSERT_TRUE(QFile::copy(data("two-pages.pdf"), path));
    chosen = {path};
    window->uploadBtn()->click();
    ASSERT_TRUE(window->transcodingModeWindow());
    window->transcodingModeWindow()->configureBtn()->click();
    EXPECT_TRUE(window->isUpload());
    finishUpload(*teacher);
    ASSERT_EQ(teacher->docs.opened.size(), 1u);
    RtDocument *pdf = teacher->docs.opened.front();
    // The id is given out at run time, so the expected event lines are put together from it.
    const std::string id = std::to_string(pdf->m_docId);

    // The third row's buttons act on the third row's document.
    LocalDoc first(900), second(901);
    // The first two rows are decoys with ids of their own: a button bound to the wrong row would
    // act on 900 or 901, and the event lines expected below would not come.
    window->getDocumentListData(
        {entry("x.pdf", 3, &first.doc), entry("y.pdf", 3, &second.doc), entry("课件.pdf", 3, pdf)});
    cellChild<QPushButton>(*window, 2, "publishBtn")->click();
    pump();
    // Read on the student's side, so the publication has passed through the class and not just
    // changed the teacher's own record. The two ones are success and published.
    EXPECT_TRUE(student->docs.has("publish " + id + " 1 1"));
    EXPECT_EQ(pdf->m_published, 1);
    cellChild<QPushButton>(*window, 2, "cloudBtn")->click();
    pump();
    EXPECT_TRUE(teacher->docs.has("saved " + id + " 1"));
    EXPECT_EQ(pdf->m_saved, 1);

    // Published: the delete only tells.
    window->getDocumentListData({entry("课件.pdf", 3, pdf)});
    cellChild<QPushButton>(*window, 0, "deleteBtn")->click();
    // This is the first question of the whole test, so the upload, the publishing and the saving
    // asked nothing.
    ASSERT_EQ(area.asked.size(), 1u);
    EXPECT_EQ(area.last().over.data(), window.get());
    EXPECT_EQ(area.last().tipType, 4);
    area.answer(true);
    pump();
    // The yes was given and the queued calls have run, yet no close event came: this answer must
    // not delete a published document.
    EXPECT_FALSE(teacher->docs.has("closed " + id));
    EXPECT_EQ(window->docListArray().size(), 1);

    // Withdrawn, the room is asked to delete it, saved on the server; the room's dialog deletes
    // it, and the list follows the library's event.
    cellChild<QPushButton>(*window, 0, "publishBtn")->click();
    // The published flag falls only when the withdrawal has come back through the class, and the
    // delete question depends on it: type 4 while published, type 2 now.
    pump();
    EXPECT_EQ(pdf->m_published, 0);
    window->getDocumentListData({entry("课件.pdf", 3, pdf)});
    cellChild<QPushButton>(*window, 0, "deleteBtn")->click();
    ASSERT_EQ(area.asked.size(), 2u);
    EXPECT_EQ(area.last().tipType, 2);
    EXPECT_EQ(area.last().docId, pdf->m_docId);
    // True because the cloud button saved this document earlier in the test; the dialog is told,
    // since the server's copy is affected too.
    EXPECT_TRUE(area.last().onServer);
    EXPECT_EQ(area.last().name, QStringLiteral("课件.pdf"));
    area.answer(true);
    pump();
    EXPECT_EQ(window->docListArray().size(), 1);
}

TEST_F(DocManageWindowTest, AStudentsUploadAndPublishChangeNothing)
{
    setPresenter(1);
    // The teacher uploads and publishes first, because the student needs a document in the class
    // to have a row to press.
    RtDocument *pdf = uploadPdf();
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(teacher->facade->DocPublish(pdf->m_docId, true));
    pump();
    // The student has a record of its own for the same document id. Both records are checked at
    // the end, so a change on one side alone would show.
    RtDocument *seen = student->docs.document(pdf->m_docId);
    ASSERT_TRUE(seen);
    setPresenter(7); // presenting, so the window lets the click through: the service refuses

    // The student's window gets its own host with one unfinished entry, to show that a refused
    // upload does not mark older entries. It is declared before the window so that it outlives it.
    FakeArea studentArea;
    studentArea.documents = {entry("old.ppt", 1)};
    auto studentWindow = makeWindow(*student);
    studentWindow->setHost(&studentArea);
    studentWindow->getDocumentListData({entry("two-pages.pdf", 3, seen)});
    // The setup above produced events for both members. They are cleared so that the empty lists
    // at the end speak only of the student's presses.
    teacher->docs.lines.clear();
    student->docs.lines.clear();
    teacher->docs.uploads.clear();

    cellChild<QPushButton>(*studentWindow, 0, "publishBtn")->click();
    cellChild<QPushButton>(*studentWindow, 0, "cloudBtn")->click();
    // Two ways to upload are tried: a PNG goes up without a question, and a PDF goes through the
    // transcoding choice.
    chosen = {data("picture.png")};
    studentWindow->uploadFile();
    const QString pdfPath = dir.filePath("s.pdf");
    ASSERT_TRUE(QFile::copy(data("two-pages.pdf"), pdfPath));
    chosen = {pdfPath};
    studentWindow->uploadFile();
    ASSERT_TRUE(studentWindow->transcodingModeWindow());
    studentWindow->transcodingModeWindow()->configureBtn()->click();
    pump();

    EXPECT_FALSE(studentWindow->isUpload());
    // Still 1: entries are marked as failed only when an upload is really sent, not when it is
    // refused.
    EXPECT_EQ(studentArea.documents.first()->status(), 1);
    EXPECT_EQ(pdf->m_published, 1);
    EXPECT_EQ(seen->m_published, 1);
    EXPECT_EQ(pdf->m_saved, 0);
    // On a failure the unexpected events are printed, which tells which of the presses got
    // through.
    EXPECT_TRUE(teacher->docs.lines.empty()) << testing::PrintToString(teacher->docs.lines);
    EXPECT_TRUE(student->docs.lines.empty()) << testing::PrintToString(student->docs.lines);
    EXPECT_TRUE(student->docs.uploads.empty());
}

TEST_F(DocManageWindowTest, AVanishedFileOrAPathWithDotsUploadsWhatItNames)
{
    // The folder must exist, as the file system may resolve sub before it goes back up through the
    // two dots.
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    ASSERT_TRUE(QFile::copy(data("picture.png"), dir.filePath("picture.png")));
    chosen = {dir.path() + "/sub/../picture.png"};
    window->uploadFile();
    EXPECT_EQ(window->localFileName(), "picture.png");
    finishUpload(*teacher);
    ASSERT_FALSE(teacher->docs.uploads.empty());
    // The library gets the cleaned path without sub and the dots, and reports its statuses under
    // that path.
    EXPECT_EQ(teacher->docs.uploads.front().first, dir.filePath("picture.png").toStdString());
    EXPECT_EQ(teacher->docs.uploads.back().second, 3);

    // A file gone between the choice and the upload: the library reports the failure.
    auto again = makeWindow(*teacher);
    // Needed for the second wait: finishUpload stops at a last status of 3 or more, and the 3 left
    // from the picture would end it at once.
    teacher->docs.uploads.clear();
    // A pptx goes up without the transcoding choice, and a missing file has size 0, so nothing in
    // the window stops it.
    chosen = {dir.filePath("gone.pptx")};
    again->uploadFile();
    // The window counts the upload as running although the file is gone; the failure comes later,
    // as status 4 from the library.
    EXPECT_TRUE(again->isUpload());
    finishUpload(*teacher);
    ASSERT_FALSE(teacher->docs.uploads.empty());
    EXPECT_EQ(teacher->docs.uploads.back().second, 4);
}

TEST_F(DocManageWindowTest, AnUploadInProgressAsksBeforeTheChooserOpens)
{
    // The flag is set by hand in place of a real upload, so no library event can change it during
    // the test.
    window->setIsUpload(true);
    chosen = {};
    window->uploadFile();
    EXPECT_EQ(chooserOpened, 0);
    ASSERT_EQ(tipShown(*window), "docUP");
    // Stop only closes.
    area.answer(false);
    EXPECT_TRUE(window->isUpload());
    EXPECT_EQ(chooserOpened, 0);

    // The first tip has been answered, so the window must ask again; the earlier no is not
    // remembered.
    window->uploadFile();
    ASSERT_EQ(tipShown(*window), "docUP");
    area.answer(true);
    // A yes gives up the running upload's flag and goes straight to the chooser. As chosen is
    // empty, no new upload starts and the flag stays down.
    EXPECT_FALSE(window->isUpload());
    EXPECT_EQ(chooserOpened, 1);
    EXPECT_EQ(tipShown(*window), "");
    // Going to the chooser puts the tips away.
    ASSERT_FALSE(area.tipsHidden.empty());
    EXPECT_EQ(area.tipsHidden.back(), window.get());
}

TEST_F(DocManageWindowTest, AnUploadEntryIsDeletedFromThisListOnly)
{
    // Two entries share a name on purpose, so that a removal by name would take the wrong one or
    // both.
    const QList<NoteInfoPtr> list = {entry("a.ppt", 4), entry("b.ppt", 5), entry("a.ppt", 0)};
    area.documents = list;
    window->getDocumentListData(list);
    cellChild<QPushButton>(*window, 2, "deleteBtn")->click();
    ASSERT_EQ(area.asked.size(), 1u);
    EXPECT_EQ(area.last().tipType, 2);
    EXPECT_EQ(area.last().docId, 0u);
    EXPECT_FALSE(area.last().onServer);
    EXPECT_EQ(area.last().name, "a.ppt");
    // Cancel keeps everything.
    area.answer(false);
    EXPECT_EQ(window->docListArray().size(), 3);
    // Confirmed, the pressed row's entry goes and the other entry of the same name stays.
    cellChild<QPushButton>(*window, 2, "deleteBtn")->click();
    area.answer(true);
    // The entries compare as pointers, so this checks which objects are left and not just which
    // names.
    EXPECT_EQ(window->docListArray(), (QList<NoteInfoPtr>{list.at(0), list.at(1)}));
    EXPECT_EQ(window->docTableview()->rowCount(), 2);
    cellChild<QPushButton>(*window, 0, "deleteBtn")->click();
    area.answer(true);
    EXPECT_EQ(window->docListArray(), (QList<NoteInfoPtr>{list.at(1)}));
    // The window removes entries from its own list; the host still has all three.
    EXPECT_EQ(area.documents.size(), 3);
    pump();
    // Entries without a document are nothing to the library, so no event may come from deleting
    // them.
    EXPECT_TRUE(teacher->docs.lines.empty());
}

// A confirmation that comes after the list was filled again (the entry meanwhile gone from it)
// removes nothing else.
TEST_F(DocManageWindowTest, AConfirmationForAnEntryNoLongerListedRemovesNothing)
{
    const QList<NoteInfoPtr> list = {entry("a.ppt", 4), entry("a.ppt", 0)};
    window->getDocumentListData(list);
    cellChild<QPushButton>(*window, 1, "deleteBtn")->click();
    // The new second entry equals the old one in row, name and status and differs only as an
    // object. A removal by row or by name would take it; only comparing the entry itself leaves it
    // alone.
    const QList<NoteInfoPtr> refilled = {list.at(0), entry("a.ppt", 0)};
    window->getDocumentListData(refilled);
    area.answer(true);
    EXPECT_EQ(window->docListArray(), refilled);
}

TEST_F(DocManageWindowTest, NamesShowAsPlainText)
{
    window->getDocumentListData({entry("<i>课</i>.ppt", 3)});
    auto *name = cellChild<QLabel>(*window, 0, "nameTF");
    ASSERT_TRUE(name);
    // A QLabel left to detect the format would take these tags for rich text, show the name in
    // italics and hide the tags.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), "<i>课</i>.ppt");
}

// The class's media files follow the documents, each with its kind's picture, its name with the
// extension of its id, and a 播放; a list of media files alone hides the empty hint.
TEST_F(DocManageWindowTest, MediaFilesFollowTheDocumentsWithTheirKindsPicture)
{
    LiveodItem lesson;
    lesson.m_type = 2;
    lesson.m_id = "lesson.mp4";
    lesson.m_name = "lesson";
    LiveodItem local = lesson;
    local.m_type = 1;
    // The shown name is m_name with only the extension taken from the id: talk*2001.mp3 and talk
    // give talk.mp3.
    local.m_id = "talk*2001.mp3";
    local.m_name = "talk";
    window->setMediaFiles({lesson, local});
    EXPECT_TRUE(window->defaultImage()->isHidden());
    EXPECT_TRUE(window->defaultTipsTF()->isHidden());

    // The documents are set after the media files and still come first, so the row order does not
    // depend on the order of the calls.
    window->getDocumentListData({entry("done.ppt", 3)});
    ASSERT_EQ(window->docTableview()->rowCount(), 3);
    EXPECT_EQ(cellChild<QLabel>(*window, 0, "nameTF")->text(), "done.ppt");
    const struct
    {
        int row;
        const char *name;
        const char *picture;
    } rows[] = {{1, "lesson.mp4", "RT_LOD_SERVER"}, {2, "talk.mp3", "RT_LOD_LOCAL"}};
    for (const auto &row : rows) {
        ASSERT_TRUE(cellChild<QLabel>(*window, row.row, "nameTF")) << row.name;
        EXPECT_EQ(cellChild<QLabel>(*window, row.row, "nameTF")->text(), row.name);
        EXPECT_EQ(cellChild<QLabel>(*window, row.row, "typeIcon")->property("picture").toString(),
                  row.picture);
        ASSERT_TRUE(cellChild<QPushButton>(*window, row.row, "playBtn")) << row.name;
        EXPECT_EQ(cellChild<QPushButton>(*window, row.row, "playBtn")->toolTip(), "播放");
    }

    // Both lists must be empty before the hint comes back. isHidden reads the widget's own flag,
    // so it works on a window that was never shown.
    window->setMediaFiles({});
    window->getDocumentListData({});
    EXPECT_FALSE(window->defaultImage()->isHidden());
}

namespace {

// An animation clock that only reports whether any animation asks for ticks.
class WatchedAnimationClock : public QAnimationDriver
{
public:
    // Takes the place of Qt's own driver for this thread's animations. Qt starts it when an
    // animation needs ticks and stops it when none does, so isRunning gives the answer; it must be
    // uninstalled before it is destroyed.
    WatchedAnimationClock() { install(); }
    ~WatchedAnimationClock() override { uninstall(); }
};

} // namespace

// An entry's turning icon asks for animation ticks only while the window shows: a hidden window
// keeps no 60 Hz clock running.
TEST_F(DocManageWindowTest, TheTurningIconTicksOnlyWhileTheWindowShows)
{
    // Installed before the rows are built, so that an animation started along with them is already
    // seen.
    WatchedAnimationClock clock;
    window->getDocumentListData({entry("uploading.ppt", 1), entry("done.ppt", 3)});
    ASSERT_TRUE(cellChild<QLabel>(*window, 0, "statusIcon"));
    // Animations start and stop the driver by way of the event loop, so each state is waited for
    // and not read at once.
    EXPECT_TRUE(TestWait::until([&] { return !clock.isRunning(); })) << "never shown";

    window->show();
    EXPECT_TRUE(TestWait::until([&] { return clock.isRunning(); })) << "shown";

    window->hide();
    EXPECT_TRUE(TestWait::until([&] { return !clock.isRunning(); })) << "hidden";

    window->show();
    EXPECT_TRUE(TestWait::until([&] { return clock.isRunning(); })) << "shown again";
    // The window stays visible this time; the ticks must end because the only turning row has
    // gone.
    window->getDocumentListData({entry("done.ppt", 3)});
    EXPECT_TRUE(TestWait::until([&] { return !clock.isRunning(); })) << "nothing turns";
}

namespace {

// One control as a screen reader walks to it from the window.
struct Reached
{
    QAccessibleInterface *face = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    int parent = -1; // index of the control it lies in
};

// Depth first, with each control added before its children, so a parent's index is always smaller
// than its child's. An invisible control is skipped together with all that lies in it. The
// window's direct children get the parent given by the caller, -1.
void walkAccessible(QAccessibleInterface *face, int parent, QList<Reached> &out)
{
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface *child = face->child(i);
        if (!child || child->state().invisible)
            continue;
        out.append({child, child->role(), child->text(QAccessible::Name), parent});
        walkAccessible(child, int(out.size()) - 1, out);
    }
}

// Whether control `index` lies inside control `outer`.
bool inside(const QList<Reached> &all, int index, int outer)
{
    // Climbs the parent indexes, which get smaller at each step and end at -1. A control does not
    // count as inside itself.
    for (int at = all.at(index).parent; at >= 0; at = all.at(at).parent) {
        if (at == outer)
            return true;
    }
    return false;
}

class LodFailures : public lodDelegate
{
public:
    void OnLodFailed(const std::string &error) override { texts.push_back(error); }
    std::vector<std::string> texts;
};

} // namespace

// A screen reader reaches every row of the list as a list item named by its file, and inside it
// the row's buttons, named by what they do and the file; a press through the reader acts on that
// row's file.
TEST_F(DocManageWindowTest, AScreenReaderReachesEachRowAndPressesItsButtons)
{
    LocalDoc draft(1);
    LiveodItem clip;
    clip.m_type = 2;
    clip.m_id = "clip.mp4";
    clip.m_name = "clip";
    LiveodItem talk = clip;
    talk.m_id = "talk.wav";
    talk.m_name = "talk";
    window->getDocumentListData({entry("done.ppt", 3, &draft.doc), entry("wait.ppt", 1)});
    window->setMediaFiles({clip, talk});
    // The walk leaves out invisible controls, so the window has to be shown before it.
    window->show();

    QList<Reached> all;
    walkAccessible(QAccessible::queryAccessibleInterface(window.get()), -1, all);
    // Gives the first match, or -1. The role matters, since a row and a label in it can both carry
    // the file's name.
    const auto find = [&](QAccessible::Role role, const QString &name) {
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i).role == role && all.at(i).name == name)
                return i;
        }
        return -1;
    };
    const struct
    {
        const char *row;
        QStringList buttons;
    } rows[] = {
        {"done.ppt", {"上传到云端 done.ppt", "发布 done.ppt", "删除 done.ppt"}},
        {"wait.ppt", {"上传到云端 wait.ppt", "发布 wait.ppt", "删除 wait.ppt"}},
        {"clip.mp4", {"播放 clip.mp4"}},
        {"talk.wav", {"播放 talk.wav"}},
    };
    for (const auto &row : rows) {
        const int item = find(QAccessible::ListItem, QString::fromUtf8(row.row));
        ASSERT_GE(item, 0) << "no list item " << row.row;
        EXPECT_GE(all.at(item).parent, 0);
        EXPECT_EQ(all.at(all.at(item).parent).role, QAccessible::List) << row.row;
        for (const QString &name : row.buttons) {
            const int button = find(QAccessible::Button, name);
            ASSERT_GE(button, 0) << "no button " << name.toStdString();
            EXPECT_TRUE(inside(all, button, item)) << name.toStdString() << " not in its row";
        }
    }

    // A failed ASSERT returns from this lambda only, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    const auto press = [&](const QString &name) {
        const int button = find(QAccessible::Button, name);
        ASSERT_GE(button, 0) << name.toStdString();
        QAccessibleActionInterface *actions = all.at(button).face->actionInterface();
        ASSERT_TRUE(actions) << name.toStdString();
        actions->doAction(QAccessibleActionInterface::pressAction());
    };
    // Delete on the second row asks about the second row's document.
    const size_t askedBefore = area.asked.size();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("删除 wait.ppt")));
    // A press through the accessibility interface may act only after the call returns, so the
    // question is waited for.
    ASSERT_TRUE(TestWait::until([&] { return area.asked.size() > askedBefore; }));
    EXPECT_EQ(area.last().name, QStringLiteral("wait.ppt"));

    // 播放 of the clip asks the class to play the clip, which the class's folder does not hold.
    auto failures = std::make_shared<LodFailures>();
    const ReceiverRegistration registration = teacher->facade->setLodEvent(failures);
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("播放 clip.mp4")));
    EXPECT_TRUE(TestWait::until([&] {
        // The request and its failure travel through the class, so it is pumped between the
        // checks.
        pump();
        return !failures->texts.empty();
    })) << "the press played nothing";
}

namespace {

// The census's reading of a text on the screen: enough of its pixels lie far (60 in some
// channel) from the colour most of its box shows.
bool legible(const QImage &box)
{
    // Colours are counted without the low four bits of each channel, so slightly different shades
    // of one background count together: 0x2F and 0x2A both become 0x20.
    QHash<QRgb, int> counts;
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x)
            ++counts[box.pixel(x, y) & 0xF0F0F0];
    }
    QRgb main = 0;
    // Starting below any count lets the first colour take the lead. An empty image has no colours
    // and no marks, and so is not legible.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            main = it.key();
            most = it.value();
        }
    }
    int marks = 0;
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            // With the same mask, differences are multiples of 16, so 64 is the smallest that
            // passes. #787b80 on #474b59 becomes 70 70 80 on 40 40 50 in hex, 48 apart in each
            // channel, and does not count.
            const QRgb p = box.pixel(x, y) & 0xF0F0F0;
            marks += std::max({std::abs(qRed(p) - qRed(main)),
                               std::abs(qGreen(p) - qGreen(main)),
                               std::abs(qBlue(p) - qBlue(main))})
                             >= 60
                         ? 1
                         : 0;
        }
    }
    // Eight such pixels are enough, so a short text such as a single dash can pass.
    return marks >= 8;
}

} // namespace

// Every text of the rows, names among them, stands out from the row it is drawn on.
TEST_F(DocManageWindowTest, TheRowsTextsAreLegible)
{
    LocalDoc draft(1);
    LiveodItem clip;
    clip.m_type = 2;
    clip.m_id = "clip.mp4";
    clip.m_name = "clip";
    window->getDocumentListData({entry("done.ppt", 3, &draft.doc), entry("wait.ppt", 4)});
    window->setMediaFiles({clip});
    window->show();
    // The picture is taken only once the window is on the screen, with its rows laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QImage shot = window->grab().toImage();
    const struct
    {
        int row;
        const char *text;
    } texts[] = {{0, "nameTF"},
                 {0, "statusTF"},
                 {0, "pageTF"},
                 {1, "nameTF"},
                 {1, "statusTF"},
                 {2, "nameTF"}};
    for (const auto &t : texts) {
        auto *label = cellChild<QLabel>(*window, t.row, t.text);
        ASSERT_TRUE(label) << t.row << t.text;
        // The words' own box: the label is wider and taller than what it draws.
        const QRect words = QStyle::alignedRect(Qt::LeftToRight,
                                                label->alignment(),
                                                label->fontMetrics().size(0, label->text()),
                                                label->contentsRect());
        // The picture is in the window's coordinates and the words' box in the label's, so the
        // corner is mapped over.
        const QRect box(label->mapTo(window.get(), words.topLeft()), words.size());
        // The box is cut to the picture first: QImage::copy fills what lies outside with blank
        // pixels, which would be counted as a colour of the row.
        EXPECT_TRUE(legible(shot.copy(box.intersected(shot.rect()))))
            << "row " << t.row << " " << t.text << " \"" << label->text().toStdString()
            << "\" is not legible";
    }
}
