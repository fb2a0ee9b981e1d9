/*
 * Drives one CustomDrawingView through mouse calls, received models and key events, then checks
 * what its host was sent, which tools the view filed and what its cached image shows. Mouse points
 * are view coordinates with y upwards, while records and models hold page coordinates with y
 * downwards. The view is 300 high at scale 1, so view y 100 is page y 200. The library page, the
 * note page over it and the view share one document, and a test may fill any of them directly.
 */
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/CustomDrawingView.h"
#include "whiteboard/DocDrawingViewHost.h"
#include "whiteboard/FreePenView.h"
#include "whiteboard/tests/RecordingDrawingHost.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A document of one page, a 400 × 300 view on it (scale 1) and the host.
class CustomDrawingViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.m_docId = 5;
        doc.m_pages = {&page};
        info = std::make_shared<NoteInfo>(&doc);
        view.setNoteInfo(info);
        view.setCurrentPage(info->defaultPage());
        view.setDrawingDelegate(&host);
        view.setEnableDraw(true);
    }
    // The page holds plain pointers, so the records made by addRecord are freed here. A test that
    // empties the page earlier has to delete them itself before clearing the list.
    void TearDown() override
    {
        for (RtAnnoBase *record : page.m_annos)
            delete record;
    }

    NotePagePtr notePage() const { return info->defaultPage(); }

    // Puts the record into the library's list only; neither the note page nor the view is told
    // about it.
    template<typename Record>
    Record *addRecord(int64_t id)
    {
        auto *record = new Record;
        record->m_annoId = id;
        page.m_annos.push_back(record);
        return record;
    }

    // A picture of the view rectangle r (bottom-left based), in the library list and filed.
    RtAnnoPicF *addPicture(int64_t id, const QRectF &r)
    {
        auto *pic = addRecord<RtAnnoPicF>(id);
        // The flip swaps the roles of top and bottom: QRectF(0, 0, 100, 50) becomes page top 300 −
        // 50 = 250 and page bottom 300 − 0 = 300.
        pic->m_rect = RtRectF{
            float(r.left()), float(300 - r.bottom()), float(r.right()), float(300 - r.top())};
        view.drawWithAnno(AnnoConvert::infoWithAnno(pic));
        return pic;
    }

    // The arguments are image pixels with row 0 at the top, so a row equals a page y and is 300
    // minus a view y. Zero means nothing was painted there.
    int alphaAt(int x, int y) const { return qAlpha(view.cacheImage().pixel(x, y)); }

    // Members are destroyed in reverse order, so the view goes first, while the host, the note
    // info, the document and the page it works on still exist.
    RtPage page;
    RtDocument doc;
    NoteInfoPtr info;
    RecordingDrawingHost host;
    CustomDrawingView view{QRect(0, 0, 400, 300)};
};

} // namespace

TEST_F(CustomDrawingViewTest, APenClickDrawsADotAndSendsBeginAddAndEnd)
{
    struct Case
    {
        double width;
        float dx;
    };
    // Width 6 moves the dot's second point by 4 units, while 3 and also 6.5 move it by 2, so the
    // offset does not simply grow with the width.
    for (const Case c : {Case{3, 2}, Case{6, 4}, Case{6.5, 2}}) {
        host.sent_.clear();
        view.changeAnnotionStatus(2);
        view.setLineWidth(c.width);
        view.mouseDown({100, 100});
        view.mouseUp({100, 100});
        ASSERT_EQ(host.sent_.size(), 3u) << c.width;
        const int32_t steps[] = {1, 2, 3};
        // The end step repeats the point of the add step. On the page y grows downwards, so the
        // dot runs from (100, 200) to (102, 202) for an offset of 2.
        const POINT_F points[] = {{100, 200}, {100 + c.dx, 200 + c.dx}, {100 + c.dx, 200 + c.dx}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(host.sent_[i].step, steps[i]) << c.width;
            EXPECT_FLOAT_EQ(host.sent_[i].point.x, points[i].x) << c.width << " step " << i;
            EXPECT_FLOAT_EQ(host.sent_[i].point.y, points[i].y) << c.width << " step " << i;
            // The three steps carry one id, which is what ties them into a single stroke.
            EXPECT_EQ(host.sent_[i].id, host.sent_[0].id);
        }
        EXPECT_EQ(view.initiativeTool(), nullptr);
    }
    // The dot is in the cache: from (100, 100) towards (102, 98) in view coordinates.
    EXPECT_GT(alphaAt(101, 201), 0);
}

