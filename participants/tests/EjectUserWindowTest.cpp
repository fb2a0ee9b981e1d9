/*
 * Drives the confirmation window against a class whose teacher and student each have a facade and
 * a client. A type picks the question, the buttons and the action, a user id or document id names
 * the target, and the confirm click carries the action out through the facade the window was built
 * with. Room changes are read only after pump(), either from the facade or from the open and close
 * events that OpenDocuments records.
 */
#include "bridge/testing/ClassOfThree.h"
#include "frameworks/libPramoxOSX/include/IDocEvent.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "participants/EjectUserWindow.h"

#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace {

class EjectUserWindowTest : public ClassOfThree<>
{};

// The documents a member holds, by the library's open and close events.
class OpenDocuments : public IDocEvent
{
public:
    std::vector<RtDocument *> opened;
    std::vector<uint32_t> closed;

    void OnDocJoinConfirm(bool) override {}
    // Kept in order of arrival, because the tests tell documents apart by position: opened[0] is
    // taken as the board created first.
    void OnDocOpened(RtDocument *doc) override { opened.push_back(doc); }
    void OnDocClosed(uint32_t docId) override { closed.push_back(docId); }
    void OnDocGotoPage(uint32_t, uint32_t, int32_t) override {}
    void OnDocSavedOnServer(uint32_t, bool, bool) override {}
    void OnDocPublish(uint32_t, bool, bool, bool) override {}
    void OnDocPageReady(uint32_t, RtPage *) override {}
    void OnDocReceiveAnno(uint32_t, uint32_t, RtAnnoBase *) override {}
    void OnDocRemoveAnno(uint32_t, uint32_t, int64_t) override {}
    void OnDocRename(uint32_t, const std::string &) override {}
    void OnPageChanged(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void OnDocPageStartRequest(uint32_t, uint32_t) override {}
    void OnDocUploadStatus(const std::string &, int32_t, int32_t) override {}
    void OnDocExtInfo(uint32_t, const std::string &) override {}
};

} // namespace

TEST_F(EjectUserWindowTest, TheTypeChoosesQuestionAndButtons)
{
    EjectUserWindow window("EjectUserWindow", nullptr, teacher->facade.get());
    // The window is not shown in this test, so its controls are loaded by hand before their widths
    // are read.
    window.loadWindowIfNeeded();
    const int width = window.width();
    const int button = window.configureBtn()->width();
    const struct
    {
        int64_t type;
        const char *question;
        bool cancel;
        // Two buttons leave 20 on each side of the middle, a single one is centred. With a width
        // of 400 and a button of 80, confirm sits at 200 - 80 - 20 = 100 and cancel at 220; alone,
        // confirm sits at (400 - 80) / 2 = 160.
        int confirmX;
    } cases[] = {
        {1, "确定要删除当前黑板页吗？", true, width / 2 - button - 20},
        {4, "当前文档已发布，请先取消发布再删除", false, (width - button) / 2},
        {2, "确定要删除吗?", true, width / 2 - button - 20},
        {3, "确定要清除全部标注吗?", true, width / 2 - button - 20},
        {7, "您已下席，演示权已自动丢失", false, (width - button) / 2},
        {5, "确定要授予演示权吗？授予后演示权限将自动转移", true, width / 2 - button - 20},
        {7, "您已下席，演示权已自动丢失", false, (width - button) / 2},
        {6, "确定要抢夺其他用户的演示权吗？", true, width / 2 - button - 20},
        {42, "确定要抢夺其他用户的演示权吗？", true, width / 2 - button - 20}, // question kept
    };
    // One window runs through all rows, so their order matters: one-button types follow two-button
    // ones and the reverse, which shows that the cancel button comes back. The unknown type 42 has
    // to stay right behind 6, whose question it is expected to keep.
    for (const auto &c : cases) {
        window.getTipTypeAbouTips(c.type);
        EXPECT_EQ(window.tipsTF()->text(), QString::fromUtf8(c.question)) << c.type;
        // isVisible() would be false for every child of a window that is not shown; isVisibleTo()
        // tells whether the button would appear with it.
        EXPECT_EQ(window.cancleBtn()->isVisibleTo(&window), c.cancel) << c.type;
        EXPECT_EQ(window.configureBtn()->x(), c.confirmX) << c.type;
        if (c.cancel) {
            EXPECT_EQ(window.cancleBtn()->x(), width / 2 + 20) << c.type;
        }
    }
}

