#include "platform/ScreenCaptureX11.h"
#include "sharing/AsFrameSupply.h"
#include "sharing/AsSelectDelegate.h"
#include "sharing/StartSharingWindow.h"
#include "sharing/tests/X11WindowManager.h"
#include "testsupport/TestWait.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace {

// The probe window's colour.
constexpr QRgb Orange = 0xffff8000;

bool nearColour(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 3
           && std::abs(qGreen(actual) - qGreen(expected)) <= 3
           && std::abs(qBlue(actual) - qBlue(expected)) <= 3;
}

// Another program on the test's X server: it puts up one window of a known colour, a title and a
// process of its own, and lets the window manager frame and place it.
class ProbeClient
{
public:
    ProbeClient()
    {
        c = xcb_connect(nullptr, nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~ProbeClient() { xcb_disconnect(c); }

    xcb_atom_t atom(const char *name)
    {
        auto *r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    xcb_window_t showWindow(QSize size, QRgb colour, const QByteArray &title)
    {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {colour & 0xffffffu};
        xcb_create_window(c,
                          XCB_COPY_FROM_PARENT,
                          w,
                          screen->root,
                          0,
                          0,
                          uint16_t(size.width()),
                          uint16_t(size.height()),
                          0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual,
                          XCB_CW_BACK_PIXEL,
                          values);
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            w,
                            atom("_NET_WM_NAME"),
                            atom("UTF8_STRING"),
                            8,
                            uint32_t(title.size()),
                            title.constData());
        const QByteArray wmClass = QByteArrayLiteral("probe\0Probe\0");
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            w,
                            XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING,
                            8,
                            uint32_t(wmClass.size()),
                            wmClass.constData());
        const uint32_t pid = 4321;
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        map(w);
        return w;
    }

    void map(xcb_window_t w)
    {
        xcb_map_window(c, w);
        xcb_flush(c);
    }

    xcb_connection_t *c = nullptr;
    xcb_screen_t *screen = nullptr;
};

class ChoiceRecorder : public AsSelectDelegate
{
public:
    void selectWindowAs(uint32_t windowId) override { window = windowId; }
    void setAsRect(const QRectF &rect,
                   bool asWindow,
                   const QString &selectStatus,
                   AsAnnoWindow * /*asAnnoWindow*/) override
    {
        this->rect = rect;
        this->asWindow = asWindow;
        kind = selectStatus;
    }
    uint32_t window = 0;
    QRectF rect;
    bool asWindow = false;
    QString kind;
};

// The frame's pixel in picture coordinates, from its bottom-up blue, green, red bytes.
QRgb pixelOf(const std::string &data, int width, int height, int x, int y)
{
    const size_t at = (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3;
    return qRgb(uint8_t(data[at + 2]), uint8_t(data[at + 1]), uint8_t(data[at]));
}

// Starts a window manager for the test where none runs, and ends it and the screen source after.
class StartSharingWindowX11Test : public ::testing::Test
{
protected:
    void TearDown() override { ScreenCapture::setSource(nullptr); }

    X11WindowManager windowManager;
};

} // namespace

// On an X server with a window manager and no desktop around it, another program's window shows
// in the chooser's list with its picture, and sharing it sends frames of that window.
TEST_F(StartSharingWindowX11Test, AnotherProgramsWindowIsListedWithItsPictureAndShared)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    ProbeClient probe;
    ASSERT_TRUE(windowManager.ensureRunning()) << "the test needs openbox for a window manager";
    const std::shared_ptr<ScreenCaptureX11> source = ScreenCaptureX11::open();
    ASSERT_NE(source, nullptr);
    ScreenCapture::setSource(source);

    const xcb_window_t shown = probe.showWindow({400, 300}, Orange, "Probe ✓");
    // A window manager still starting may drop a map request: the program asks again until the
    // window is on screen, as a user would open it again.
    ASSERT_TRUE(TestWait::until([&] {
        for (const CapturedWindow &entry : source->windowList())
            if (entry.number == shown)
                return nearColour(source->windowImage(shown).pixel(200, 150), Orange);
        probe.map(shown);
        return false;
    }));

    ChoiceRecorder tabBar;
    StartSharingWindow dialog;
    dialog.setSelectAsDel(&tabBar);
    dialog.changeDesktopOrWindowImage();
    const std::vector<CapturedWindow> &listed = dialog.windowListArray();
    const auto entry = std::find_if(
        listed.begin(), listed.end(), [&](const CapturedWindow &w) { return w.number == shown; });
    ASSERT_NE(entry, listed.end());
    EXPECT_EQ(entry->name, QString("Probe ✓"));
    EXPECT_EQ(entry->ownerName, QString("Probe"));
    const int index = int(entry - listed.begin());
    const auto *thumbnail = dialog.windowButtons().at(index)->findChild<QLabel *>("thumbnail");
    ASSERT_NE(thumbnail, nullptr);
    const QImage picture = thumbnail->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(nearColour(picture.pixel(picture.width() / 2, picture.height() / 2), Orange));

    dialog.selectWindowAs(index);
    EXPECT_EQ(tabBar.window, shown);
    EXPECT_TRUE(tabBar.asWindow);
    EXPECT_EQ(tabBar.kind, "window");

    AsFrameSupply supply;
    supply.setChoice({tabBar.window, tabBar.rect.toRect(), true, tabBar.kind, false, {}});
    std::string data;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(supply.OnAsCaptureData(data, &width, &height, nullptr));
    const QRect bounds = source->windowBounds(shown).value_or(QRect());
    ASSERT_EQ(bounds.size(), QSize(400, 300));
    EXPECT_EQ(QSize(width, height), QSize(400, 288));
    // The window's colour everywhere the cursor is not.
    const std::optional<QPoint> pointer = source->pointerPosition();
    int orange = 0;
    int other = 0;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) {
            if (pointer && (QPoint(x, y) + bounds.topLeft() - *pointer).manhattanLength() < 64)
                continue;
            (nearColour(pixelOf(data, width, height, x, y), Orange) ? orange : other) += 1;
        }
    EXPECT_GT(orange, 0);
    EXPECT_EQ(other, 0);
}
