#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "roomstate/RoomState.h"
#include "whiteboard/AdjustTextView.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/DocDrawingViewHost.h"
#include "whiteboard/PictureCache.h"
#include "whiteboard/tests/RecordingDrawingHost.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A document of one page, a view of 400 × 300 on it, and the host.
class DocDrawingViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.m_pageId = 0;
        doc.m_docId = 5;
        doc.m_pages = {&page};
        info = std::make_shared<NoteInfo>(&doc);
        view.setNoteInfo(info);
        view.setCurrentPage(info->defaultPage());
        view.setDrawingDelegate(&host);
        view.setAnnoId(1);
        view.show();
    }

    // Widget coordinates from view coordinates (y upwards).
    QPoint at(QPointF viewPoint) const
    {
        return QPoint(int(viewPoint.x()), int(300 - viewPoint.y()));
    }

    void drag(QPointF from, std::initializer_list<QPointF> through)
    {
        QTest::mousePress(&view, Qt::LeftButton, {}, at(from));
        for (const QPointF p : through) {
            QMouseEvent move(QEvent::MouseMove,
                             at(p),
                             view.mapToGlobal(at(p)),
                             Qt::NoButton,
                             Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &move);
        }
        const QPointF last = through.size() ? *(through.end() - 1) : from;
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at(last));
    }

    NotePagePtr notePage() const { return info->defaultPage(); }

    RtPage page;
    RtDocument doc;
    NoteInfoPtr info;
    RecordingDrawingHost host;
    DocDrawingView view{QRect(0, 0, 400, 300)};
};

} // namespace

TEST_F(DocDrawingViewTest, APenStrokeSendsBeginAddsAndEndUnderOneId)
{
    view.changeAnnotionStatus(2);
    view.setLineWidth(2.9);
    drag({10, 10}, {{20, 15}, {30, 40}});
    ASSERT_EQ(host.sent_.size(), 4u);
    const int32_t steps[] = {1, 2, 2, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.sent_[i].code, AnnoType::FreepenF);
        EXPECT_EQ(host.sent_[i].step, steps[i]);
        EXPECT_EQ(host.sent_[i].points, 1u);
        EXPECT_EQ(host.sent_[i].id, 100);
        EXPECT_EQ(host.sent_[i].width, 2);
    }
    const auto *first = static_cast<RtAnnoFreepenF *>(host.sent_[0].copy.get());
    EXPECT_FLOAT_EQ(first->m_points[0].x, 10);
    EXPECT_FLOAT_EQ(first->m_points[0].y, 290); // page y runs downwards
    EXPECT_EQ(view.annoId(), 100);
    ASSERT_EQ(view.drawLayerModels().size(), 1u);
    const auto &model = *view.drawLayerModels().front();
    EXPECT_EQ(model.identifier, QStringLiteral("100"));
    EXPECT_EQ(model.drawLayer.lineWidth(), 2.9);
    EXPECT_EQ(model.startPoint, QPointF(10, 10));
    EXPECT_EQ(model.endPoint, QPointF(30, 40));
    // Every step stored, the stroke whole in the first element.
    EXPECT_EQ(notePage()->annosArray().size(), 4u);
    EXPECT_EQ(notePage()->getArrayFromAnnosArraykeyId("100").size(), 4);
    EXPECT_EQ(notePage()->annotations().size(), 1);
}

TEST_F(DocDrawingViewTest, APenClickSendsABeginAndAnEnd)
{
    view.changeAnnotionStatus(3);
    drag({50, 50}, {});
    ASSERT_EQ(host.sent_.size(), 2u);
    EXPECT_EQ(host.sent_[0].step, 1);
    EXPECT_EQ(host.sent_[1].step, 3);
    EXPECT_EQ(static_cast<RtAnnoFreepenF *>(host.sent_[1].copy.get())->m_highlight, 1);
}

TEST_F(DocDrawingViewTest, ShapesAreSentOnceAtTheReleaseWithTheirCorners)
{
    const struct
    {
        long tag;
        int32_t code;
    } cases[] = {{4, AnnoType::LineF},
                 {8, AnnoType::LineF},
                 {11, AnnoType::LineF},
                 {5, AnnoType::RectF},
                 {10, AnnoType::Circle}};
    for (const auto &c : cases) {
        host.sent_.clear();
        view.changeAnnotionStatus(c.tag);
        drag({100, 100}, {{80, 120}, {60, 150}}); // up and to the left
        ASSERT_EQ(host.sent_.size(), 1u) << c.tag;
        EXPECT_EQ(host.sent_[0].code, c.code) << c.tag;
        const RtAnnoBase *record = host.sent_[0].copy.get();
        if (c.code == AnnoType::Circle) {
            const tagRECT r = static_cast<const RtAnnoCircle *>(record)->m_rect;
            EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}),
                      (std::array{100, 200, 60, 150}));
        } else {
            const RtRectF r = c.code == AnnoType::LineF
                                  ? static_cast<const RtAnnoLineF *>(record)->m_rect
                                  : static_cast<const RtAnnoRectF *>(record)->m_rect;
            EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}),
                      (std::array{100.f, 200.f, 60.f, 150.f}));
        }
        EXPECT_EQ(view.drawLayerModels().back()->identifier, QString::number(host.sent_[0].id));
    }
    EXPECT_EQ(notePage()->annosArray().size(), 5u);
    EXPECT_EQ(notePage()->annotations().size(), 5);
}

