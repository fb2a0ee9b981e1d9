#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "roomstate/RoomState.h"
#include "testsupport/TestWait.h"
#include "whiteboard/AdjustTextView.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/DocDrawingViewHost.h"
#include "whiteboard/DrawingTools.h"
#include "whiteboard/PictureCache.h"
#include "whiteboard/tests/RecordingDrawingHost.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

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

TEST_F(DocDrawingViewTest, CursorsByToolTouchAndToolBar)
{
    // The cursor a move leaves: an image cursor by its hot spot, or the arrow. Each case starts
    // from the pen's cursor, so a cursor that stays keeps the pen's hot spot (0, 22).
    const QPoint penHotSpot(0, 22), arrow(-1, -1);
    const struct
    {
        long tag;
        int32_t touch;
        bool overToolBar;
        QPoint hotSpot;
    } cases[] = {
        {1, 0, false, {16, 16}},   // the laser pointer's own cursor
        {1, 0, true, penHotSpot},  // over the tool bar the pointer leaves the cursor alone
        {2, 0, true, penHotSpot},  // the tool bar rule is the pointer's only
        {3, 0, true, {10, 22}},    // highlighter
        {7, 0, true, {10, 22}},    // eraser
        {4, 0, true, arrow},       // a line
        {1, 1, false, arrow},      // while the pen device touches: the arrow, whatever the tool
        {2, 2, false, arrow},      //
        {7, 1, true, arrow},       //
        {2, 3, false, penHotSpot}, // a pen that no longer touches
    };
    for (const auto &c : cases) {
        host.overToolBar = false;
        view.setPointTouchState(0);
        view.changeAnnotionStatus(2);
        ASSERT_EQ(view.currentCursor().hotSpot(), penHotSpot);
        host.overToolBar = c.overToolBar;
        view.changeAnnotionStatus(c.tag);
        view.setPointTouchState(c.touch);
        view.mouseMoved(QPointF(100, 100));
        const QCursor &cursor = view.currentCursor();
        const std::string name = std::to_string(c.tag) + "/" + std::to_string(c.touch) + "/"
                                 + std::to_string(c.overToolBar);
        if (c.hotSpot == arrow) {
            EXPECT_EQ(cursor.shape(), Qt::ArrowCursor) << name;
        } else {
            EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << name;
            EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << name;
        }
        EXPECT_EQ(view.cursor().shape(), cursor.shape()) << name;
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

TEST_F(DocDrawingViewTest, TheTextBoxGrowsWithItsTextAndTheCommitKeepsItsLines)
{
    view.changeAnnotionStatus(9);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at({50, 250}));
    MyTextView *box = view.inputView();
    ASSERT_TRUE(box);
    const QSize container = view.adjustView()->containerSize();
    ASSERT_EQ(container, QSize(346, 246));
    EXPECT_EQ(box->size(), QSize(80, 40));

    QTest::keyClicks(box, QStringLiteral("hi"));
    EXPECT_EQ(box->size(), QSize(80, 40)); // a short text keeps the least size
    QTest::keyClicks(box, QStringLiteral(" there, a longer line"));
    EXPECT_GT(box->width(), 80);
    EXPECT_LT(box->width(), container.width());
    EXPECT_EQ(box->height(), 40);
    const int oneLineWidth = box->width();
    QTest::keyClicks(box, QStringLiteral(" which goes on past the right edge of the view"));
    EXPECT_GT(box->width(), oneLineWidth);
    EXPECT_LE(box->width(), container.width());
    EXPECT_GT(box->height(), 40);
    EXPECT_LE(box->height(), container.height());
    // Every line the text takes lies inside the box.
    EXPECT_LE(box->document()->size().height(), box->height());
    EXPECT_LE(box->document()->idealWidth(), box->width());

    // The lines as the box shows them.
    QStringList shown;
    const QString typed = box->toPlainText();
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            shown << typed.mid(block.position() + line.textStart(), line.textLength());
        }
    }
    ASSERT_GE(shown.size(), 2);

    QTest::mouseClick(&view, Qt::LeftButton, {}, at({10, 10}));
    ASSERT_EQ(host.sent_.size(), 1u);
    const auto *text = static_cast<RtAnnoTextF *>(host.sent_[0].copy.get());
    QStringList committed = QString::fromStdString(text->m_text).split(QLatin1Char('\n'));
    ASSERT_EQ(committed.takeLast(), QString()); // the committed text ends with a line end
    EXPECT_EQ(committed, shown);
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

