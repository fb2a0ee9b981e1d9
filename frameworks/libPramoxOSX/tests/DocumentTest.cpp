/*
 * Runs a class with a teacher and a student client against the service and checks each document
 * operation by its return value and by the events the two sides record. Calls answer at once, but
 * the events for the clients are delivered by pump(), so a test pumps before it reads the recorded
 * lines and calls clearDocs() before the next stage. Lines are mostly compared as whole lists,
 * which also proves their order and that nothing else arrived. Two tests work on AnnotationArea
 * alone, and one opens its own link to the service to send messages that the client would not.
 */
#include "frameworks/libPramoxOSX/include/IDocEvent.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/AnnoCodec.h"
#include "frameworks/libPramoxOSX/src/AnnotationArea.h"
#include "frameworks/libPramoxOSX/src/DocumentArea.h"
#include "frameworks/libPramoxOSX/src/DocumentConverter.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "frameworks/libPramoxOSX/tests/DocRecorder.h"
#include "frameworks/libPramoxOSX/tests/TestDataFile.h"
#include "testsupport/TestWait.h"

#include <QDeadlineTimer>
#include <QThread>

#include <mutex>

using namespace pramox;

namespace {

// Puts one teacher and one student into a class, each with a recorder of document events. Tests
// start with only the class board open and with a student who has no annotation right.
class DocumentTest : public ClassroomTest
{
protected:
    void SetUp() override
    {
        ClassroomTest::SetUp();
        setOfficeProgram("/nonexistent/office");
        teacher = &enter(1, "Teacher", "teacher");
        student = &enter(2, "Student", "student");
        // The recorders are attached after both have entered, so the opening of the class board is
        // not among the recorded lines.
        teacher->client->SetDocEvent(&teacherDocs);
        student->client->SetDocEvent(&studentDocs);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the class ends before the office program is given
        // back.
        ClassroomTest::TearDown();
        setOfficeProgram({});
    }

    // Beats until the teacher's upload has ended (a final status arrived) and the class is quiet.
    void finishUpload()
    {
        // A time-out is not reported here; the test notices it by the missing final status in
        // uploads.
        QDeadlineTimer deadline(TestWait::deadlineMs());
        while (!deadline.hasExpired()) {
            pump();
            const auto &u = teacherDocs.uploads;
            // The final statuses are the highest ones, Done 3, upload failed 4 and transcoding
            // failed 5, so one comparison covers success and failure. Started, Uploading and
            // Transcoding are 0 to 2.
            if (!u.empty() && u.back().first >= UploadStatus::Done)
                break;
            // The conversion runs on a thread of its own; the pause leaves it time between the
            // beats.
            QThread::msleep(5);
        }
        // The extra rounds take in events still under way when the final status came, which the
        // exact comparisons afterwards need.
        pump();
        pump();
    }

    // The recorders' opened and annos stay as they are, so a test that wants to see that nothing
    // was opened must reset opened itself.
    void clearDocs()
    {
        teacherDocs.lines.clear();
        studentDocs.lines.clear();
        teacherDocs.uploads.clear();
    }

    Participant *teacher = nullptr;
    Participant *student = nullptr;
    DocRecorder teacherDocs;
    DocRecorder studentDocs;
};

// A short stroke as one step of its drawing: 1 begins it, 2 continues it and 3 ends it. The caller
// picks the id, so a step can carry none, an issued one or a wrong one.
RtAnnoFreepenF strokeStep(int32_t step, int64_t id)
{
    RtAnnoFreepenF pen;
    pen.m_step = step;
    pen.m_annoId = id;
    pen.m_points = {{10, 10}, {20, 20}};
    pen.m_color = 0x0000FF;
    pen.m_width = 3;
    return pen;
}

} // namespace

