/*
 * Checks the picture ShowVideoView draws on each of its two paths, OpenGL and software, against
 * libyuv's conversion of the same small frame. The OpenGL tests read the view's framebuffer back,
 * so they compare what was rendered and not what the screen shows. The software case needs a
 * different Qt platform, so one test starts this same executable again with a changed environment
 * and a filter for a single child test, then judges that run by its exit and its printed output.
 */
#include "testsupport/TestWait.h"
#include "video/ShowVideoView.h"
#include "video/tests/FrameTestPictures.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

QImage drawnByGL(ShowVideoView &view)
{
    auto *surface = view.findChild<QOpenGLWidget *>();
    if (!surface)
        return {};
    // grabFramebuffer renders the widget and reads it back at once, so callers need not wait for a
    // repaint. RGB32 is the format of the reference picture.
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
    // The expected picture is made before this wipe. A view that kept only the pointer would now
    // draw zeros and miss the comparison below.
    std::fill(frame.begin(), frame.end(), uint8_t(0));

    const QImage drawn = drawnByGL(*view);
    // The grab is in device pixels: at a scale factor of 2 it would be 8 × 4 and stop here.
    ASSERT_EQ(drawn.size(), QSize(4, 2));
    EXPECT_LE(FrameTestPictures::channelDistance(drawn, expected), 3);
    EXPECT_EQ(view->drawingSetups(), 1);

    // The same size again is uploaded into the texture as it stands.
    const auto second = FrameTestPictures::fourByTwo();
    view->updateView(second.data(), int32_t(second.size()), QRectF(0, 0, 4, 2));
    drawnByGL(*view);
    // Still 1 after two frames of 4 × 2, so the second one needed no new setup.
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

    // setParent hides the widget, hence the show() below. No frame is sent after the move, so the
    // picture must come from what the view kept.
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

// Run by the test below in a process of its own, on the offscreen platform with the X display at
// hand: that platform makes GL contexts but its windows cannot hold a GL widget. A view left to
// choose draws in software there, and the window with it shows the frame.
TEST(ShowVideoViewGLTest, WhereNoGLWidgetCanBeHadTheViewDrawsInSoftware_Child)
{
    // In an ordinary run of the whole suite the variable is unset and this test skips.
    if (qEnvironmentVariableIsEmpty("ORV_FRAME_VIEW_CHILD"))
        GTEST_SKIP() << "run by WhereNoGLWidgetCanBeHadTheViewDrawsInSoftware";
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    {
        // What makes the case: a context can be had, a GL widget cannot.
        QOpenGLContext context;
        QOffscreenSurface surface;
        surface.create();
        const bool contextMadeCurrent = context.create() && context.makeCurrent(&surface);
        std::printf("gl context on this platform: %s\n", contextMadeCurrent ? "yes" : "no");
        // Standard output is a pipe here and so is buffered; flushing gets the line to the parent
        // even if a later step crashes.
        std::fflush(stdout);
    }
    QWidget window;
    window.resize(4, 2);
    auto *view = new ShowVideoView(&window);
    view->setGeometry(0, 0, 4, 2);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    EXPECT_FALSE(view->usesOpenGL());
    EXPECT_EQ(view->findChild<QOpenGLWidget *>(), nullptr);

    const auto frame = FrameTestPictures::fourByTwo();
    view->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 4, 2));
    // Lets a repaint queued by updateView run before the window is grabbed.
    QCoreApplication::processEvents();
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), QSize(4, 2));
    EXPECT_LE(FrameTestPictures::channelDistance(drawn, FrameTestPictures::reference(frame, 4, 2)),
              3);
}

TEST(ShowVideoViewGLTest, WhereNoGLWidgetCanBeHadTheViewDrawsInSoftware)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs the X display";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The platform is chosen when the application object is created, so it takes a new process to
    // change it.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ORV_FRAME_VIEW_CHILD", "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter has no wildcard, so the child runs only the _Child test and cannot start this one
    // again.
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=ShowVideoViewGLTest.WhereNoGLWidgetCanBeHadTheViewDrawsInSoftware_Child"});
    ASSERT_TRUE(child.waitForFinished(TestWait::deadlineMs()));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped test also exits with 0, but is counted as "0 tests" passed; this line proves the
    // child really ran its checks.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_TRUE(output.contains("gl context on this platform: yes")) << output.toStdString();
}