namespace {

// The rows from the first to the last one holding a pixel of the colour (within a tolerance for
// antialiasing: at least half of the colour's channels), or (-1, -1).
std::pair<int, int> textInkRows(const QImage &image, QColor ink)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && std::abs(c.red() - ink.red()) < 60
                && std::abs(c.green() - ink.green()) < 60 && std::abs(c.blue() - ink.blue()) < 60) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

QImage paintedDocLayers(const DocDrawingView &view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.paintLayers(painter);
    return image;
}

} // namespace

TEST_F(DocDrawingViewTest, AHugeReceivedTextMakesNoImageAndStillShows)
{
    // 900 characters at large font sizes: as one image of its whole line such a text takes
    // hundreds of megabytes.
    for (const uint8_t fontSize : {uint8_t(120), uint8_t(255)}) {
        view.removeAllNote();
        RtAnnoTextF text;
        text.m_annoId = 7;
        text.m_rect = {20, 40, 60, 80};
        text.m_fontSize = fontSize;
        text.m_color = 0x0000FF; // red, in 0x00BBGGRR
        text.m_text = std::string(900, 'W') + "\n";
        view.drawWithAnno(AnnoConvert::infoWithAnno(&text));
        ASSERT_EQ(view.drawLayerModels().size(), 1u) << int(fontSize);
        const DocDrawingLayer &layer = view.drawLayerModels().front()->drawLayer;
        ASSERT_EQ(layer.sublayers().size(), 1u) << int(fontSize);
        qsizetype imageBytes = 0;
        for (const auto &sub : layer.sublayers())
            imageBytes += sub.contents.sizeInBytes();
        EXPECT_LE(imageBytes, 4 * 400 * 300) << int(fontSize); // nothing larger than the view
        EXPECT_GT(layer.sublayers().front().frame.width(), 10000) << int(fontSize);

        // The text's first characters show in the view, below its first corner.
        const auto [top, bottom] = textInkRows(paintedDocLayers(view), Qt::red);
        EXPECT_GE(top, 40) << int(fontSize);
        EXPECT_GT(bottom, top + 80) << int(fontSize);
    }
}

TEST_F(DocDrawingViewTest, CommittedTextShowsItsDescendersWhole)
{
    // Descenders reach below a line's font size: the layer must not cut them off.
    RtAnnoTextF text;
    text.m_annoId = 8;
    text.m_rect = {20, 40, 200, 100};
    text.m_fontSize = 40;
    text.m_color = 0x000000;
    text.m_text = "gjpqy\n";
    view.drawWithAnno(AnnoConvert::infoWithAnno(&text));
    const auto [top, bottom] = textInkRows(paintedDocLayers(view), Qt::black);
    ASSERT_GE(top, 0);

    // The same glyphs in the same font, drawn freely.
    const DocDrawingLayer &layer = view.drawLayerModels().front()->drawLayer;
    ASSERT_EQ(layer.sublayers().size(), 1u);
    ASSERT_TRUE(layer.sublayers().front().text);
    QImage reference(400, 300, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setFont(layer.sublayers().front().text->font());
        painter.setPen(Qt::black);
        painter.drawText(QPointF(20, 150), QStringLiteral("gjpqy"));
    }
    const auto [referenceTop, referenceBottom] = textInkRows(reference, Qt::black);
    EXPECT_NEAR(bottom - top, referenceBottom - referenceTop, 1);
}