TEST_F(CustomDrawingViewTest, HorizontalAndVerticalMovesAddNoPointAndTheEndCarriesTheRelease)
{
    view.changeAnnotionStatus(3);
    view.mouseDown({10, 10});
    view.mouseDragged({20, 20}); // both coordinates change: a point
    view.mouseDragged({30, 20}); // horizontal from the last point: none
    // Both coordinates differ from the last mouse position (30, 20), but x equals that of the last
    // point kept, (20, 20). The comparison is with the kept point, so nothing is added.
    view.mouseDragged({20, 40}); // vertical from it: none
    view.mouseUp({50, 60});
    ASSERT_EQ(host.sent_.size(), 3u);
    EXPECT_EQ(host.sent_[1].step, 2);
    EXPECT_FLOAT_EQ(host.sent_[1].point.y, 280);
    EXPECT_EQ(host.sent_[2].step, 3);
    // The release point (50, 60) becomes page (50, 300 − 60 = 240), although no drag reached it.
    EXPECT_FLOAT_EQ(host.sent_[2].point.x, 50);
    EXPECT_FLOAT_EQ(host.sent_[2].point.y, 240);
    const auto *end = static_cast<RtAnnoFreepenF *>(host.sent_[2].copy.get());
    EXPECT_EQ(end->m_highlight, 1);
    // The stroke's tool is filed under its id and painted into the cache.
    EXPECT_NE(view.getToolFromToolArray(QString::number(host.sent_[0].id)), nullptr);
    EXPECT_EQ(view.initiativeTool(), nullptr);
    // Pixel (15, 285) is view (15, 15), halfway along the segment from (10, 10) to (20, 20).
    EXPECT_GT(alphaAt(15, 285), 0);
}

TEST_F(CustomDrawingViewTest, TheEndOfAStrokeTakesTheRoomsRecordOfThatStrokeNotAPointers)
{
    // The room's list holds a pointer record (id 0) and the stroke as the room merged it.
    auto *pointer = addRecord<RtAnnoPointerF>(0);
    pointer->m_point = {300, 30};
    auto *merged = addRecord<RtAnnoFreepenF>(100);
    merged->m_step = 1;
    merged->m_width = 3;
    merged->m_points = {{10, 290}, {20, 280}, {30, 270}, {40, 260}};
    view.changeAnnotionStatus(2);
    view.mouseDown({10, 10});
    view.mouseDragged({20, 20});
    view.mouseDragged({30, 30});
    view.mouseUp({40, 40});
    // The merged record was given id 100 beforehand, so the lookup below only means something if
    // the view's stroke got the same id.
    ASSERT_EQ(host.sent_.front().id, 100);
    const QList<NoteAnnoPtr> stored
        = notePage()->getArrayFromAnnosArraykeyId(QStringLiteral("100"));
    ASSERT_EQ(stored.size(), 1);
    const auto &model = static_cast<const VXAnnoFreepenF &>(*stored[0]->vxAnnoBase());
    ASSERT_EQ(model.points.size(), 4);
    // The stored model keeps page coordinates: 260 is 300 − 40.
    EXPECT_EQ(model.points.last(), QPointF(40, 260));
    EXPECT_FALSE(notePage()->hasKey(QStringLiteral("0")));
}