// An id is kept only if this area has issued it and the annotation does not begin a stroke;
// otherwise the next number is given. The rows share one area and depend on their order: 1 goes to
// the rectangle before the table, 2 to the first row, 3 to the stroke, and so on up to 7. A row
// added in the middle shifts the expected ids after it.
TEST(AnnotationAreaTest, IdRules)
{
    AnnotationArea area;
    RtAnnoRectF first;
    EXPECT_EQ(area.assignId(first), 1); // 0 gets a new id
    const struct
    {
        const char *what;
        std::function<std::unique_ptr<RtAnnoBase>()> make;
        int64_t expected;
    } cases[] = {
        {"id 0", [] { return std::make_unique<RtAnnoRectF>(); }, 2},
        {"first step with an issued id",
         [] { return std::make_unique<RtAnnoFreepenF>(strokeStep(1, 1)); },
         3},
        {"later step keeps its id",
         [] { return std::make_unique<RtAnnoFreepenF>(strokeStep(2, 3)); },
         3},
        {"last step keeps its id",
         [] { return std::make_unique<RtAnnoFreepenF>(strokeStep(3, 3)); },
         3},
        {"later step without an id",
         [] { return std::make_unique<RtAnnoFreepenF>(strokeStep(2, 0)); },
         4},
        {"integer stroke's first step",
         [] {
             // Id 2 has been issued, yet a first step always opens a new stroke, in the integer
             // kind too, so it becomes 5.
             auto pen = std::make_unique<RtAnnoFreepenEx>();
             pen->m_step = 1;
             pen->m_annoId = 2;
             return pen;
         },
         5},
        {"picture moved keeps its id",
         [] {
             // A picture has no steps, so an issued id means a change to something already there
             // and stays 2.
             auto picture = std::make_unique<RtAnnoPicF>();
             picture->m_annoId = 2;
             return picture;
         },
         2},
        {"an id never issued",
         [] {
             // 999 is above the highest id issued so far, 5. It is replaced by the next in turn,
             // 6, and does not move the counter.
             auto rect = std::make_unique<RtAnnoRectF>();
             rect->m_annoId = 999;
             return rect;
         },
         6},
        {"a negative id",
         [] {
             auto rect = std::make_unique<RtAnnoRectF>();
             rect->m_annoId = -4;
             return rect;
         },
         7},
    };
    for (const auto &c : cases) {
        auto anno = c.make();
        // The id is both returned and written into the annotation, and the two must agree.
        EXPECT_EQ(area.assignId(*anno), c.expected) << c.what;
        EXPECT_EQ(anno->m_annoId, c.expected) << c.what;
    }
}

// Several entries can share one id, as the steps of a stroke do, and changes go by id within one
// page of one document.
TEST(AnnotationAreaTest, ModifyAndRemoveWorkOnEveryEntryOfAnId)
{
    AnnotationArea area;
    area.add(1, 0, 5, "a");
    area.add(1, 0, 6, "b");
    area.add(1, 0, 5, "c");
    // Entries a and c both have id 5. The new record takes the place of a and c is dropped, so a,
    // b, c becomes d, b.
    EXPECT_TRUE(area.modify(1, 0, 5, "d"));
    ASSERT_EQ(area.entries(1, 0).size(), 2u);
    EXPECT_EQ(area.entries(1, 0)[0].record, "d");
    EXPECT_EQ(area.entries(1, 0)[1].record, "b");
    EXPECT_FALSE(area.modify(1, 0, 7, "e"));
    // Id 5 exists on page 0 only; the page is part of what is looked up.
    EXPECT_FALSE(area.modify(1, 1, 5, "e"));
    EXPECT_TRUE(area.remove(1, 0, 6));
    // The entry went with the first call, so a second removal finds nothing and says so.
    EXPECT_FALSE(area.remove(1, 0, 6));
    area.removeAll(1, 0);
    EXPECT_TRUE(area.entries(1, 0).empty());
}

