#include "bridge/RoomManager.h"
#include "documents/DocManageWindow.h"
#include "documents/DocView.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "whiteboard/DocDrawingView.h"

namespace {

class RoomDocumentsTest : public RoomTest
{};

} // namespace

// The teacher in this program and a student on another client: the room's document view shows
// the class's whiteboard, what the teacher draws reaches the student, and the document list
// follows the document view.
TEST_F(RoomDocumentsTest, TheTeachersDrawingOnTheClassWhiteboardReachesTheStudent)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    enter(1, "王老师", "teacher");
    DocView *view = room->docView();
    ASSERT_TRUE(waitFor([view] { return !view->blackboardArray().isEmpty(); }));
    const uint32_t board = view->blackboardArray().first()->docid();
    RoomManager *facade = RoomManager::shareRoomManager();
    ASSERT_TRUE(facade->RoomSetPresentor(1));
    ASSERT_TRUE(facade->DocGotoPage(board, 0, true));
    ASSERT_TRUE(
        waitFor([view, board] { return view->document() && view->document()->docid() == board; }));
    room->setIsPresentor(true);
    view->setMyUserInfo(1);
    EXPECT_FALSE(view->setView()->isHidden());

    // The teacher side annotates from a teacher seat.
    room->OnRoomDataKey("teacher_video_seat", "");
    room->userGoRostrumOrAskView(room->myUser());
    ASSERT_TRUE(waitFor([this] { return room->rostrumIdStr() == "1"; }));
    view->drawingView()->changeAnnotionStatus(2);
    view->drawingView()->mouseDown({100, 100});
    view->drawingView()->mouseDragged({140, 150});
    view->drawingView()->mouseUp({140, 150});
    ASSERT_TRUE(waitFor([&] {
        RtDocument *doc = student.client->GetDocById(board);
        return doc && !doc->m_pages.empty() && !doc->m_pages[0]->m_annos.empty();
    }));

    // The document management window opens on the document area's entries and, once open, lists
    // each change of the documents.
    view->OnDocUploadStatus("/home/me/讲义.pdf", 1, 30);
    child->tabbarView()->showDocManageWindow();
    DocManageWindow *window = child->tabbarView()->docManageWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->docListArray().size(), 1);
    EXPECT_EQ(window->docListArray().first()->name(), QStringLiteral("讲义.pdf"));
    view->OnDocUploadStatus("/home/me/习题.pdf", 1, 10);
    ASSERT_EQ(window->docListArray().size(), 2);
    EXPECT_EQ(window->docListArray().first()->name(), QStringLiteral("习题.pdf"));
}
