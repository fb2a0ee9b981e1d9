#include "TestPaths.h"
#include "documents/tests/DocViewClass.h"
#include "whiteboard/DocDrawingView.h"

#include <gtest/gtest.h>

using namespace docviewclass;

// The main road of the document area through the class service with a student beside the
// teacher: the teacher draws on the whiteboard and the student sees it, adds a whiteboard,
// uploads and publishes a PDF, pages through it with the class following, pauses the sync, and
// deletes the added whiteboard.
TEST(DocViewRoadTest, TheTeacherLeadsTheClassThroughWhiteboardsAndADocument)
{
    Class room;
    ASSERT_TRUE(room.open());
    DocView &teacher = room.teacher->view;
    DocView &student = room.student->view;
    room.teacher->me.m_name = "王老师";
    RoomManager &library = *room.teacher->facade;
    teacher.show();
    student.show();
    ASSERT_TRUE(room.pumpUntil([&] { return !student.blackboardArray().isEmpty(); }));
    ASSERT_TRUE(library.RoomSetPresentor(TeacherId));
    room.pump();

    // The class's whiteboard, drawn on by the teacher.
    const uint32_t board = teacher.blackboardArray().first()->docid();
    teacher.selectPageSyncToAnother(board, 0);
    ASSERT_TRUE(room.pumpUntil([&] { return student.document() && teacher.document(); }));
    ASSERT_EQ(student.document()->docid(), board);
    DocDrawingView *pen = teacher.drawingView();
    pen->changeAnnotionStatus(2);
    pen->mouseDown({100, 100});
    pen->mouseDragged({140, 150});
    pen->mouseUp({140, 150});
    ASSERT_TRUE(room.pumpUntil([&] { return !student.drawingView()->drawLayerModels().empty(); }));
    EXPECT_FALSE(student.document()->defaultPage()->annosArray().empty());

    // A whiteboard of the teacher's own, to which the class moves.
    teacher.addNewBlackboard();
    ASSERT_TRUE(room.pumpUntil([&] {
        return student.blackboardArray().size() == 2 && student.document()
               && student.document()->docid() == student.blackboardArray().last()->docid();
    }));
    EXPECT_EQ(student.blackboardArray().last()->name(), QStringLiteral("王老师_1"));
    EXPECT_TRUE(student.drawingView()->drawLayerModels().empty());

    // The PDF, uploaded (transcoded page by page) and published.
    const QString file = QStringLiteral(ORV_DOC_TEST_DATA "/two-pages.pdf");
    ASSERT_TRUE(library.DocRemoteOpen(file, QStringLiteral("two-pages.pdf"), 0));
    ASSERT_TRUE(room.pumpUntil([&] {
        const auto &docs = teacher.documents();
        return !docs.isEmpty() && docs.first()->doc();
    }));
    const uint32_t pdf = teacher.documents().first()->docid();
    ASSERT_TRUE(library.DocPublish(pdf, true));
    ASSERT_TRUE(room.pumpUntil([&] { return student.strip()->queryNoteByDoc(pdf, false); }));

    // Paging with sync: the student follows.
    teacher.selectPageSyncToAnother(pdf, 0);
    ASSERT_TRUE(
        room.pumpUntil([&] { return student.document() && student.document()->docid() == pdf; }));
    EXPECT_EQ(student.switchDocKind(), QStringLiteral("document"));
    teacher.gotonextpage();
    ASSERT_TRUE(room.pumpUntil([&] { return student.currentPageId() == 1; }));
    EXPECT_EQ(teacher.currentPageId(), 1);

    // Sync paused: the teacher pages alone.
    teacher.turnOrStopThePage();
    ASSERT_FALSE(teacher.isSync());
    room.pump();
    teacher.gotprepage();
    ASSERT_TRUE(room.pumpUntil([&] { return teacher.currentPageId() == 0; }));
    room.pump();
    EXPECT_EQ(student.currentPageId(), 1);
    EXPECT_EQ(student.document()->docid(), pdf);

    // The added whiteboard deleted, once confirmed: the room's dialog closes it on the server.
    teacher.deleteBlackboard(1);
    DocQuestions &questions = room.teacher->questions;
    ASSERT_EQ(questions.asked.size(), 1u);
    ASSERT_EQ(questions.last().tipType, 1);
    ASSERT_TRUE(library.DocClose(questions.last().docId, questions.last().onServer));
    questions.answer(true);
    ASSERT_TRUE(room.pumpUntil([&] {
        return student.blackboardArray().size() == 1 && teacher.blackboardArray().size() == 1;
    }));
    EXPECT_EQ(student.blackboardArray().first()->docid(), board);
}