TEST_F(DocumentTest, ClassBoardIsEverybodysAndAnnotationsReachTheOthers)
{
    for (Participant *p : {teacher, student}) {
        // The class board has id 1, which the rest of the tests write as a plain number.
        RtDocument *board = p->client->GetDocById(DocumentArea::ClassBoard);
        ASSERT_TRUE(board);
        EXPECT_EQ(board->m_type, 48);
        ASSERT_EQ(board->m_pages.size(), 1u);
        EXPECT_EQ(board->m_pages[0]->m_pageId, 0u);
        const auto movie = readSwf(board->m_pages[0]->m_swf);
        ASSERT_TRUE(movie);
        // A whiteboard page is a valid movie without any picture in it.
        EXPECT_TRUE(movie->jpegs.empty());
        EXPECT_TRUE(validPageXml(board->m_pages[0]->m_xml));
    }
    // Without this right the student's rectangle and removal below would be refused.
    ASSERT_TRUE((*teacher)->RoomSetAnnoPri(student->id));
    pump();

    // The teacher's stroke: a new id at its first step, kept by the later ones.
    RtAnnoFreepenF begin = strokeStep(1, 77);
    ASSERT_TRUE((*teacher)->DocAddAnnotation(1, 0, &begin));
    // DocAddAnnotation writes the id it was given back into the caller's object. Later steps must
    // carry that id, or they would not belong to the same stroke.
    const int64_t strokeId = begin.m_annoId;
    EXPECT_NE(strokeId, 77);
    RtAnnoFreepenF more = strokeStep(2, strokeId);
    ASSERT_TRUE((*teacher)->DocAddAnnotation(1, 0, &more));
    EXPECT_EQ(more.m_annoId, strokeId);
    // The student's rectangle.
    RtAnnoRectF rect;
    ASSERT_TRUE((*student)->DocAddAnnotation(1, 0, &rect));
    // Ids grow across the whole class, whoever draws, so the rectangle's is above the stroke's.
    EXPECT_GT(rect.m_annoId, strokeId);
    pump();

    const std::string stroke = "anno 1 0 id " + std::to_string(strokeId) + " type 18";
    // An annotation is not sent back to its author: the student hears of the two stroke steps and
    // the teacher only of the rectangle.
    EXPECT_EQ(studentDocs.lines, (std::vector<std::string>{stroke, stroke}));
    EXPECT_EQ(
        teacherDocs.lines,
        (std::vector<std::string>{"anno 1 0 id " + std::to_string(rect.m_annoId) + " type 20"}));
    EXPECT_EQ(studentDocs.annos.back()->m_ownerId, teacher->id);
    // Each step is an entry of its own, so two for the stroke and one for the rectangle make 3.
    // The student's own annotation is in its copy although no event told of it.
    EXPECT_EQ((*student)->GetDocById(1)->m_pages[0]->m_annos.size(), 3u);

    clearDocs();
    // The stroke is the teacher's: with the right, a student may remove what others drew. Only the
    // id in begin is needed to find it.
    ASSERT_TRUE((*student)->DocRemoveAnnotation(1, 0, &begin));
    pump();
    const std::string removed = "remove 1 0 id " + std::to_string(strokeId);
    // A removal does reach its sender, and as one line although the stroke had two entries. Of the
    // 3 entries 1 is left.
    EXPECT_EQ(teacherDocs.lines, std::vector<std::string>{removed});
    EXPECT_EQ(studentDocs.lines, std::vector<std::string>{removed});
    EXPECT_EQ((*teacher)->GetDocById(1)->m_pages[0]->m_annos.size(), 1u);

    ASSERT_TRUE((*teacher)->DocRemoveAllAnnotation(1, 0));
    pump();
    // Id 0 in a removal means everything on the page.
    EXPECT_TRUE(studentDocs.has("remove 1 0 id 0"));
    EXPECT_TRUE((*student)->GetDocById(1)->m_pages[0]->m_annos.empty());

    // A latecomer gets the board with what is on it.
    RtAnnoRectF later;
    ASSERT_TRUE((*teacher)->DocAddAnnotation(1, 0, &later));
    Participant &late = enter(3, "Late", "student");
    ASSERT_TRUE(late->GetDocById(1));
    EXPECT_EQ(late->GetDocById(1)->m_pages[0]->m_annos.size(), 1u);
}