TEST_F(DocDrawingViewTest, TagsAndTypesMapBothWays)
{
    const long tags[] = {-1, 1, 2, 3, 4, 8, 11, 5, 10, 12, 9, 7};
    for (const long tag : tags) {
        view.changeAnnotionStatus(tag);
        EXPECT_EQ(view.getCurrentTag(), tag);
    }
    view.changeAnnotionStatus(2);
    for (const long keep : {0L, 6L, 99L}) {
        view.changeAnnotionStatus(keep);
        EXPECT_EQ(view.type(), uint64_t(DocDrawingView::ToolPen)) << keep;
    }
    view.setType(DocDrawingView::ToolUnused);
    EXPECT_EQ(view.getCurrentTag(), 0);
}

TEST_F(DocDrawingViewTest, OnlyAllowedUsersDraw)
{
    RoomState room;
    UserInfo me;
    me.m_userId = 7;
    room.setMyUser(&me);
    const struct
    {
        int32_t role;
        uint32_t status;
        bool draws;
    } cases[] = {
        {0, 0, false},
        {0, UserStatus::AnnotationRight, true},
        {UserRole::Teacher, UserStatus::AnnotationRight, false}, // not on a teacher seat
    };
    view.changeAnnotionStatus(2);
    for (const auto &c : cases) {
        host.sent_.clear();
        me.m_role = c.role;
        me.m_status = c.status;
        drag({10, 10}, {{20, 20}});
        EXPECT_EQ(!host.sent_.empty(), c.draws) << c.role << " " << c.status;
    }
}

TEST_F(DocDrawingViewTest, PageKeys)
{
    const struct
    {
        Qt::Key key;
        bool previous;
    } cases[] = {{Qt::Key_Return, false},
                 {Qt::Key_Space, false},
                 {Qt::Key_Right, false},
                 {Qt::Key_Down, false},
                 {Qt::Key_Left, true},
                 {Qt::Key_Up, true}};
    for (const auto &c : cases) {
        host.pages.clear();
        QTest::keyClick(&view, c.key);
        EXPECT_EQ(host.pages, std::vector<bool>{c.previous}) << c.key;
    }
}

TEST_F(DocDrawingViewTest, NoCursorIsSetOnlyForExactlyThatSystemVersion)
{
    for (const char *version : {"", "10.15.1", "10.15"}) {
        DocDrawingView fresh(QRect(0, 0, 100, 100));
        fresh.setSystemVersion(version);
        fresh.changeAnnotionStatus(2);
        EXPECT_EQ(fresh.cursorWasSet(), QString(version) != "10.15") << version;
    }
}

