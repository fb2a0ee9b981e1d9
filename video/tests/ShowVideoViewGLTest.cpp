#include "testsupport/TestWait.h"
#include "video/ShowVideoView.h"
#include "video/tests/FrameTestPictures.h"

#include <QOpenGLWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QImage drawnByGL(ShowVideoView &view)
{
    auto *surface = view.findChild<QOpenGLWidget *>();
    if (!surface)
        return {};
    return surface->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(ShowVideoViewGLTest, TheShaderDrawsTheFrameAsLibyuvConvertsIt)
{
    QWidget window;
    window.resize(4, 2);
    auto *view = new ShowVideoView(&window);
    ASSERT_TRUE(view->usesOpenGL()) << "no OpenGL context under this display";
    view->setGeometry(0, 0, 4, 2);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));

    auto frame = FrameTestPictures::fourByTwo();
    view->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 4, 2));
    const QImage expected = FrameTestPictures::reference(frame, 4, 2);
    std::fill(frame.begin(), frame.end(), uint8_t(0));

    const QImage drawn = drawnByGL(*view);
    ASSERT_EQ(drawn.size(), QSize(4, 2));
    EXPECT_LE(FrameTestPictures::channelDistance(drawn, expected), 3);
    EXPECT_EQ(view->drawingSetups(), 1);

    // The same size again is uploaded into the texture as it stands.
    const auto second = FrameTestPictures::fourByTwo();
    view->updateView(second.data(), int32_t(second.size()), QRectF(0, 0, 4, 2));
    drawnByGL(*view);
    EXPECT_EQ(view->drawingSetups(), 1);
}

TEST(ShowVideoViewGLTest, AViewMovedToAnotherWindowUploadsItsFrameAgain)
{
    QWidget first;
    QWidget second;
    first.resize(4, 2);
    second.resize(4, 2);
    auto *view = new ShowVideoView(&first);
    ASSERT_TRUE(view->usesOpenGL());
    view->setGeometry(0, 0, 4, 2);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, TestWait::deadlineMs()));
    const auto frame = FrameTestPictures::fourByTwo();
    view->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 4, 2));
    drawnByGL(*view);

    view->setParent(&second);
    view->setGeometry(0, 0, 4, 2);
    view->show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, TestWait::deadlineMs()));
    const QImage drawn = drawnByGL(*view);
    ASSERT_EQ(drawn.size(), QSize(4, 2));
    EXPECT_LE(FrameTestPictures::channelDistance(drawn, FrameTestPictures::reference(frame, 4, 2)),
              3);
}