TEST_F(DocumentTest, UploadedPdfIsShownAndAnnotatedByBothSides)
{
    ASSERT_TRUE((*teacher)->DocRemoteOpen(data("two-pages.pdf"), "two-pages.pdf", 0));
    finishUpload();
    // The converter's steps come through unchanged, with Done 100 added once the document is in
    // the class.
    EXPECT_EQ(teacherDocs.uploads,
              (std::vector<std::pair<int32_t, int32_t>>{
                  {0, 0}, {1, 100}, {2, 0}, {2, 50}, {2, 100}, {3, 100}}));
    ASSERT_TRUE(teacherDocs.opened);
    const uint32_t pdf = teacherDocs.opened->m_docId;
    const std::string id = std::to_string(pdf);
    // The document is announced with its page count first; the data of its pages follows in page
    // order.
    EXPECT_EQ(teacherDocs.lines,
              (std::vector<std::string>{"opened " + id + " type 7 pages 2",
                                        "ready " + id + " 0 swf",
                                        "ready " + id + " 1 swf"}));
    EXPECT_EQ(teacherDocs.opened->m_name, "two-pages.pdf");
    EXPECT_EQ(teacherDocs.opened->m_pages[1]->m_width, 842);
    // Unpublished, it is the teacher side's.
    EXPECT_TRUE(studentDocs.lines.empty());
    EXPECT_FALSE((*student)->GetDocById(pdf));

    clearDocs();
    ASSERT_TRUE((*teacher)->DocPublish(pdf, true));
    // A teacher may move the others to a page only while presenting, so this has to come before
    // DocGotoPage with true.
    ASSERT_TRUE((*teacher)->RoomSetPresentor(teacher->id));
    ASSERT_TRUE((*teacher)->DocGotoPage(pdf, 1, true));
    pump();
    // Publishing makes the document new to the student, so it arrives whole, opened and with its
    // pages, before the publish line. The last number there is 0 for the student and 1 for the
    // teacher who published.
    EXPECT_EQ(studentDocs.lines,
              (std::vector<std::string>{"opened " + id + " type 7 pages 2",
                                        "ready " + id + " 0 swf",
                                        "ready " + id + " 1 swf",
                                        "publish " + id + " 1 1 0",
                                        "goto " + id + " 1 0"}));
    EXPECT_TRUE(teacherDocs.has("publish " + id + " 1 1 1"));
    EXPECT_TRUE(teacherDocs.has("goto " + id + " 1 0"));

    ASSERT_TRUE((*teacher)->RoomSetAnnoPri(student->id));
    pump();
    clearDocs();
    RtAnnoTextF text;
    text.m_text = "第二页";
    ASSERT_TRUE((*student)->DocAddAnnotation(pdf, 1, &text));
    RtAnnoLineF line;
    ASSERT_TRUE((*teacher)->DocAddAnnotation(pdf, 1, &line));
    pump();
    EXPECT_EQ(teacherDocs.lines,
              std::vector<std::string>{"anno " + id + " 1 id " + std::to_string(text.m_annoId)
                                       + " type 19"});
    // The cast is right only for type 19, which the comparison above checks. The text is not
    // ASCII, so this also shows that it survives encoding and decoding.
    EXPECT_EQ(static_cast<RtAnnoTextF &>(*teacherDocs.annos.back()).m_text, "第二页");
    EXPECT_EQ(studentDocs.lines,
              std::vector<std::string>{"anno " + id + " 1 id " + std::to_string(line.m_annoId)
                                       + " type 21"});

    clearDocs();
    ASSERT_TRUE((*teacher)->DocSaveToServer(pdf));
    ASSERT_TRUE((*teacher)->DocRename(pdf, "第二课.pdf"));
    ASSERT_TRUE((*teacher)->DocClose(pdf, true));
    pump();
    // The three events keep the order of the calls, and the close reaches the student last.
    EXPECT_EQ(studentDocs.lines,
              (std::vector<std::string>{
                  "saved " + id + " 1 0", "rename " + id + " 第二课.pdf", "closed " + id}));
    EXPECT_FALSE((*student)->GetDocById(pdf));
}

TEST_F(DocumentTest, UploadsOfEachKindEndWithTheirStatus)
{
    const struct
    {
        const char *file;
        int32_t last;
        int pages;
    } cases[] = {
        {"picture.png", UploadStatus::Done, 1},
        {"missing.pdf", UploadStatus::UploadFailed, 0},
        {"cut-short.pdf", UploadStatus::TranscodingFailed, 0},
        {"huge-page.pdf", UploadStatus::TranscodingFailed, 0},
        {"pixel-bomb.png", UploadStatus::TranscodingFailed, 0},
        {"not-a-picture.jpg", UploadStatus::TranscodingFailed, 0},
        {"lesson.docx", UploadStatus::TranscodingFailed, 0},
    };
    // Log lines come from the converter's thread.
    std::mutex logMutex;
    std::string log;
    // The sink refers to the local mutex and log, so it is removed after the loop, before they go
    // out of scope.
    setLogSinkForTests([&](const std::string &line) {
        std::lock_guard lock(logMutex);
        log += line + "\n";
    });
    for (const auto &c : cases) {
        clearDocs();
        // clearDocs() leaves this pointer alone; without the reset the picture opened in the first
        // row would count as opened by the failing rows.
        teacherDocs.opened = nullptr;
        ASSERT_TRUE((*teacher)->DocRemoteOpen(data(c.file), c.file, 0)) << c.file;
        finishUpload();
        // This has to be an ASSERT, because front() and back() below may not be called on an empty
        // vector.
        ASSERT_FALSE(teacherDocs.uploads.empty()) << c.file;
        EXPECT_EQ(teacherDocs.uploads.front(), std::make_pair(0, 0)) << c.file;
        EXPECT_EQ(teacherDocs.uploads.back().first, c.last) << c.file;
        if (c.pages > 0) {
            ASSERT_TRUE(teacherDocs.opened) << c.file;
            EXPECT_EQ(teacherDocs.opened->m_pages.size(), static_cast<std::size_t>(c.pages));
        } else {
            EXPECT_FALSE(teacherDocs.opened) << c.file;
            std::lock_guard lock(logMutex);
            // The log runs on through all rows; the file name in the text ties the line to this
            // one.
            EXPECT_NE(log.find(std::string("upload of ") + c.file + " failed"), std::string::npos)
                << c.file;
        }
    }
    setLogSinkForTests(nullptr);
    // The class went on: its board still takes annotations.
    RtAnnoRectF rect;
    EXPECT_TRUE((*teacher)->DocAddAnnotation(1, 0, &rect));
}

