#include "sharing/AsAnnoDrawView.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/tests/X11TestPointer.h"
#include "testsupport/TestWait.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

// The window's shape of one kind as the X server holds it.
QRegion serverShape(xcb_window_t window, xcb_shape_kind_t kind)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    xcb_shape_get_rectangles_reply_t *reply = xcb_shape_get_rectangles_reply(
        connection, xcb_shape_get_rectangles(connection, window, kind), nullptr);
    QRegion region;
    if (!reply)
        return region;
    const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    std::free(reply);
    return region;
}

// Another program on the test's X server: a plain window that counts the presses it gets.
class OtherProgram
{
public:
    explicit OtherProgram(QRect bounds)
    {
        c = xcb_connect(nullptr, nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        window = xcb_generate_id(c);
        const uint32_t values[] = {0x808080, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c,
                          XCB_COPY_FROM_PARENT,
                          window,
                          root,
                          int16_t(bounds.x()),
                          int16_t(bounds.y()),
                          uint16_t(bounds.width()),
                          uint16_t(bounds.height()),
                          0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        xcb_map_window(c, window);
        sync();
    }
    ~OtherProgram() { xcb_disconnect(c); }

    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    int presses()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS)
                ++m_presses;
            std::free(event);
        }
        return m_presses;
    }
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    xcb_window_t window = 0;

private:
    int m_presses = 0;
};

// Where the pointer's last move over a widget was, in its coordinates.
class MoveWatch : public QObject
{
public:
    explicit MoveWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            last = static_cast<QMouseEvent *>(event)->position().toPoint();
        return false;
    }
    QPoint last{-1, -1};
};

} // namespace

// Another program's window lies under the annotation window, which shows nothing yet. With a tool
// on, a drag with the real pointer anywhere over the screen draws (the window shows only its
// drawing, yet takes every press); with the tool off, a press reaches the program below.
TEST(AsAnnoWindowX11Test, AToolTakesThePointerEverywhereAndOffGivesItBack)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    OtherProgram below({0, 0, 300, 200});
    AsAnnoWindow window;
    window.setGeometry(0, 0, 300, 200);
    window.resetAnnoColorAndType(AsAnnoCode::Off, Qt::red);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    ASSERT_TRUE(window.shapedToDrawing());
    window.changeAnnoColor(Qt::red, 4);

    window.changeCursorStatus(AsAnnoCode::Line);
    X11TestPointer pointer;
    ASSERT_TRUE(TestWait::until([&] { return pointer.heldByAnotherProgram(); }));
    EXPECT_TRUE(serverShape(xcb_window_t(window.winId()), XCB_SHAPE_SK_BOUNDING).isEmpty());
    pointer.drag({{20, 100}, {70, 100}, {120, 100}});
    EXPECT_TRUE(TestWait::until([&] { return window.annoCount() == 1; }));
    EXPECT_EQ(below.presses(), 0);
    EXPECT_TRUE(
        serverShape(xcb_window_t(window.winId()), XCB_SHAPE_SK_BOUNDING).contains(QPoint(70, 100)));

    window.changeCursorStatus(AsAnnoCode::Off);
    ASSERT_TRUE(TestWait::until([&] { return !pointer.heldByAnotherProgram(); }));
    pointer.click({200, 150});
    EXPECT_TRUE(TestWait::until([&] { return below.presses() == 1; }));
    EXPECT_EQ(window.annoCount(), 1);
}

// A pop-up menu of the program takes the pointer while it is open and lets it go when it closes;
// the annotation window then takes it back, and a drag anywhere draws again.
TEST(AsAnnoWindowX11Test, APopupClosingGivesThePointerBackToTheTool)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    OtherProgram below({0, 0, 300, 200});
    AsAnnoWindow window;
    window.setGeometry(0, 0, 300, 200);
    window.resetAnnoColorAndType(AsAnnoCode::Line, Qt::red);
    window.show();
    X11TestPointer pointer;
    ASSERT_TRUE(TestWait::until([&] { return pointer.heldByAnotherProgram(); }));

    QMenu menu;
    menu.addAction("one");
    menu.popup(QPoint(400, 300));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, TestWait::deadlineMs()));
    menu.close();
    // The pointer's moves over the place where nothing is drawn reach the window again.
    MoveWatch moves(window.annoDrawView());
    int step = 0;
    ASSERT_TRUE(TestWait::until([&] {
        const QPoint at(150 + (++step % 2), 150);
        pointer.moveTo(at);
        return TestWait::until([&] { return moves.last == at; }, 50);
    }));
    pointer.drag({{20, 100}, {70, 100}, {120, 100}});
    EXPECT_TRUE(TestWait::until([&] { return window.annoCount() == 1; }));
    EXPECT_EQ(below.presses(), 0);
}