TEST_F(DocDrawingViewTest, RedrawKeepsStackingOrderAndTextHeights)
{
    auto store = [this](const VXAnnoPtr &model) {
        notePage()->addVxAnnotation(std::make_shared<NoteAnno>(model));
    };
    RtAnnoRectF rect;
    rect.m_annoId = 1;
    rect.m_rect = {10, 10, 50, 50};
    RtAnnoTextF text;
    text.m_annoId = 2;
    text.m_rect = {100, 100, 150, 150};
    text.m_fontSize = 20;
    text.m_text = "abc\n";
    RtAnnoText intText;
    intText.m_annoId = 3;
    intText.m_rect = {100, 200, 150, 250};
    intText.m_fontSize = 20;
    intText.m_text = "abc\n";
    RtAnnoTextF leadingEmpty = text;
    leadingEmpty.m_annoId = 4;
    leadingEmpty.m_text = "\nabc";
    RtAnnoPicF missing;
    missing.m_annoId = 5;
    missing.m_rect = {0, 0, 20, 20};
    missing.m_url = "http://x/info/download/doc?imageKey=NOPE";
    for (RtAnnoBase *record :
         std::initializer_list<RtAnnoBase *>{&rect, &text, &intText, &leadingEmpty, &missing})
        store(AnnoConvert::infoWithAnno(record));
    view.setM_scale(2);
    view.reloadPageInfo();
    ASSERT_EQ(view.drawLayerModels().size(), 4u); // the picture without its file draws nothing
    QStringList order;
    for (const auto &model : view.drawLayerModels())
        order << model->identifier;
    EXPECT_EQ(order, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(view.drawLayerModels()[1]->getLayerRect().height(), 80); // two lines of 20 × 2
    EXPECT_EQ(view.drawLayerModels()[2]->getLayerRect().height(), 40); // one line
    // A float text whose first line is empty counts that line at full height.
    EXPECT_EQ(view.drawLayerModels()[3]->getLayerRect().height(), 80);

    // Drawing the rectangle again keeps its place.
    rect.m_rect = {12, 12, 40, 40};
    view.drawWithAnno(AnnoConvert::infoWithAnno(&rect));
    EXPECT_EQ(view.drawLayerModels().front()->identifier, QStringLiteral("1"));
    EXPECT_EQ(view.drawLayerModels().size(), 4u);
}

TEST_F(DocDrawingViewTest, AReceivedStrokeGrowsInPlaceAndABeginStartsItAgain)
{
    RtAnnoFreepenF pen;
    pen.m_annoId = 9;
    pen.m_step = 1;
    pen.m_points = {{10, 10}};
    view.drawWithAnno(AnnoConvert::infoWithAnno(&pen));
    pen.m_step = 2;
    pen.m_points = {{20, 30}};
    view.drawWithAnno(AnnoConvert::infoWithAnno(&pen));
    ASSERT_EQ(view.drawLayerModels().size(), 1u);
    EXPECT_EQ(view.drawLayerModels().front()->endPoint, QPointF(20, 290));
    pen.m_step = 1;
    pen.m_points = {{5, 5}};
    view.drawWithAnno(AnnoConvert::infoWithAnno(&pen));
    ASSERT_EQ(view.drawLayerModels().size(), 1u);
    EXPECT_EQ(view.drawLayerModels().front()->startPoint, QPointF(5, 295));
    EXPECT_EQ(view.drawLayerModels().front()->drawLayer.path().elementCount(), 1);
}

TEST_F(DocDrawingViewTest, ReceivedStepsFindTheirLayerAfterTheLayerListChanges)
{
    const auto receive = [&](int64_t id, int32_t step, float x, float y) {
        RtAnnoFreepenF pen;
        pen.m_annoId = id;
        pen.m_step = step;
        pen.m_points = {{x, y}};
        view.drawWithAnno(AnnoConvert::infoWithAnno(&pen));
    };
    const auto layers = [&] {
        QStringList out;
        for (const auto &model : view.drawLayerModels())
            out << QString("%1:%2")
                       .arg(model->identifier)
                       .arg(model->drawLayer.path().elementCount());
        return out.join(QLatin1Char(' ')).toStdString();
    };
    receive(1, 1, 10, 10);
    receive(2, 1, 20, 20);
    receive(3, 1, 30, 30);
    view.removeToolArray(QStringLiteral("1")); // the layers after it move down
    receive(3, 2, 40, 40);
    receive(2, 2, 50, 50);
    EXPECT_EQ(layers(), "2:2 3:2");
    // A stroke drawn here gets its id once the host stamps it; its own later steps find it.
    view.changeAnnotionStatus(2);
    drag({100, 100}, {{120, 120}});
    receive(100, 2, 150, 150);
    receive(1, 1, 60, 60); // the removed id starts a new layer at the top
    EXPECT_EQ(layers(), "2:2 3:2 100:3 1:1");
}

TEST_F(DocDrawingViewTest, AreaEraseRemovesWhatLiesWhollyInside)
{
    // Two rectangles on the page, in the library's list and drawn.
    RtAnnoRectF inside, touched;
    inside.m_annoId = 1;
    inside.m_rect = {20, 20, 40, 40};
    touched.m_annoId = 2;
    touched.m_rect = {100, 100, 200, 200};
    page.m_annos = {&inside, &touched};
    for (RtAnnoBase *record :
         {static_cast<RtAnnoBase *>(&inside), static_cast<RtAnnoBase *>(&touched)}) {
        const VXAnnoPtr model = AnnoConvert::infoWithAnno(record);
        notePage()->addVxAnnotation(std::make_shared<NoteAnno>(model));
        view.drawWithAnno(model);
    }
    view.cleanOrEraserAnno(7);
    EXPECT_EQ(view.type(), uint64_t(DocDrawingView::ToolEraser));
    // View y = 300 − page y: the area (10..150, page 10..150) holds the first whole.
    drag({10, 290}, {{150, 150}});
    EXPECT_EQ(host.removed, std::vector<int64_t>{1});
    ASSERT_EQ(view.drawLayerModels().size(), 1u);
    EXPECT_EQ(view.drawLayerModels().front()->identifier, QStringLiteral("2"));
    EXPECT_EQ(view.currentIndex(), 0);
    EXPECT_FALSE(notePage()->hasKey("1"));

    // A click on empty paper removes nothing and leaves no eraser rectangle.
    host.removed.clear();
    drag({300, 20}, {});
    EXPECT_TRUE(host.removed.empty());
    EXPECT_EQ(view.drawLayerModels().size(), 1u);
    // A click on the rectangle's edge finds it by the page hit test.
    drag({150, 200}, {});
    EXPECT_EQ(host.removed, std::vector<int64_t>{2});
}

TEST_F(DocDrawingViewTest, ClearingThePageEmptiesRoomStoreAndLayers)
{
    view.changeAnnotionStatus(5);
    drag({10, 10}, {{50, 50}});
    view.cleanOrEraserAnno(8);
    EXPECT_EQ(host.clearedPages, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 0}}));
    EXPECT_TRUE(notePage()->annosArray().empty());
    EXPECT_TRUE(notePage()->annotations().isEmpty());
    EXPECT_TRUE(view.drawLayerModels().empty());
}