TEST_F(DocumentTest, StudentsAreRefusedTheTeacherSidesOperations)
{
    ASSERT_TRUE((*teacher)->DocNewBlackboard("板二", 64, true, false));
    pump();
    const uint32_t board = teacherDocs.opened->m_docId;
    EXPECT_TRUE(studentDocs.has("opened " + std::to_string(board) + " type 64 pages 1"));
    EXPECT_TRUE(teacherDocs.has("goto " + std::to_string(board) + " 0 0"));
    // The new board opens for both, but the move to its page stays with the teacher.
    EXPECT_FALSE(studentDocs.has("goto " + std::to_string(board) + " 0 0"));
    clearDocs();

    RtAnnoRectF rect;
    // Each call must return false and have no effect. The first seven fail because a student may
    // not do them, the next two for want of the annotation right, and the rest are the teacher's:
    // not presenting, or asking for a page, a step or a board type that is not accepted. Type 48
    // is the class board's own; a new blackboard is made with 64.
    const struct
    {
        const char *what;
        std::function<bool()> call;
    } refusals[] = {
        {"upload", [&] { return (*student)->DocRemoteOpen(data("picture.png"), "p.png", 0); }},
        {"new whiteboard", [&] { return (*student)->DocNewBlackboard("mine", 64, true, true); }},
        {"publish", [&] { return (*student)->DocPublish(board, true); }},
        {"save", [&] { return (*student)->DocSaveToServer(board); }},
        {"close", [&] { return (*student)->DocClose(board, true); }},
        {"rename", [&] { return (*student)->DocRename(board, "x"); }},
        {"page move others follow", [&] { return (*student)->DocGotoPage(board, 0, true); }},
        {"annotate without the right", [&] { return (*student)->DocAddAnnotation(1, 0, &rect); }},
        {"clear without the right", [&] { return (*student)->DocRemoveAllAnnotation(1, 0); }},
        {"teacher's move, not presenting", [&] { return (*teacher)->DocGotoPage(1, 0, true); }},
        {"a page that is not there", [&] { return (*teacher)->DocGotoPage(1, 5, false); }},
        {"a step that is not there", [&] { return (*teacher)->DocGotoAnimation(1, 0, 2, false); }},
        {"another kind of whiteboard",
         [&] { return (*teacher)->DocNewBlackboard("b", 48, true, true); }},
    };
    for (const auto &r : refusals)
        EXPECT_FALSE(r.call()) << r.what;
    // One pump after all the refusals is enough, as an event from any of them would still show up
    // in the empty lists below.
    pump();
    EXPECT_TRUE(teacherDocs.lines.empty());
    EXPECT_TRUE(studentDocs.lines.empty());
    // The student's refused close must not have closed the board in its own copy either.
    EXPECT_TRUE((*student)->GetDocById(board));

    // A move nobody follows reaches only its sender.
    EXPECT_TRUE((*student)->DocGotoPage(board, 0, false));
    pump();
    EXPECT_EQ(studentDocs.lines,
              std::vector<std::string>{"goto " + std::to_string(board) + " 0 0"});
    EXPECT_TRUE(teacherDocs.lines.empty());
}

