#include "TestPaths.h"
#include "bridge/RoomManager.h"
#include "documents/DocManageWindow.h"
#include "documents/DocOpenGLView.h"
#include "documents/DocView.h"
#include "documents/NoteView.h"
#include "documents/NoteViewStrip.h"
#include "participants/EjectUserWindow.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/DocUploadTipsWindow.h"
#include "whiteboard/DocDrawingView.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

namespace {

class RoomDocumentsTest : public RoomTest
{
protected:
    // Makes user 1 the presenter and moves the class to its whiteboard's first page, once the
    // document view knows the whiteboard; `board` is its document id.
    void showClassWhiteboard(DocView *view, uint32_t &board)
    {
        ASSERT_TRUE(waitFor([view] { return !view->blackboardArray().isEmpty(); }));
        board = view->blackboardArray().first()->docid();
        RoomManager *facade = RoomManager::shareRoomManager();
        ASSERT_TRUE(facade->RoomSetPresentor(1));
        ASSERT_TRUE(facade->DocGotoPage(board, 0, true));
        ASSERT_TRUE(waitFor(
            [view, board] { return view->document() && view->document()->docid() == board; }));
    }
};

} // namespace

// The teacher in this program and a student on another client: the room's document view shows
// the class's whiteboard, what the teacher draws reaches the student, and the document list
// follows the document view.
TEST_F(RoomDocumentsTest, TheTeachersDrawingOnTheClassWhiteboardReachesTheStudent)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    enter(1, "王老师", "teacher");
    DocView *view = room->docView();
    uint32_t board = 0;
    ASSERT_NO_FATAL_FAILURE(showClassWhiteboard(view, board));
    // The class's whiteboard is shown from the start: the move and the presenter still arrive.
    settle();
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

// The room puts the strip widget behind the document view, which answers the strip's questions,
// and the page view behind its page player.
TEST_F(RoomDocumentsTest, TheDocumentViewWorksWithTheStripWidgetAndThePageView)
{
    enter(1, "王老师", "teacher");
    DocView *view = room->docView();
    auto *strip = dynamic_cast<NoteViewStrip *>(view->strip());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->view(), room->noteView());
    EXPECT_EQ(room->noteView()->host(), view);

    auto *page = dynamic_cast<DocOpenGLView *>(view->pagePlayer());
    ASSERT_TRUE(page);
    // Before anyone moves the class, the class's whiteboard is shown and its page drawn, where
    // the drawing view lies over it.
    ASSERT_TRUE(waitFor([view] { return view->document() != nullptr; }));
    ASSERT_FALSE(view->blackboardArray().isEmpty());
    EXPECT_EQ(view->document(), view->blackboardArray().first());
    EXPECT_FALSE(view->blackboard()->isHidden());
    EXPECT_FALSE(page->isHidden());
    EXPECT_EQ(page->geometry(), view->drawingView()->geometry());
    EXPECT_FALSE(page->geometry().isEmpty());
}

// Confirming the document view's question to clear the page clears it.
TEST_F(RoomDocumentsTest, ConfirmingClearAllClearsTheShownPage)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    enter(1, "王老师", "teacher");
    DocView *view = room->docView();
    uint32_t board = 0;
    ASSERT_NO_FATAL_FAILURE(showClassWhiteboard(view, board));
    RoomManager *facade = RoomManager::shareRoomManager();
    RtAnnoRectF rect;
    ASSERT_TRUE(facade->DocAddAnnotation(board, 0, &rect));
    ASSERT_TRUE(waitFor([&] {
        RtDocument *doc = student.client->GetDocById(board);
        return doc && !doc->m_pages.empty() && !doc->m_pages[0]->m_annos.empty();
    }));

    // The tool bar's clear-all asks in the room's confirmation window over the document view.
    view->clickCleanAnno(view->cleanAllBtn());
    auto *confirm = view->findChild<EjectUserWindow *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->tipType(), 3);
    confirm->configureBtn()->click();
    EXPECT_FALSE(confirm->isVisible());

    EXPECT_TRUE(view->document()->defaultPage()->annosArray().empty());
    EXPECT_TRUE(waitFor([&] {
        RtDocument *doc = student.client->GetDocById(board);
        return doc && !doc->m_pages.empty() && doc->m_pages[0]->m_annos.empty();
    }));
}