TEST_F(DocDrawingViewTest, TextCommitsWithItsLineEndsAndASecondCornerBelow)
{
    view.changeAnnotionStatus(9);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at({50, 250}));
    ASSERT_TRUE(view.inputView());
    view.inputView()->setPlainText(QStringLiteral("hi"));
    QTest::mouseClick(&view, Qt::LeftButton, {}, at({10, 10}));
    ASSERT_EQ(host.sent_.size(), 1u);
    const auto *text = static_cast<RtAnnoTextF *>(host.sent_[0].copy.get());
    EXPECT_EQ(text->m_text, "hi\n");
    EXPECT_EQ(text->m_fontSize, 16);
    EXPECT_FLOAT_EQ(text->m_rect.left, 50);
    EXPECT_FLOAT_EQ(text->m_rect.top, 50);
    EXPECT_GT(text->m_rect.right, text->m_rect.left);
    EXPECT_GT(text->m_rect.bottom, text->m_rect.top); // below the first corner, where it is drawn
    EXPECT_FALSE(view.inputView()); // the box closed, and the click opened no new one
    EXPECT_EQ(view.drawLayerModels().size(), 1u);
}

TEST_F(DocDrawingViewTest, TypingStopsAtAThousandCharacters)
{
    view.changeAnnotionStatus(9);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at({50, 250}));
    ASSERT_TRUE(view.inputView());
    view.inputView()->setPlainText(QString(995, QLatin1Char('a')));
    view.inputView()->moveCursor(QTextCursor::End);
    view.inputView()->insertPlainText(QStringLiteral("12345678"));
    EXPECT_EQ(view.inputView()->toPlainText(), QString(995, QLatin1Char('a')) + "12345");
}

TEST_F(DocDrawingViewTest, PicturesMoveWithinTheViewAndNarrowOnesKeepTheirSize)
{
    QTemporaryDir dir;
    PictureCache::setFolderForTests(dir.path());
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(PictureCache::fileForKey("PIC1", "jpg")));
    RtAnnoPicF pic;
    pic.m_annoId = 3;
    pic.m_rect = {10, 10, 31, 60}; // 21 wide
    pic.m_url = "http://x/info/download/doc?imageKey=PIC1";
    page.m_annos = {&pic};
    view.drawWithAnno(AnnoConvert::infoWithAnno(&pic));
    ASSERT_EQ(view.drawLayerModels().size(), 1u);

    view.changeAnnotionStatus(-1);
    // The top-right corner (31, page 10 → view 290): a resize the narrow picture refuses.
    drag({31, 290}, {{60, 290}});
    ASSERT_FALSE(host.modified.empty());
    EXPECT_FLOAT_EQ(host.modified.back().right - host.modified.back().left, 21);

    // A move far past the left edge stops at x 0.
    host.modified.clear();
    drag({20, 270}, {{-200, 270}});
    ASSERT_FALSE(host.modified.empty());
    EXPECT_FLOAT_EQ(host.modified.back().left, 0);
    EXPECT_FLOAT_EQ(host.modified.back().right, 21);

    // Delete removes it from the room and the view.
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(host.removed, std::vector<int64_t>{3});
    EXPECT_TRUE(view.drawLayerModels().empty());
    EXPECT_EQ(view.currentIndex(), -1);
    PictureCache::setFolderForTests({});
}