TEST_F(DocumentTest, HostilePagesAndRecordsAreDroppedAndNothingStoredIsLost)
{
    // This annotation is the witness: it must still be on the board when the refused messages are
    // through.
    RtAnnoRectF kept;
    ASSERT_TRUE((*teacher)->DocAddAnnotation(1, 0, &kept));
    pump();
    clearDocs();

    // A teacher-side client of its own making sends what the converter never would.
    auto queue = std::make_shared<EventQueue>();
    auto link = ClassService::embedded().openLink(queue);
    // Joining as an assistant gives the link the right to upload, so the refusals below are due to
    // the content and not to the role.
    ASSERT_TRUE(replyOk(link->call(msg::Join{
        .classId = ClassId, .userId = 9, .role = UserRole::Assistant, .name = "Forger"})));
    const auto begin = [&](uint32_t pages) {
        const Message answer = link->call(
            msg::DocUploadBegin{.name = "forged.pdf", .type = PdfType, .pages = pages});
        // A positive result is the id of the new document, which the following pages have to name.
        return answer.as<msg::Reply>().result;
    };
    const auto page = [&](int64_t doc, uint32_t id, std::string swf, std::string xml) {
        return replyOk(link->call(msg::DocUploadPage{.docId = static_cast<uint32_t>(doc),
                                                     .pageId = id,
                                                     .width = 100,
                                                     .height = 100,
                                                     .xml = std::move(xml),
                                                     .swf = std::move(swf)}));
    };
    // Each attempt below pairs one good part with one bad part, so it is clear which of the two
    // was refused.
    const std::string goodSwf = blankSwfPage(100, 100);
    const std::string goodXml = pageXml(0, 100, 100, 1, false);
    // The closing End tag is cut off so that a script tag can go in before it, and is then put
    // back. The lengths are passed with the strings because their zero bytes would otherwise end
    // them early.
    std::string script = goodSwf.substr(0, goodSwf.size() - 2);
    script += std::string("\x01\x03\x00", 3) + std::string("\x00\x00", 2); // DoAction, End
    // The header of a SWF file holds its length from byte 4 on. It is brought up to date, so the
    // movie is refused for its script and not for a wrong length.
    const uint32_t length = static_cast<uint32_t>(script.size());
    std::memcpy(script.data() + 4, &length, 4);

    const int64_t doc = begin(1);
    ASSERT_GT(doc, 0);
    EXPECT_FALSE(page(doc, 0, "FWS\x08garbage", goodXml));
    EXPECT_FALSE(page(doc, 0, script, goodXml));
    EXPECT_FALSE(page(doc, 0, goodSwf, "<page><unclosed></page>"));
    EXPECT_FALSE(page(doc, 0, goodSwf, "<!DOCTYPE p [<!ENTITY x \"y\">]><page>&x;</page>"));
    // The upload announced one page, so page 0 is the only one there is.
    EXPECT_FALSE(page(doc, 1, goodSwf, goodXml));
    EXPECT_FALSE(page(doc, 0, std::string(limits::PageDataBytes + 1, 'F'), goodXml));
    // None of the pages was accepted, so the upload cannot be completed and opens nothing.
    EXPECT_FALSE(link->call(msg::DocUploadEnd{.docId = static_cast<uint32_t>(doc)})
                     .as<msg::DocOpenAnswer>()
                     .ok);

    EXPECT_FALSE(replyOk(link->call(msg::AnnoAdd{.docId = 1, .anno = "not a record"})));
    // A good rectangle record with only its leading kind code overwritten, so that the kind alone
    // is wrong.
    std::string unknownKind = encodeAnno(RtAnnoRectF());
    const int32_t code = 23;
    std::memcpy(unknownKind.data(), &code, 4);
    EXPECT_FALSE(replyOk(link->call(msg::AnnoAdd{.docId = 1, .anno = unknownKind})));
    EXPECT_FALSE(replyOk(link->call(
        msg::AnnoAdd{.docId = 1, .anno = std::string(limits::AnnotationBytes + 1, 'a')})));

    pump();
    EXPECT_TRUE(teacherDocs.lines.empty());
    EXPECT_TRUE(studentDocs.lines.empty());
    // What the class had is all there.
    Participant &late = enter(3, "Late", "teacher");
    ASSERT_TRUE(late->GetDocById(1));
    EXPECT_EQ(late->GetDocById(1)->m_pages[0]->m_annos.size(), 1u);
    EXPECT_FALSE(late->GetDocById(static_cast<uint32_t>(doc)));
}

