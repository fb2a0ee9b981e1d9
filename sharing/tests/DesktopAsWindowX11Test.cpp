#include "platform/ScreenCaptureX11.h"
#include "sharing/AsAnnoTarget.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/AsFrameSupply.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/tests/X11TestPointer.h"
#include "sharing/tests/X11WindowManager.h"
#include "testsupport/TestWait.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace {

// The borders' green (1FC45A), give or take a step of the colour conversion.
bool borderGreen(QRgb pixel)
{
    return std::abs(qRed(pixel) - 0x1f) <= 3 && std::abs(qGreen(pixel) - 0xc4) <= 3
           && std::abs(qBlue(pixel) - 0x5a) <= 3;
}

// The pixel of a frame's bottom-up blue, green, red bytes, in picture coordinates.
QRgb framePixel(const std::string &data, int width, int height, int x, int y)
{
    const size_t at = (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3;
    return qRgb(uint8_t(data[at + 2]), uint8_t(data[at + 1]), uint8_t(data[at]));
}

class DesktopAsWindowX11Test : public ::testing::Test
{
protected:
    void TearDown() override { ScreenCapture::setSource(nullptr); }
};

} // namespace

// A desktop share grabs the screen below the sharer's tool window; the green borders are the tool
// window's own windows and never reach a frame, whether the window stack puts them above or below
// the tool window.
TEST_F(DesktopAsWindowX11Test, ADesktopFrameHoldsNoBorderGreen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    const std::shared_ptr<ScreenCaptureX11> source = ScreenCaptureX11::open();
    ASSERT_NE(source, nullptr);
    ScreenCapture::setSource(source);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    DesktopAsWindow tool;
    tool.setGeometry(screen);
    tool.show();
    tool.raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool, TestWait::deadlineMs()));
    tool.isShowImageBorder(false);
    for (QWidget *border : tool.borderImages())
        ASSERT_TRUE(QTest::qWaitForWindowExposed(border, TestWait::deadlineMs()));

    AsFrameSupply supply;
    supply.setChoice({tool.windowNumber(), screen, false, "Desktop", false, {}});
    struct Stacking
    {
        const char *name;
        bool bordersAbove;
    };
    for (const Stacking &stacking : {Stacking{"borders below", false}, {"borders above", true}}) {
        // Right above or right below the tool window, as a window manager may stack them.
        xcb_connection_t *connection
            = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        for (QWidget *border : tool.borderImages()) {
            const uint32_t values[]
                = {tool.windowNumber(),
                   uint32_t(stacking.bordersAbove ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW)};
            xcb_configure_window(connection,
                                 xcb_window_t(border->winId()),
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 values);
        }
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        // The screen itself shows the borders meanwhile: the frames leave them out on purpose.
        ASSERT_TRUE(TestWait::until([&] {
            return borderGreen(source->rectImage({1, screen.height() / 2, 1, 1}).pixel(0, 0));
        })) << stacking.name;

        std::string data;
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(supply.OnAsCaptureData(data, &width, &height, nullptr)) << stacking.name;
        ASSERT_EQ(QSize(width, height), QSize(screen.width() / 16 * 16, screen.height() / 16 * 16));
        int greenPixels = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                greenPixels += borderGreen(framePixel(data, width, height, x, y));
        EXPECT_EQ(greenPixels, 0) << stacking.name;
    }
}

// The share start shows the annotation window, then the tool window above it. Turning a tool on
// and drawing with the real pointer (a click activates the window it goes to) leaves the
// annotation window below the tool window, on a bare X server as where a window manager stacks
// the windows, so the stroke reaches the desktop frames, and only the stroke: the rest of the
// screen shows through.
TEST_F(DesktopAsWindowX11Test, AStrokeDrawnOnceAToolIsOnReachesTheDesktopFrames)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    const std::shared_ptr<ScreenCaptureX11> source = ScreenCaptureX11::open();
    ASSERT_NE(source, nullptr);
    ScreenCapture::setSource(source);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    X11WindowManager windowManager;
    for (const bool managed : {false, true}) {
        if (managed)
            ASSERT_TRUE(windowManager.ensureRunning()) << "the test needs openbox";
        else if (X11WindowManager::runs())
            continue; // the bare server cannot be had here
        AsAnnoWindow anno;
        anno.setGeometry(screen);
        anno.show();
        anno.resetAnnoColorAndType(AsAnnoCode::Off, Qt::red);
        DesktopAsWindow tool;
        tool.setAnnoWindow(&anno);
        tool.setGeometry(screen);
        tool.show();
        tool.raise();
        // Both on screen (placed by the window manager where one runs).
        ASSERT_TRUE(TestWait::until([&] {
            return source->windowBounds(uint32_t(anno.winId()))
                   && !source->imageBelowWindow(tool.windowNumber(), screen).isNull();
        })) << managed;

        anno.changeCursorStatus(AsAnnoCode::Pen);
        anno.changeAnnoColor(Qt::red, 8);
        X11TestPointer pointer;
        ASSERT_TRUE(TestWait::until([&] { return pointer.heldByAnotherProgram(); })) << managed;
        QList<QPoint> path;
        for (int x = 300; x <= 700; x += 40)
            path.append(screen.topLeft() + QPoint(x, 500));
        pointer.drag(path);
        ASSERT_TRUE(TestWait::until([&] { return anno.annoCount() == 1; })) << managed;

        AsFrameSupply supply;
        supply.setChoice({tool.windowNumber(), screen, false, "Desktop", false, {}});
        const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
        std::string data;
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_TRUE(TestWait::until([&] {
            return supply.OnAsCaptureData(data, &width, &height, nullptr)
                   && red(framePixel(data, width, height, 500, 500));
        })) << managed;
        EXPECT_FALSE(red(framePixel(data, width, height, 500, 540))) << managed;
    }
}