TEST_F(CustomDrawingViewTest, LinesAndShapesEndAtTheLastDragPoint)
{
    struct Case
    {
        int32_t tag;
        int32_t code;
        int lineType;
    };
    for (const Case c : {Case{4, AnnoType::LineF, 0},
                         Case{8, AnnoType::LineF, 1},
                         Case{11, AnnoType::LineF, 2},
                         Case{5, AnnoType::RectF, -1}}) {
        host.sent_.clear();
        view.changeAnnotionStatus(c.tag);
        view.mouseDown({10, 10});
        view.mouseDragged({50, 60});
        // The release is far from the last drag point on purpose: the shape must end at (50, 60),
        // which is page (50, 240), and not at (200, 200).
        view.mouseUp({200, 200});
        ASSERT_EQ(host.sent_.size(), 1u) << c.tag;
        EXPECT_EQ(host.sent_[0].code, c.code);
        const RtRectF r = c.code == AnnoType::LineF
                              ? static_cast<RtAnnoLineF *>(host.sent_[0].copy.get())->m_rect
                              : static_cast<RtAnnoRectF *>(host.sent_[0].copy.get())->m_rect;
        EXPECT_FLOAT_EQ(r.left, 10);
        // The corners are sent as drawn, press point first, so top 290 is larger than bottom 240.
        EXPECT_FLOAT_EQ(r.top, 290);
        EXPECT_FLOAT_EQ(r.right, 50);
        EXPECT_FLOAT_EQ(r.bottom, 240);
        if (c.lineType >= 0) {
            EXPECT_EQ(static_cast<RtAnnoLineF *>(host.sent_[0].copy.get())->m_lineType, c.lineType);
        }
        EXPECT_NE(view.getToolFromToolArray(QString::number(host.sent_[0].id)), nullptr);
    }
    // A click without a drag records no shape.
    host.sent_.clear();
    // The rectangle tool, last in the table, is still selected here.
    view.mouseDown({10, 10});
    view.mouseUp({10, 10});
    EXPECT_TRUE(host.sent_.empty());
    // The smaller coordinates become the corner, whichever point is given first, and equal x
    // values give a width of 0.
    EXPECT_EQ(CustomDrawingView::setRectangleRect({5, 7}, {5, 2}), QRectF(5, 2, 0, 5));
}

TEST_F(CustomDrawingViewTest, OnlyToolsThatFollowTheMouseTrackIt)
{
    for (const auto &[tag, tracked] : std::vector<std::pair<int, bool>>{{0, false},
                                                                        {6, false},
                                                                        {9, false},
                                                                        {1, true},
                                                                        {2, true},
                                                                        {7, true},
                                                                        {12, true},
                                                                        {13, false}}) {
        view.changeAnnotionStatus(tag);
        EXPECT_EQ(view.hasTrackingArea(), tracked) << tag;
    }
    // The laser pointer sends one record per move, with id 0, and stores nothing.
    view.changeAnnotionStatus(1);
    // No button is pressed: a mere move is enough for the pointer to send.
    view.mouseMoved({40, 50});
    ASSERT_EQ(host.sent_.size(), 1u);
    EXPECT_EQ(host.sent_[0].code, AnnoType::PointerF);
    EXPECT_EQ(host.sent_[0].id, 0);
    EXPECT_TRUE(notePage()->annosArray().empty());
}

// The flag names do not tell the place. On this 100 × 50 picture a press near the top edge sets
// leftT, near the left edge leftB, near the right edge rightT and near the bottom edge rightB; the
// middle sets content.
TEST_F(CustomDrawingViewTest, APressChoosesThePicturesGrabZone)
{
    addPicture(50, QRectF(0, 0, 100, 50));
    struct Case
    {
        QPointF press;
        // A pointer to member lets each row of the table name the flag it expects.
        bool CustomDrawingView::GrabZones::*zone;
    };
    for (const Case c : {Case{{50, 45}, &CustomDrawingView::GrabZones::leftT},
                         Case{{5, 20}, &CustomDrawingView::GrabZones::leftB},
                         Case{{95, 20}, &CustomDrawingView::GrabZones::rightT},
                         Case{{50, 5}, &CustomDrawingView::GrabZones::rightB},
                         Case{{50, 20}, &CustomDrawingView::GrabZones::content}}) {
        view.changeAnnotionStatus(0);
        // The mark is cleared first so that the check below shows this press setting it again.
        static_cast<RtAnnoPicF *>(page.m_annos.front())->m_selected = 0;
        view.mouseDown(c.press);
        const CustomDrawingView::GrabZones &zones = view.grabZones();
        EXPECT_TRUE(zones.*c.zone) << c.press.x() << "," << c.press.y();
        // The flags add up as integers, so a sum of 1 means that exactly one zone is grabbed.
        EXPECT_EQ(int(zones.content) + zones.leftT + zones.leftB + zones.rightT + zones.rightB, 1);
        EXPECT_EQ(page.m_annos.front()->m_selected, 1);
        view.mouseUp(c.press);
        EXPECT_FALSE(view.grabZones().any());
    }
    // Outside the picture nothing is grabbed.
    view.changeAnnotionStatus(0);
    view.mouseDown({200, 200});
    EXPECT_FALSE(view.grabZones().any());
}