// Back after a lost line, each client shows the documents the service has: a service that kept
// the class keeps them open; one started again has only its class board, so the others close,
// on every client, before the board opens again with the welcome.
TEST_F(DocumentTest, BackToAServiceStartedAgainTheOldClassesDocumentsClose)
{
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "service started again" : "same service");
        // Unlike DocRemoteOpen, DocOpen returns the finished document, so there is no upload to
        // wait for.
        RtDocument *opened = (*teacher)->DocOpen(data("two-pages.pdf"));
        ASSERT_TRUE(opened);
        const uint32_t pdf = opened->m_docId;
        ASSERT_TRUE((*teacher)->DocPublish(pdf, true));
        pump();
        ASSERT_TRUE((*student)->GetDocById(pdf));
        for (Participant *p : {teacher, student})
            ASSERT_TRUE(pramox::cutOff(p->client.get()));
        pump();
        if (restarted) {
            // The restart happens while both clients are cut off, so neither sees it directly. The
            // new service needs the test's clock set again to run on the same time.
            pramox::resetService();
            pramox::setServiceClock([this] { return now.load(); });
        }
        // Cleared only after the cut, so that the lines below come from the return alone.
        clearDocs();
        for (Participant *p : {teacher, student})
            ASSERT_TRUE(pramox::letBack(p->client.get()));
        pump();
        pump();
        const std::string closed = "closed " + std::to_string(pdf);
        for (auto [p, docs] :
             {std::pair{teacher, &teacherDocs}, std::pair{student, &studentDocs}}) {
            // One pair of checks serves both rounds: after a restart the document is closed and
            // gone, otherwise there is no closed line and it is still there.
            EXPECT_EQ(docs->has(closed), restarted) << p->id;
            EXPECT_EQ((*p)->GetDocById(pdf) != nullptr, !restarted) << p->id;
            EXPECT_TRUE((*p)->GetDocById(DocumentArea::ClassBoard)) << p->id;
        }
        // The service that kept the class still has the document; closing it lets the second round
        // start with the board alone.
        if (!restarted) {
            ASSERT_TRUE((*teacher)->DocClose(pdf, false));
            pump();
        }
    }
}

TEST_F(DocumentTest, SavedCopyOutlivesACloseOffTheServerAndOpensAgainByName)
{
    RtDocument *opened = (*teacher)->DocOpen(data("two-pages.pdf"));
    ASSERT_TRUE(opened);
    // The number is kept because the pointer is the client's own object, as the comparison with
    // GetDocById shows, and should not be used once the document is closed.
    const uint32_t pdf = opened->m_docId;
    EXPECT_EQ(opened->m_pages.size(), 2u);
    EXPECT_EQ(opened->m_published, 0);
    EXPECT_EQ((*teacher)->GetDocById(pdf), opened);
    EXPECT_FALSE((*student)->DocOpen(data("two-pages.pdf")));
    pump();
    EXPECT_FALSE((*student)->GetDocById(pdf));

    // Nothing saved yet: a close leaves nothing to open again.
    EXPECT_FALSE((*teacher)->DocOpen_server("two-pages.pdf"));
    ASSERT_TRUE((*teacher)->DocSaveToServer(pdf));
    // With false the document leaves the class but its saved copy stays; the last part of the test
    // closes with true, which removes both.
    ASSERT_TRUE((*teacher)->DocClose(pdf, false));
    pump();
    EXPECT_FALSE((*teacher)->GetDocById(pdf));
    // The saved copy exists by now, so this null comes from the role and not from a missing name.
    EXPECT_FALSE((*student)->DocOpen_server("two-pages.pdf"));

    clearDocs();
    RtDocument *again = (*teacher)->DocOpen_server("two-pages.pdf");
    ASSERT_TRUE(again);
    // The saved copy comes back under its old id, still unpublished, which is why the student
    // hears nothing.
    EXPECT_EQ(again->m_docId, pdf);
    EXPECT_EQ(again->m_saved, 1);
    pump();
    const std::string id = std::to_string(pdf);
    EXPECT_EQ(teacherDocs.lines,
              (std::vector<std::string>{"opened " + id + " type 7 pages 2",
                                        "ready " + id + " 0 swf",
                                        "ready " + id + " 1 swf"}));
    EXPECT_TRUE(studentDocs.lines.empty());

    // A close on the server takes the saved copy too.
    ASSERT_TRUE((*teacher)->DocClose(pdf, true));
    pump();
    EXPECT_FALSE((*teacher)->DocOpen_server("two-pages.pdf"));
}

