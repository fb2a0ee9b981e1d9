#include "testsupport/TestWait.h"
#include "video/AsDrawView.h"
#include "video/ShowVideoView.h"
#include "video/tests/FrameTestPictures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLWidget>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// What the screen shows of a window.
QImage onScreen(QWidget &window)
{
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The region every widget of a window was asked to paint, in the window's coordinates.
class RepaintedArea : public QObject
{
public:
    explicit RepaintedArea(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
        for (QWidget *child : window->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    QRegion area() const { return m_area; }
    void clear() { m_area = QRegion(); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(object);
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            m_area += region.translated(widget->mapTo(m_window, QPoint(0, 0)));
        }
        return false;
    }

private:
    QWidget *m_window;
    QRegion m_area;
};

} // namespace

TEST(ShowVideoViewScreenTest, TheFrameReachesTheScreenAsLibyuvConvertsIt)
{
    QWidget window;
    window.resize(4, 2);
    auto *view = new ShowVideoView(&window);
    view->setGeometry(0, 0, 4, 2);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));

    auto frame = FrameTestPictures::fourByTwo();
    view->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 4, 2));
    const QImage expected = FrameTestPictures::reference(frame, 4, 2);
    std::fill(frame.begin(), frame.end(), uint8_t(0));

    EXPECT_TRUE(TestWait::until([&] {
        const QImage shown = onScreen(window);
        return shown.size() == QSize(4, 2)
               && FrameTestPictures::channelDistance(shown, expected) == 0;
    }));
    EXPECT_EQ(view->drawingSetups(), 1);
}

// A window that holds frame views stays a plain raster window: no OpenGL widget composes it, so
// a frame repaints the view's rectangle and nothing else, and a change elsewhere in the window
// does not redraw the video.
TEST(ShowVideoViewScreenTest, AFrameRepaintsOnlyItsViewInARasterWindow)
{
    QWidget window;
    window.resize(400, 300);
    auto *tile = new ShowVideoView(&window);
    tile->setGeometry(10, 10, 160, 90);
    auto *share = new AsDrawView(&window);
    share->setGeometry(200, 10, 160, 90);
    auto *label = new QWidget(&window);
    label->setGeometry(10, 200, 100, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    const auto frame = FrameTestPictures::oneColour(64, 36, 81, 90, 240);
    tile->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 64, 36));
    share->updateView(frame.data(), QRect(0, 0, 64, 36), int64_t(frame.size()));
    ASSERT_TRUE(TestWait::until([&] { return tile->isVisible() && share->isVisible(); }));
    QCoreApplication::processEvents();

    EXPECT_TRUE(window.findChildren<QOpenGLWidget *>().isEmpty());
    ASSERT_TRUE(window.windowHandle());
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterSurface);

    RepaintedArea repainted(&window);
    tile->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 64, 36));
    ASSERT_TRUE(TestWait::until([&] { return !repainted.area().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(repainted.area(), QRegion(tile->geometry()));

    repainted.clear();
    label->update();
    ASSERT_TRUE(TestWait::until([&] { return !repainted.area().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(repainted.area(), QRegion(label->geometry()));
}

TEST(ShowVideoViewScreenTest, AViewMovedToAnotherWindowDrawsItsFrameThere)
{
    QWidget first;
    QWidget second;
    first.resize(4, 2);
    second.resize(4, 2);
    auto *view = new ShowVideoView(&first);
    view->setGeometry(0, 0, 4, 2);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, TestWait::deadlineMs()));
    const auto frame = FrameTestPictures::fourByTwo();
    view->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 4, 2));
    const QImage expected = FrameTestPictures::reference(frame, 4, 2);
    ASSERT_TRUE(TestWait::until(
        [&] { return FrameTestPictures::channelDistance(onScreen(first), expected) == 0; }));

    view->setParent(&second);
    view->setGeometry(0, 0, 4, 2);
    view->show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, TestWait::deadlineMs()));
    EXPECT_TRUE(TestWait::until([&] {
        const QImage shown = onScreen(second);
        return shown.size() == QSize(4, 2)
               && FrameTestPictures::channelDistance(shown, expected) == 0;
    }));
}