// The horizontal drag sets the new width and the height follows in proportion: 100 + 10 = 110
// gives 50 × 110 / 100 = 55. The page top stays at 250, so the bottom moves to 305, past the
// view's edge at 300. In the refused case the record is still sent, with the old size.
TEST_F(CustomDrawingViewTest, ResizingKeepsTheAspectAndRefusesTooSmallAPicture)
{
    struct Case
    {
        QRectF picture;
        QPointF press, drag;
        RtRectF sent; // page units
    };
    const Case cases[] = {
        // 30 × 20 by −10: the height would fall below 22, the size stays.
        {QRectF(0, 0, 30, 20), {25, 5}, {15, 5}, {0, 280, 30, 300}},
        // 100 × 50 by +10 grows to 110 × 55.
        {QRectF(0, 0, 100, 50), {95, 5}, {105, 5}, {0, 250, 110, 305}},
    };
    int64_t id = 60;
    for (const Case &c : cases) {
        // Each case starts from an empty page, so the press cannot hit the previous picture's
        // record.
        for (RtAnnoBase *record : page.m_annos)
            delete record;
        page.m_annos.clear();
        host.modified.clear();
        addPicture(++id, c.picture);
        view.changeAnnotionStatus(0);
        view.mouseDown(c.press);
        // The second press, (95, 5), lies close to both the right and the bottom edge, and the
        // bottom zone wins.
        ASSERT_TRUE(view.grabZones().rightB);
        view.mouseDragged(c.drag);
        // The change is sent during the drag, before the button is released.
        ASSERT_EQ(host.modified.size(), 1u);
        EXPECT_FLOAT_EQ(host.modified[0].left, c.sent.left);
        EXPECT_FLOAT_EQ(host.modified[0].top, c.sent.top);
        EXPECT_FLOAT_EQ(host.modified[0].right, c.sent.right);
        EXPECT_FLOAT_EQ(host.modified[0].bottom, c.sent.bottom);
        view.mouseUp(c.drag);
    }
}

// The grab point is 20 right of and 10 above the picture's corner, and that offset is kept while
// dragging. A drag to (500, 110) would put the corner at x 480, so it stops at 400 − 40 = 360; one
// to (120, 400) would put it at y 390, so it stops at 300 − 20 = 280, which is page top 0. The
// size does not change.
TEST_F(CustomDrawingViewTest, AMovedPictureStopsAtTheViewsEdges)
{
    struct Case
    {
        QPointF drag;
        RtRectF sent;
    };
    // A 40 × 20 picture at (100, 100) grabbed in its middle at (120, 110).
    const Case cases[] = {
        {{0, 110}, {0, 180, 40, 200}},      // past the left edge
        {{120, 0}, {100, 280, 140, 300}},   // past the bottom
        {{500, 110}, {360, 180, 400, 200}}, // past the right edge
        {{120, 400}, {100, 0, 140, 20}},    // past the top
    };
    for (const Case &c : cases) {
        for (RtAnnoBase *record : page.m_annos)
            delete record;
        page.m_annos.clear();
        host.modified.clear();
        addPicture(70, QRectF(100, 100, 40, 20));
        view.changeAnnotionStatus(0);
        view.mouseDown({120, 110});
        ASSERT_TRUE(view.grabZones().content);
        view.mouseDragged(c.drag);
        ASSERT_EQ(host.modified.size(), 1u);
        EXPECT_FLOAT_EQ(host.modified[0].left, c.sent.left) << c.drag.x() << "," << c.drag.y();
        EXPECT_FLOAT_EQ(host.modified[0].top, c.sent.top) << c.drag.x() << "," << c.drag.y();
        EXPECT_FLOAT_EQ(host.modified[0].right, c.sent.right);
        EXPECT_FLOAT_EQ(host.modified[0].bottom, c.sent.bottom);
        view.mouseUp(c.drag);
    }
}