TEST_F(DocumentTest, WhiteboardMadeOnceByNameIsNotMadeAgain)
{
    ASSERT_TRUE((*teacher)->DocNewWhiteboard("草稿", true));
    // With true an existing board of that name is enough: the call succeeds without making
    // another.
    ASSERT_TRUE((*teacher)->DocNewWhiteboard("草稿", true));
    pump();
    // The class board has id 1, so the first whiteboard is 2. The second call left no line.
    EXPECT_EQ(studentDocs.lines,
              (std::vector<std::string>{"opened 2 type 64 pages 1", "ready 2 0 swf"}));
    // With false the name is not looked up, and a second board of the same name gets id 3.
    ASSERT_TRUE((*teacher)->DocNewWhiteboard("草稿", false));
    EXPECT_FALSE((*student)->DocNewWhiteboard("mine", false));
    pump();
    EXPECT_TRUE(studentDocs.has("opened 3 type 64 pages 1"));
    // Had the student's call made a board, it would have been number 4.
    EXPECT_FALSE(studentDocs.has("opened 4 type 64 pages 1"));
}

TEST_F(DocumentTest, TranslationGivesTheOwnersDocumentNewPages)
{
    RtDocument *opened = (*teacher)->DocOpen(data("two-pages.pdf"));
    ASSERT_TRUE(opened);
    const uint32_t pdf = opened->m_docId;
    ASSERT_TRUE((*teacher)->DocPublish(pdf, true));
    // Put on the old first page to show below that annotations do not carry over to the new pages.
    RtAnnoRectF rect;
    ASSERT_TRUE((*teacher)->DocAddAnnotation(pdf, 0, &rect));
    pump();
    ASSERT_EQ((*student)->GetDocById(pdf)->m_pages[0]->m_annos.size(), 1u);

    // The handle is the page's place in the new document, counted from 0. The description may be
    // left empty.
    const auto page = [&](uint32_t handle, uint32_t width, const std::string &xml) {
        return (*teacher)->DocTranslataData(pdf, handle, width, 200, 24, "t", "", "", "", xml);
    };
    // Only the owner translates, page by page in order, with descriptions that parse.
    EXPECT_FALSE((*student)->DocTranslateBegin(pdf));
    // Refused because no translation has begun yet, though the page itself would do.
    EXPECT_FALSE(page(0, 300, ""));
    ASSERT_TRUE((*teacher)->DocTranslateBegin(pdf));
    // Page 1 cannot come before page 0.
    EXPECT_FALSE(page(1, 300, ""));
    EXPECT_FALSE(page(0, 0, ""));
    EXPECT_FALSE(page(0, 300, "<page><unclosed></page>"));
    // The refused pages did not use up their turn: 0 is still the page expected next.
    ASSERT_TRUE(page(0, 300, ""));
    // Given up, the document stays as it was.
    ASSERT_TRUE((*teacher)->DocTranslateEnd(pdf, false));
    pump();
    // Page 0 had been accepted, but nothing of it shows until a translation ends with true.
    EXPECT_EQ((*student)->GetDocById(pdf)->m_pages.size(), 2u);

    clearDocs();
    // A new begin counts from page 0 again; nothing is left from the one given up.
    ASSERT_TRUE((*teacher)->DocTranslateBegin(pdf));
    ASSERT_TRUE(page(0, 300, pageXml(0, 300, 200, 1, false)));
    ASSERT_TRUE((*teacher)->DocTranslateEnd(pdf, true));
    pump();
    const std::string id = std::to_string(pdf);
    // The document keeps its id and is opened anew over the old one, without a closed line, now
    // with 1 page instead of 2.
    EXPECT_EQ(
        studentDocs.lines,
        (std::vector<std::string>{"opened " + id + " type 7 pages 1", "ready " + id + " 0 swf"}));
    const RtDocument *seen = (*student)->GetDocById(pdf);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->m_pages[0]->m_width, 300);
    // The rectangle drawn on the former first page went with that page.
    EXPECT_TRUE(seen->m_pages[0]->m_annos.empty());
}