// Typed, committed and shown by the view's own painting, at the page scales a class uses: the
// screen shows the text's ink rows exactly as its layer paints them (whose descenders the test
// above checks), from the letters' tops to the descenders' bottoms.
TEST_F(DocDrawingViewTest, TypedTextShowsOnScreenAsItsLayerPaintsItAtEveryScale)
{
    for (const float scale : {1.0f, 0.6f, 1.5f}) {
        SCOPED_TRACE(scale);
        view.removeAllNote();
        view.setM_scale(scale);
        view.changeAnnotionStatus(9);
        QTest::mouseClick(&view, Qt::LeftButton, {}, at({50, 250}));
        ASSERT_TRUE(view.inputView());
        QTest::keyClicks(view.inputView(), QStringLiteral("gjpqy"));
        QTest::mouseClick(&view, Qt::LeftButton, {}, at({10, 10}));
        ASSERT_FALSE(view.inputView());
        QImage shown(view.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::white);
        view.render(&shown);
        const auto [top, bottom] = textInkRows(shown, Qt::black);
        ASSERT_GE(top, 0);
        EXPECT_EQ(std::make_pair(top, bottom), textInkRows(paintedDocLayers(view), Qt::black));
        host.sent_.clear();
    }
}

namespace {

// Keeps the rectangle of every paint event a widget receives.
class PaintedAreas : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            areas.push_back(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
    std::vector<QRect> areas;
};

} // namespace

TEST_F(DocDrawingViewTest, DrawingOverAFullPageRepaintsOnlyAroundTheStroke)
{
    // A page of received strokes, a rectangle and a text under the stroke being drawn.
    for (int s = 0; s < 40; ++s) {
        RtAnnoFreepenF pen;
        pen.m_annoId = 500 + s;
        pen.m_step = 1;
        pen.m_width = 4;
        pen.m_color = 0x20A040;
        for (int i = 0; i < 6; ++i)
            pen.m_points.push_back(POINT_F{float(10 + s * 9 + i * 4), float(20 + i * 40)});
        view.drawWithAnno(AnnoConvert::infoWithAnno(&pen));
    }
    RtAnnoRectF rect;
    rect.m_annoId = 600;
    rect.m_rect = {30, 30, 300, 200};
    rect.m_width = 3;
    view.drawWithAnno(AnnoConvert::infoWithAnno(&rect));
    RtAnnoTextF text;
    text.m_annoId = 601;
    text.m_rect = {60, 150, 200, 200};
    text.m_fontSize = 30;
    text.m_text = "layers\n";
    view.drawWithAnno(AnnoConvert::infoWithAnno(&text));
    ASSERT_TRUE(TestWait::until([&] { return view.isVisible(); }));
    view.repaint();

    PaintedAreas painted;
    view.installEventFilter(&painted);
    view.changeAnnotionStatus(2);
    QPointF p(100, 100);
    QTest::mousePress(&view, Qt::LeftButton, {}, at(p));
    QCoreApplication::processEvents(); // what the press itself repaints (the focus) comes first
    painted.areas.clear();
    for (int i = 0; i < 20; ++i) {
        p += QPointF(6, i < 10 ? 5 : -5);
        const size_t before = painted.areas.size();
        QMouseEvent move(QEvent::MouseMove,
                         at(p),
                         view.mapToGlobal(at(p)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        ASSERT_TRUE(TestWait::until([&] { return painted.areas.size() > before; }));
        // Each move repaints the new segment's neighbourhood, not the page.
        for (size_t k = before; k < painted.areas.size(); ++k)
            EXPECT_LE(painted.areas[k].width() * painted.areas[k].height(), 40 * 40) << i;
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at(p));
    view.removeEventFilter(&painted);

    // What the view shows is every layer painted afresh, the new stroke on top.
    ASSERT_EQ(view.drawLayerModels().size(), 43u);
    QImage fresh(view.size(), QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Qt::transparent);
    {
        QPainter painter(&fresh);
        view.paintLayers(painter);
    }
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), fresh.size());
    int differing = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            differing += shown.pixel(x, y) != fresh.pixel(x, y);
    EXPECT_EQ(differing, 0);
}