TEST_F(CustomDrawingViewTest, TheAreaEraserTakesFloatRecordsStrictlyInsideAndIntegerOnesTouching)
{
    // The area runs from page (10, 10) to (110, 110).
    auto *touchingF = addRecord<RtAnnoFreepenF>(1);
    // The first point lies on the area's left edge, x 10. That is not strictly inside, so the
    // float record stays, while the integer record with the same points goes.
    touchingF->m_points = {{10, 50}, {60, 60}};
    auto *insideF = addRecord<RtAnnoFreepenF>(2);
    insideF->m_points = {{20, 20}, {50, 50}};
    auto *touchingInt = addRecord<RtAnnoFreepenEx>(3);
    touchingInt->m_points = {{10, 50}, {60, 60}};
    auto *outsideInt = addRecord<RtAnnoFreepenEx>(4);
    outsideInt->m_points = {{9, 50}, {60, 60}};
    // A stroke without points has no extent to test and must not be erased.
    auto *empty = addRecord<RtAnnoFreepenF>(5);
    (void) empty;
    auto *text = addRecord<RtAnnoTextF>(6);
    text->m_rect = {30, 30, 60, 50};
    view.changeAnnotionStatus(7);
    view.mouseDown({10, 290});
    view.mouseDragged({110, 190});
    // The drag highlights what the release erases; a text's highlight hangs below its corner.
    ASSERT_TRUE(view.tempToolDic().has_value());
    // The three are the float stroke 2, the float text 6 and the integer stroke 3.
    ASSERT_EQ(view.tempToolDic()->size(), 3u);
    const auto textHighlight = view.getTmpToolFromToolArray(QStringLiteral("6"));
    ASSERT_NE(textHighlight, nullptr);
    // The text's page rows 30 to 50 are view y 270 down to 250, hence a rectangle from 250 with
    // height 20.
    EXPECT_EQ(static_cast<DrawingRectangleTool &>(*textHighlight).rectangle(),
              QRectF(30, 250, 30, 20));
    view.mouseUp({110, 190});
    // The float records go first and the integer ones after them, so the order differs from that
    // of the page's list.
    EXPECT_EQ(host.removed, (std::vector<int64_t>{2, 6, 3}));
    // The release empties the highlights but leaves the dictionary itself in place.
    EXPECT_TRUE(view.tempToolDic()->empty());
}

TEST_F(CustomDrawingViewTest, ThePointEraserTestsTwelveUnitsLeftOfAndBelowTheClick)
{
    struct Case
    {
        QPointF click;
        bool erases;
    };
    // The second click is on the line itself, but the point tested lies off it.
    for (const Case c : {Case{{62, 212}, true}, Case{{50, 200}, false}}) {
        for (RtAnnoBase *record : page.m_annos)
            delete record;
        page.m_annos.clear();
        host.removed.clear();
        auto *line = addRecord<RtAnnoLineF>(9);
        line->m_rect = {40, 100, 60, 100}; // along page y 100, view y 200
        // The area eraser uses this same status; a press and release without a drag in between
        // makes it the point eraser.
        view.changeAnnotionStatus(7);
        view.mouseDown(c.click);
        view.mouseUp(c.click);
        EXPECT_EQ(host.removed.size(), c.erases ? 1u : 0u) << c.click.x() << "," << c.click.y();
        EXPECT_EQ(view.downPoint(), c.click - QPointF(12, 12));
    }
}