// The test server runs no compositing manager: the window shows only its drawing, and takes
// input over all of it while a tool is on.
TEST(AsAnnoWindowX11Test, WithoutCompositingTheWindowIsCutToItsDrawing)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    AsAnnoWindow window;
    window.setGeometry(0, 0, 300, 200);
    window.resetAnnoColorAndType(AsAnnoCode::Off, Qt::red);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    ASSERT_TRUE(window.shapedToDrawing());
    // A change of the input flag may give the window a new native window: ask for it each time.
    const auto id = [&window] { return xcb_window_t(window.winId()); };
    EXPECT_TRUE(serverShape(id(), XCB_SHAPE_SK_BOUNDING).isEmpty());
    EXPECT_TRUE(serverShape(id(), XCB_SHAPE_SK_INPUT).isEmpty());

    window.changeCursorStatus(AsAnnoCode::Line);
    window.changeAnnoColor(Qt::red, 4);
    QWidget *view = window.annoDrawView();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 100));
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(120, 100),
                     view->mapToGlobal(QPointF(120, 100)),
                     Qt::NoButton,
                     Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(120, 100));
    ASSERT_EQ(window.annoCount(), 1);

    const QRegion bounding = serverShape(id(), XCB_SHAPE_SK_BOUNDING);
    EXPECT_TRUE(bounding.contains(QPoint(70, 100)));
    EXPECT_FALSE(bounding.contains(QPoint(70, 150)));
    EXPECT_FALSE(bounding.contains(QPoint(200, 100)));
    EXPECT_EQ(serverShape(id(), XCB_SHAPE_SK_INPUT), QRegion(0, 0, 300, 200));

    window.changeCursorStatus(AsAnnoCode::Off);
    EXPECT_TRUE(serverShape(id(), XCB_SHAPE_SK_INPUT).isEmpty());
    EXPECT_TRUE(serverShape(id(), XCB_SHAPE_SK_BOUNDING).contains(QPoint(70, 100)));
}

// While a stroke or a shape is drawn over earlier drawing, the server's shape is at every step
// exactly the committed drawing and the live area: growing, shrinking back, and after the commit.
TEST(AsAnnoWindowX11Test, TheShapeFollowsEveryStepOfADrawingOverEarlierOnes)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    AsAnnoWindow window;
    window.setGeometry(0, 0, 400, 300);
    window.resetAnnoColorAndType(AsAnnoCode::Pen, Qt::red);
    window.changeAnnoColor(Qt::red, 3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    ASSERT_TRUE(window.shapedToDrawing());
    QWidget *view = window.annoDrawView();
    const auto moveTo = [view](QPoint p) {
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(p),
                         view->mapToGlobal(QPointF(p)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    };
    // Earlier drawing: a zigzag of many short strokes.
    for (int x = 20; x < 380; x += 12) {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(x, 20));
        moveTo({x + 6, 60});
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(x + 6, 60));
    }
    ASSERT_GT(window.annoCount(), 20);
    const auto id = [&window] { return xcb_window_t(window.winId()); };
    // What should show: the published picture's drawn pixels and the live area.
    const auto matches = [&] {
        const QImage cache = window.annotationCache();
        const QRegion expected = QRegion(QBitmap::fromImage(cache.createAlphaMask()))
                                     .united(window.annoDrawView()->liveArea());
        return serverShape(id(), XCB_SHAPE_SK_BOUNDING).xored(expected).isEmpty();
    };

    struct Case
    {
        int64_t code;
        QList<QPoint> path;
    };
    const Case cases[] = {
        {AsAnnoCode::Pen, {{30, 100}, {80, 120}, {160, 200}, {100, 250}, {40, 110}}},
        // Out and back in: the live area shrinks.
        {AsAnnoCode::Rectangle, {{50, 80}, {350, 280}, {120, 140}, {60, 90}}},
        {AsAnnoCode::Ellipse, {{200, 40}, {380, 290}, {210, 50}}},
    };
    for (const Case &c : cases) {
        window.changeCursorStatus(c.code);
        QTest::mousePress(view, Qt::LeftButton, {}, c.path.first());
        EXPECT_TRUE(matches()) << c.code;
        for (qsizetype i = 1; i < c.path.size(); ++i) {
            moveTo(c.path.at(i));
            EXPECT_TRUE(matches()) << c.code << " step " << i;
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, c.path.last());
        EXPECT_TRUE(matches()) << c.code << " committed";
    }
    // What the rectangle reached before it shrank back shows no more.
    EXPECT_FALSE(serverShape(id(), XCB_SHAPE_SK_BOUNDING).contains(QPoint(340, 270)));
}
