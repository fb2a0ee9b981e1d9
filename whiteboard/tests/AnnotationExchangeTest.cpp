/*
 * Runs two boards, a teacher's and a student's, against one in-process service and checks that
 * what one draws or erases shows up on the other. Mouse events on the teacher's view become
 * records sent through his facade, and heartbeats carry them to the student's document receiver.
 * Nothing crosses over until pump() is called, so each drag needs one before the student's side is
 * read.
 */
#include "whiteboard/tests/AnnotationBoard.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using annotationboard::Board;

class AnnotationExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pramox::resetService();
        ASSERT_TRUE(teacher->open(1001, "teacher", teacher));
        ASSERT_TRUE(student->open(2002, "student", student));
        pump();
        // Each board's info is set when the opened document is reported to it, which takes the
        // pump after this call.
        ASSERT_TRUE(teacher->facade->DocNewWhiteboard(QStringLiteral("白板"), false));
        pump();
        ASSERT_TRUE(teacher->info && student->info);
        ASSERT_EQ(teacher->info->docid(), student->info->docid());
        teacher->view.show();
    }
    void TearDown() override { pramox::resetService(); }

    void pump()
    {
        for (int i = 0; i < 5; ++i) {
            teacher->client->HeartBeat();
            student->client->HeartBeat();
        }
    }

    // Widget coordinates from view coordinates (y upwards).
    static QPoint at(QPointF p) { return QPoint(int(p.x()), int(300 - p.y())); }

    void drag(DocDrawingView &view, QPointF from, QPointF to)
    {
        QTest::mousePress(&view, Qt::LeftButton, {}, at(from));
        // The move is built by hand so that it reports the left button as held; a move has no
        // button of its own, hence NoButton before it.
        QMouseEvent move(QEvent::MouseMove,
                         at(to),
                         view.mapToGlobal(at(to)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at(to));
    }

    std::shared_ptr<Board> teacher = std::make_shared<Board>();
    std::shared_ptr<Board> student = std::make_shared<Board>();
};

} // namespace

TEST_F(AnnotationExchangeTest, ATeachersStrokeReachesTheStudentAndHisEraserRemovesItOnBoth)
{
    teacher->view.changeAnnotionStatus(2);
    drag(teacher->view, {100, 100}, {150, 160});
    pump();

    ASSERT_EQ(student->view.drawLayerModels().size(), 1u);
    const DocDrawingModel &drawn = *student->view.drawLayerModels().front();
    const DocDrawingModel &mine = *teacher->view.drawLayerModels().front();
    EXPECT_EQ(drawn.identifier, mine.identifier);
    // Both views have the same size and scale, so the stroke has the same coordinates on either
    // side.
    EXPECT_EQ(drawn.startPoint, QPointF(100, 100));
    EXPECT_EQ(drawn.endPoint, QPointF(150, 160));
    // The eraser frees the models: keep the stroke's key.
    const QString strokeKey = drawn.identifier;
    const NotePagePtr studentPage = student->info->defaultPage();
    EXPECT_TRUE(studentPage->hasKey(strokeKey));
    const size_t libraryRecords = studentPage->page()->m_annos.size();
    EXPECT_GE(libraryRecords, 3u); // begin, add, end

    // The teacher drags the area eraser around the stroke.
    teacher->view.changeAnnotionStatus(7);
    // The area spans 50 to 250 both ways and so encloses the stroke from (100, 100) to (150, 160).
    drag(teacher->view, {50, 250}, {250, 50});
    pump();
    EXPECT_TRUE(teacher->view.drawLayerModels().empty());
    EXPECT_TRUE(student->view.drawLayerModels().empty());
    EXPECT_FALSE(studentPage->hasKey(strokeKey));
    // One erased stroke takes all its step records out of the library's page, not just one of
    // them.
    EXPECT_TRUE(studentPage->page()->m_annos.empty());
}