TEST_F(CustomDrawingViewTest, UndoRemovesTheLastOwnAnnotationAndThenNothing)
{
    view.changeAnnotionStatus(5);
    view.mouseDown({10, 10});
    view.mouseDragged({50, 60});
    view.mouseUp({50, 60});
    const int64_t id = host.sent_.at(0).id;
    ASSERT_NE(view.getToolFromToolArray(QString::number(id)), nullptr);
    view.cleanOrEraserAnno(6);
    EXPECT_EQ(host.removed, (std::vector<int64_t>{id}));
    EXPECT_EQ(view.getToolFromToolArray(QString::number(id)), nullptr);
    EXPECT_TRUE(notePage()->annosArray().empty());
    // A tool is set by hand so that the second undo can be seen clearing it even though there is
    // no annotation left to remove.
    view.setCurrentTool(std::make_shared<DrawingLineTool>());
    view.cleanOrEraserAnno(6);
    EXPECT_EQ(host.removed.size(), 1u);
    EXPECT_EQ(view.currentTool(), nullptr);
}

TEST_F(CustomDrawingViewTest, ReceivedStrokesDrawChunkByChunkFromTheStoredPoint)
{
    // Step types 1, 2 and 3 begin, continue and end a stroke; the points are page coordinates.
    const auto step = [](int64_t id, uint8_t stepType, QList<QPointF> points) {
        auto m = std::make_shared<VXAnnoFreepenF>();
        m->type = VXAnnoType::FreepenF;
        m->annoId = id;
        m->stepType = stepType;
        m->points = points;
        m->lineSize = 4;
        return m;
    };
    view.drawWithAnno(step(9, 1, {{10, 10}, {20, 20}}));
    view.drawWithAnno(step(9, 2, {{40, 20}}));
    // The stored point stays in page coordinates and is the start of the next chunk's segment.
    EXPECT_EQ(view.lastPointDic().value(QStringLiteral("9")), QPointF(40, 20));
    EXPECT_EQ(view.pointCount(), 2);
    // The single added point is joined to the stored one: page y 20 is image row 20.
    EXPECT_GT(alphaAt(30, 20), 0);
    view.drawWithAnno(step(9, 3, {{40, 20}}));
    // The end step resets the count, so the next stroke starts from zero.
    EXPECT_EQ(view.pointCount(), 0);
    // Received strokes are painted, not filed, until the page is rebuilt.
    EXPECT_EQ(view.getToolFromToolArray(QStringLiteral("9")), nullptr);
    EXPECT_EQ(view.currentTool(), nullptr);
}

// The begin step of a received stroke puts up a marker under the stroke's id. removeFreePenView
// takes down only markers whose id the page has stored, so a stroke still in progress keeps its
// own.
TEST_F(CustomDrawingViewTest, PenMarkersGoWithTheStrokesThePageStores)
{
    const auto begin = [](int64_t id) {
        auto m = std::make_shared<VXAnnoFreepenEx>();
        m->type = VXAnnoType::FreepenEx;
        m->annoId = id;
        m->stepType = 1;
        m->points = {QPointF(50, 50)};
        return m;
    };
    view.drawWithAnno(begin(7));
    view.drawWithAnno(begin(8));
    ASSERT_NE(view.viewWithIdentifier(QStringLiteral("7")), nullptr);
    ASSERT_NE(view.viewWithIdentifier(QStringLiteral("8")), nullptr);
    // The marker sits at the pen: its origin is the point minus (4, 42), bottom-left based.
    EXPECT_EQ(view.viewWithIdentifier(QStringLiteral("7"))->geometry().topLeft(), QPoint(46, 50));
    notePage()->addVxAnnotation(std::make_shared<NoteAnno>(VXAnnoPtr(begin(7))));
    view.removeFreePenView();
    EXPECT_EQ(view.viewWithIdentifier(QStringLiteral("7")), nullptr);
    EXPECT_NE(view.viewWithIdentifier(QStringLiteral("8")), nullptr);
    // The end step of a stroke removes its own marker.
    auto end = begin(8);
    // The end step needs no stored stroke: 8 was never added to the page.
    end->stepType = 3;
    view.drawWithAnno(end);
    EXPECT_EQ(view.viewWithIdentifier(QStringLiteral("8")), nullptr);
}

