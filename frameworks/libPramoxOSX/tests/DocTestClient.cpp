// A client process for the document test of the socket service. Both sides see the class's
// whiteboard page and a PDF page the teacher uploads and publishes, with annotations from
// either side on both; the student is refused annotating until the teacher grants the right.
//   classd-doc-client CODE teacher PDF   uploads PDF, annotates, grants the right, waits for
//                                        the student's annotations
//   classd-doc-client CODE student       waits for the pages and the teacher's annotations,
//                                        is refused, gets the right, annotates
// Each side prints what it saw and exits 0; 1 on a time-out (the step on stderr), 2 on a usage
// error, 3 when the class cannot be entered, 4 when a right is not kept.
#include "frameworks/libPramoxOSX/include/IDocEvent.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "testsupport/TestWait.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr int32_t BoardType = 48;
constexpr int32_t PdfType = 7;

// What this side has learnt of the class's documents.
class DocWatcher : public IDocEvent
{
public:
    struct Doc
    {
        int32_t type = 0;
        std::size_t pages = 0;
        std::size_t readyPages = 0;     // pages whose SWF data arrived
        std::map<int64_t, int> annosBy; // received annotations by author
    };
    std::map<uint32_t, Doc> docs;
    int32_t lastUpload = -1;

    // The first open document of a type whose every page has its data.
    const Doc *ready(int32_t type, uint32_t *id = nullptr) const
    {
        for (const auto &[docId, doc] : docs) {
            if (doc.type == type && doc.pages > 0 && doc.readyPages >= doc.pages) {
                if (id)
                    *id = docId;
                return &doc;
            }
        }
        return nullptr;
    }

    void OnDocJoinConfirm(bool) override {}
    void OnDocOpened(RtDocument *doc) override
    {
        Doc &d = docs[doc->m_docId];
        d.type = doc->m_type;
        d.pages = doc->m_pages.size();
        d.readyPages = 0;
    }
    void OnDocClosed(uint32_t docId) override { docs.erase(docId); }
    void OnDocGotoPage(uint32_t, uint32_t, int32_t) override {}
    void OnDocSavedOnServer(uint32_t, bool, bool) override {}
    void OnDocPublish(uint32_t, bool, bool, bool) override {}
    void OnDocPageReady(uint32_t docId, RtPage *page) override
    {
        // A page's data is a SWF movie.
        if (page->m_swf.rfind("FWS", 0) == 0 && page->m_width > 0 && page->m_height > 0)
            ++docs[docId].readyPages;
    }
    void OnDocReceiveAnno(uint32_t docId, uint32_t, RtAnnoBase *anno) override
    {
        if (anno->m_annoId > 0)
            ++docs[docId].annosBy[anno->m_ownerId];
    }
    void OnDocRemoveAnno(uint32_t, uint32_t, int64_t) override {}
    void OnDocRename(uint32_t, const std::string &) override {}
    void OnPageChanged(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void OnDocPageStartRequest(uint32_t, uint32_t) override {}
    void OnDocUploadStatus(const std::string &, int32_t status, int32_t) override
    {
        lastUpload = status;
    }
    void OnDocExtInfo(uint32_t, const std::string &) override {}
};

bool beatUntil(const std::function<bool()> &done, const char *step)
{
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
    while (std::chrono::steady_clock::now() < deadline) {
        VxHeartBeat();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "timed out: %s\n", step);
    return false;
}

bool annotate(IRoutine &room, uint32_t docId, int32_t left)
{
    RtAnnoRectF rect;
    rect.m_rect = {static_cast<float>(left), 10, static_cast<float>(left + 40), 50};
    return room.DocAddAnnotation(docId, 0, &rect) && rect.m_annoId > 0;
}

int teacher(IRoutine &room, EventRecorder &events, DocWatcher &docs, const std::string &pdf)
{
    uint32_t board = 0;
    uint32_t paper = 0;
    if (!beatUntil([&] { return docs.ready(BoardType, &board); }, "the whiteboard page"))
        return 1;
    if (!room.DocRemoteOpen(pdf, "", 0))
        return 4;
    if (!beatUntil([&] { return docs.ready(PdfType, &paper); }, "the PDF pages"))
        return 1;
    if (!room.DocPublish(paper, true) || !annotate(room, board, 10) || !annotate(room, paper, 10))
        return 4;
    room.RoomSetDataKey("docs.teacher", "done");
    const auto studentRefused = [&] {
        for (const std::string &line : events.matching("OnRoomHandup ")) {
            if (line.ends_with(" docs.refused"))
                return true;
        }
        return false;
    };
    if (!beatUntil(studentRefused, "the student's refusal"))
        return 1;
    std::vector<UserInfo> users;
    room.RoomGetUserList(users);
    int64_t student = 0;
    for (const UserInfo &user : users) {
        if ((user.m_role & 7) == 0)
            student = user.m_userId;
    }
    if (student == 0 || !room.RoomSetAnnoPri(student))
        return 4;
    if (!beatUntil(
            [&] {
                return docs.docs[board].annosBy[student] > 0
                       && docs.docs[paper].annosBy[student] > 0;
            },
            "the student's annotations"))
        return 1;
    std::printf("teacher: whiteboard page, PDF of %zu pages, student annotations on both\n",
                docs.docs[paper].pages);
    return 0;
}

int student(IRoutine &room, EventRecorder &events, DocWatcher &docs)
{
    uint32_t board = 0;
    uint32_t paper = 0;
    const auto fromTeacher = [&](uint32_t doc) {
        const UserInfo *me = room.getMyUserInfo();
        for (const auto &[author, count] : docs.docs[doc].annosBy) {
            if (me && author != me->m_userId && count > 0)
                return true;
        }
        return false;
    };
    if (!beatUntil(
            [&] {
                return docs.ready(BoardType, &board) && docs.ready(PdfType, &paper)
                       && events.has("OnRoomDataKey docs.teacher=done") && fromTeacher(board)
                       && fromTeacher(paper);
            },
            "the pages and the teacher's annotations"))
        return 1;
    // Without the right a student may not annotate, publish or add a whiteboard.
    if (annotate(room, board, 60) || room.DocPublish(paper, false)
        || room.DocNewBlackboard("mine", 64, false, false))
        return 4;
    room.RoomHandup("docs.refused"); // the student's word back: a hand with it
    if (!beatUntil(
            [&] {
                const UserInfo *me = room.getMyUserInfo();
                return me && (me->m_status & UserStatus::AnnotationRight) != 0;
            },
            "the annotation right"))
        return 1;
    if (!annotate(room, board, 60) || !annotate(room, paper, 60))
        return 4;
    std::printf("student: whiteboard page, PDF of %zu pages, teacher annotations on both, "
                "refused before the right\n",
                docs.docs[paper].pages);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const std::string role = argv[2];
    if (!(role == "teacher" && argc == 4) && !(role == "student" && argc == 3))
        return 2;

    IRoutine *room = RoutineInstance(0);
    EventRecorder events;
    events.attach(*room);
    DocWatcher docs;
    room->SetDocEvent(&docs);
    if (!room->Init(argv[1]) || !beatUntil([&] { return events.has("OnInit 1"); }, "init"))
        return 3;
    room->Join();
    if (!beatUntil([&] { return !events.matching("OnRoomJoin").empty(); }, "the join"))
        return 3;
    if (events.matching("OnRoomJoin").front().rfind("OnRoomJoin 0 ", 0) != 0)
        return 3;
    const int result
        = role == "teacher" ? teacher(*room, events, docs, argv[3]) : student(*room, events, docs);
    std::fflush(stdout);
    return result;
}