TEST_F(EjectUserWindowTest, ConfirmingHandsThePresenterRightOver)
{
    // The teacher has to present first, since the notice checked below appears only when the
    // presenter hands the right over.
    ASSERT_TRUE(teacher->facade->RoomSetPresentor(1));
    pump();
    EjectUserWindow window("EjectUserWindow", nullptr, teacher->facade.get());
    QSignalSpy changed(&window, &EjectUserWindow::presenterChanged);
    QSignalSpy tips(&window, &EjectUserWindow::showTipsView);

    // Handed over by the presenter: the teacher hears whom it went to.
    window.showWindow();
    window.getEjectUser(2);
    window.getTipTypeAbouTips(5);
    window.clickEjectUserButton();
    pump();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(teacher->facade->RoomGetPresentor(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<int64_t>(), 2);
    ASSERT_EQ(tips.count(), 1);
    EXPECT_EQ(tips[0][0].toString(), "演示权已移交给李老师(老师)");

    // Taken from another: no notice. Cancelling changes nothing.
    window.getEjectUser(7);
    window.getTipTypeAbouTips(6);
    // Cancelling leaves target and type in place: the confirm click below, with nothing set again,
    // still gives the right to 7.
    window.clickCancleButton();
    pump();
    EXPECT_EQ(teacher->facade->RoomGetPresentor(), 2);
    window.clickEjectUserButton();
    pump();
    EXPECT_EQ(teacher->facade->RoomGetPresentor(), 7);
    EXPECT_EQ(tips.count(), 1);

    // Handed over by somebody who did not present: no notice either.
    window.getEjectUser(1);
    // The type is 5 again, but 7 presents now and not the teacher, so the type alone does not
    // bring the notice.
    window.getTipTypeAbouTips(5);
    window.clickEjectUserButton();
    pump();
    EXPECT_EQ(teacher->facade->RoomGetPresentor(), 1);
    EXPECT_EQ(tips.count(), 1);
}

TEST_F(EjectUserWindowTest, DocumentConfirmationsCloseRemoveOrClear)
{
    OpenDocuments teacherDocs, studentDocs;
    teacher->client->SetDocEvent(&teacherDocs);
    student->client->SetDocEvent(&studentDocs);
    ASSERT_TRUE(teacher->facade->RoomSetPresentor(1));
    ASSERT_TRUE(teacher->facade->DocNewBlackboard("板书", 64, true, true));
    ASSERT_TRUE(teacher->facade->DocNewBlackboard("板书2", 64, true, true));
    pump();
    ASSERT_EQ(teacherDocs.opened.size(), 2u);
    // The ids are copied out while both boards are open, so the checks after closing need no
    // document pointer.
    const uint32_t first = teacherDocs.opened[0]->m_docId;
    const uint32_t second = teacherDocs.opened[1]->m_docId;

    EjectUserWindow window("EjectUserWindow", nullptr, teacher->facade.get());
    QSignalSpy removed(&window, &EjectUserWindow::removeUploadEntries);
    QSignalSpy cleared(&window, &EjectUserWindow::cleanAllAnnoRequested);
    const struct
    {
        int64_t type;
        uint32_t docId;
        // Running totals over all rows, not the effect of one row. Type 2 shows why: with document
        // id 0 it raises removed to 1 and closes nothing, while with the second board's id it adds
        // that board to closed and leaves removed at 1.
        std::vector<uint32_t> closed;
        int removed;
        int cleared;
    } cases[] = {
        {4, first, {}, 0, 0},
        {3, first, {}, 0, 1},
        {2, 0, {}, 1, 1},
        {1, first, {first}, 1, 1},
        {2, second, {first, second}, 1, 1},
    };
    for (const auto &c : cases) {
        // Each confirm hides the window, so it is shown anew; otherwise the visibility check below
        // would pass without the click doing anything.
        window.showWindow();
        window.getTipTypeAbouTips(c.type);
        window.getDocId(c.docId, false, "课件.pdf");
        window.clickEjectUserButton();
        pump();
        EXPECT_FALSE(window.isVisible()) << c.type;
        EXPECT_EQ(teacherDocs.closed, c.closed) << c.type;
        EXPECT_EQ(removed.count(), c.removed) << c.type;
        EXPECT_EQ(cleared.count(), c.cleared) << c.type;
    }
    EXPECT_EQ(removed[0][0].toString(), "课件.pdf");
    // The student's client saw the same closes in the same order, so they reached the class and
    // not just the teacher's side.
    EXPECT_EQ(studentDocs.closed, (std::vector<uint32_t>{first, second}));
}

TEST_F(EjectUserWindowTest, AStudentsConfirmedCloseChangesNothing)
{
    OpenDocuments teacherDocs, studentDocs;
    teacher->client->SetDocEvent(&teacherDocs);
    student->client->SetDocEvent(&studentDocs);
    ASSERT_TRUE(teacher->facade->RoomSetPresentor(1));
    ASSERT_TRUE(teacher->facade->DocNewBlackboard("板书", 64, true, true));
    pump();
    ASSERT_EQ(studentDocs.opened.size(), 1u);
    const uint32_t board = studentDocs.opened[0]->m_docId;

    // Built on the student's facade, so the confirmed action runs with the student's rights while
    // the teacher's board is open.
    EjectUserWindow window("EjectUserWindow", nullptr, student->facade.get());
    for (int64_t type : {1, 2}) {
        window.getTipTypeAbouTips(type);
        window.getDocId(board, true, "板书");
        window.clickEjectUserButton();
    }
    pump();
    EXPECT_TRUE(teacherDocs.closed.empty());
    EXPECT_TRUE(studentDocs.closed.empty());
    // The board also has to remain in the student's own room state, not merely go without a close
    // event.
    EXPECT_TRUE(student->facade->GetDocById(board));
}