TEST_F(CustomDrawingViewTest, ShapesArePaintedBottomUpAndTextsTopDown)
{
    auto rect = std::make_shared<VXAnnoRectF>();
    rect->type = VXAnnoType::RectF;
    rect->annoId = 1;
    rect->rect = QRectF(20, 20, 40, 40);
    rect->lineSize = 4;
    view.drawWithAnno(rect);
    EXPECT_GT(alphaAt(20, 40), 0); // page (20, 40): image row 40
    // Row 260 is row 40 mirrored, so paint there would mean that y was flipped once too often or
    // too seldom.
    EXPECT_EQ(alphaAt(20, 260), 0);

    auto text = std::make_shared<VXAnnoTextF>();
    text->type = VXAnnoType::TextF;
    text->annoId = 2;
    // The rectangle has no size, and the text is drawn all the same from its corner.
    text->rect = QRectF(200, 100, 0, 0);
    text->fontSize = 30;
    text->text = QStringLiteral("WWW");
    view.drawWithAnno(text);
    int above = 0, below = 0;
    for (int y = 0; y < 300; ++y) {
        // The chosen counter grows by one for each painted pixel. Rows 100 to 139 count as below,
        // and all other rows, also those from 140 on, count as above.
        for (int x = 200; x < 300; ++x)
            (y >= 100 && y < 140 ? below : above) += alphaAt(x, y) > 0;
    }
    EXPECT_GT(below, 0);
    EXPECT_EQ(above, 0);
    // Coordinates beyond reach are stored, never drawn.
    rect->annoId = 3;
    // 1e9 is beyond RtPagePoint::DrawableLimit, so no tool is made for this id.
    rect->rect = QRectF(1e9, 20, 40, 40);
    view.drawWithAnno(rect);
    EXPECT_EQ(view.getToolFromToolArray(QStringLiteral("3")), nullptr);
}

TEST_F(CustomDrawingViewTest, ARebuildClampsATallPictureToTheViewWhileDrawingDoesNot)
{
    auto pic = std::make_shared<VXAnnoPic>();
    pic->type = VXAnnoType::Pic;
    pic->annoId = 4;
    pic->rect = QRectF(10, 0, 100, 500);
    pic->url = QStringLiteral("http://host/get?imageKey=nothing_here");
    view.drawWithAnno(pic);
    const auto drawn = view.getToolFromToolArray(QStringLiteral("4"));
    ASSERT_NE(drawn, nullptr);
    // The page rectangle runs from 0 to 500, so in the view its lower edge is at 300 − 500 = −200
    // and the full height is kept.
    EXPECT_EQ(static_cast<DrawingImageTool &>(*drawn).rectangle(), QRectF(10, -200, 100, 500));
    // The rebuild works from the models stored in the page, and drawing alone did not store this
    // one, so it has to be added first.
    notePage()->addVxAnnotation(std::make_shared<NoteAnno>(VXAnnoPtr(pic)));
    view.resetDrawingAnno(QStringLiteral("change"));
    const auto rebuilt = view.getToolFromToolArray(QStringLiteral("4"));
    // The height is cut to the view's 300 and the origin rises to 0; x and width stay as they are.
    EXPECT_EQ(static_cast<DrawingImageTool &>(*rebuilt).rectangle(), QRectF(10, 0, 100, 300));
}

TEST_F(CustomDrawingViewTest, PageKeysReachTheHost)
{
    for (const auto &[key, previous] :
         std::vector<std::pair<Qt::Key, bool>>{{Qt::Key_Return, false},
                                               {Qt::Key_Space, false},
                                               {Qt::Key_Right, false},
                                               {Qt::Key_Down, false},
                                               {Qt::Key_Left, true},
                                               {Qt::Key_Up, true}}) {
        host.pages.clear();
        QTest::keyClick(&view, key);
        // The host gets true for a step back and false for a step forward, and one key press must
        // reach it exactly once.
        EXPECT_EQ(host.pages, std::vector<bool>{previous}) << key;
    }
}