// An upload started in the document management window ends when its document opens: the next one
// starts without the warning.
TEST_F(RoomDocumentsTest, AnUploadEndsInTheManagementWindowWhenItsDocumentOpens)
{
    enter(1, "王老师", "teacher");
    QTemporaryDir dir;
    const QString file = dir.filePath("picture.png");
    const QString picture = QDir::cleanPath(
        QStringLiteral(ORV_TEST_DATA_DIR "/../../../documents/tests/data/picture.png"));
    ASSERT_TRUE(QFile::copy(picture, file));
    child->tabbarView()->showDocManageWindow();
    DocManageWindow *window = child->tabbarView()->docManageWindow();
    ASSERT_TRUE(window);
    window->setFileChooser([file](QWidget *,
                                  const QString &,
                                  const QStringList &,
                                  std::function<void(const QStringList &)> done) { done({file}); });
    window->uploadFile();
    ASSERT_TRUE(window->isUpload());
    window->setUploadFileName(QStringLiteral("picture.png"));

    DocView *view = room->docView();
    ASSERT_TRUE(waitFor(
        [view] { return !view->documents().isEmpty() && view->documents().first()->doc(); }));
    EXPECT_FALSE(window->isUpload());
    EXPECT_TRUE(window->uploadFileName().isEmpty());
}

// The management window's questions show in the room's windows over it and act: going on with a
// second upload stops the first and opens the chooser; deleting an uploaded document deletes it
// for the class once confirmed, and a cancel keeps it.
TEST_F(RoomDocumentsTest, TheManagementWindowsQuestionsShowInTheRoomsWindowsAndAct)
{
    enter(1, "王老师", "teacher");
    QTemporaryDir dir;
    const QString file = dir.filePath("picture.png");
    ASSERT_TRUE(QFile::copy(QDir::cleanPath(QStringLiteral(
                                ORV_TEST_DATA_DIR "/../../../documents/tests/data/picture.png")),
                            file));
    child->tabbarView()->showDocManageWindow();
    DocManageWindow *window = child->tabbarView()->docManageWindow();
    ASSERT_TRUE(window);
    int chooserOpened = 0;
    window->setFileChooser([&chooserOpened, file](QWidget *,
                                                  const QString &,
                                                  const QStringList &,
                                                  std::function<void(const QStringList &)> done) {
        ++chooserOpened;
        done({file});
    });

    window->setIsUpload(true);
    window->uploadFile();
    auto *tips = window->findChild<DocUploadTipsWindow *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(tips);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(tips->type(), "docUP");
    EXPECT_EQ(chooserOpened, 0);
    tips->continueBtn()->click();
    EXPECT_FALSE(tips->isVisible());
    EXPECT_EQ(chooserOpened, 1);
    ASSERT_TRUE(window->isUpload()) << "the new upload runs";

    DocView *view = room->docView();
    ASSERT_TRUE(waitFor(
        [view] { return !view->documents().isEmpty() && view->documents().first()->doc(); }));
    const uint32_t docId = view->documents().first()->docid();
    // The list's cells are made again as the list changes: the button is looked up each time.
    const auto deleteButton = [window]() -> QPushButton * {
        QWidget *cell = window->docTableview()->cellWidget(0, 0);
        return cell ? cell->findChild<QPushButton *>("deleteBtn") : nullptr;
    };
    ASSERT_TRUE(deleteButton());

    deleteButton()->click();
    auto *confirm = window->findChild<EjectUserWindow *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->tipType(), 2);
    EXPECT_EQ(confirm->docId(), docId);
    confirm->cancleBtn()->click();
    settle();
    EXPECT_EQ(view->documents().size(), 1);

    ASSERT_TRUE(deleteButton());
    deleteButton()->click();
    EXPECT_TRUE(confirm->isVisible());
    confirm->configureBtn()->click();
    EXPECT_TRUE(waitFor([view] { return view->documents().isEmpty(); }));
}

// The picture operations under the tool bar start their sources once the class shows a page:
// the first row opens the file chooser.
TEST_F(RoomDocumentsTest, ChoosingTheFilePictureOperationOpensTheFileChooser)
{
    enter(1, "王老师", "teacher");
    DocView *view = room->docView();
    uint32_t board = 0;
    ASSERT_NO_FATAL_FAILURE(showClassWhiteboard(view, board));
    int asked = 0;
    view->setFileChooser([&asked](QWidget *, const QString &, const QStringList &types, auto done) {
        ++asked;
        EXPECT_TRUE(types.contains(QStringLiteral("png")));
        done({});
    });

    view->selectedOperation(101);
    EXPECT_EQ(asked, 1);
}
