/*
 * Tests the X11 capture source against a live X server, with a second client supplying the windows
 * to be captured. Before each fixture test, six windows with known places, colours and properties
 * are created and a stacking order is published on the root window; the test then reads pixels or
 * window data back through the source. The client's requests are buffered, so it has to make a
 * round trip to the server before the source looks. The expected values count on a 1920 by 1080
 * screen. Icon parsing is tested without a server.
 */
#include "platform/ScreenCapture.h"
#include "platform/ScreenCaptureX11.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

// Another client on the test's X server that puts up windows of known colours and, as a window
// manager would, publishes their stacking order.
class Client
{
public:
    Client()
    {
        c = xcb_connect(nullptr, nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~Client()
    {
        xcb_delete_property(c, screen->root, atom("_NET_CLIENT_LIST_STACKING"));
        xcb_disconnect(c);
    }

    // Waits for the server's answer, so each call is a round trip. The 0 asks the server to create
    // the name if it is new, and a failed request gives XCB_ATOM_NONE. The reply belongs to the
    // caller and must be freed.
    xcb_atom_t atom(const char *name)
    {
        auto *r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    // An opaque window of the colour (0xRRGGBB), or a translucent one of the premultiplied
    // 0xAARRGGBB.
    xcb_window_t window(QRect bounds, uint32_t pixel, bool translucent = false)
    {
        const xcb_window_t w = xcb_generate_id(c);
        if (translucent) {
            const xcb_visualid_t visual = argbVisual();
            const xcb_colormap_t colormap = xcb_generate_id(c);
            xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
            // The values must follow the order of the mask's bits: back pixel, border pixel,
            // colormap. A window whose depth differs from its parent's needs its own border pixel
            // and colormap, because the defaults are taken from the parent and the server would
            // answer with a match error.
            const uint32_t values[] = {pixel, 0, colormap};
            xcb_create_window(c,
                              32,
                              w,
                              screen->root,
                              int16_t(bounds.x()),
                              int16_t(bounds.y()),
                              uint16_t(bounds.width()),
                              uint16_t(bounds.height()),
                              0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              visual,
                              XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP,
                              values);
        } else {
            const uint32_t values[] = {pixel};
            xcb_create_window(c,
                              XCB_COPY_FROM_PARENT,
                              w,
                              screen->root,
                              int16_t(bounds.x()),
                              int16_t(bounds.y()),
                              uint16_t(bounds.width()),
                              uint16_t(bounds.height()),
                              0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual,
                              XCB_CW_BACK_PIXEL,
                              values);
        }
        return w;
    }

    // wmClass holds the instance and class names, each ended by a NUL, so its length must come
    // from size() and callers must pass a literal that keeps the inner NUL.
    void describe(xcb_window_t w,
                  const char *type,
                  const QByteArray &name,
                  const QByteArray &wmClass,
                  uint32_t pid)
    {
        const xcb_atom_t typeAtom = atom(type);
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            w,
                            atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM,
                            32,
                            1,
                            &typeAtom);
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            w,
                            atom("_NET_WM_NAME"),
                            atom("UTF8_STRING"),
                            8,
                            uint32_t(name.size()),
                            name.constData());
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            w,
                            XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING,
                            8,
                            uint32_t(wmClass.size()),
                            wmClass.constData());
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    }

    void setTransientFor(xcb_window_t w, xcb_window_t owner)
    {
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    }

    // Cuts the window to the rectangles (its own coordinates), as a shaped window is.
    void shape(xcb_window_t w, const std::vector<xcb_rectangle_t> &rects)
    {
        xcb_shape_rectangles(c,
                             XCB_SHAPE_SO_SET,
                             XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED,
                             w,
                             0,
                             0,
                             uint32_t(rects.size()),
                             rects.data());
    }

    // Maps the windows and publishes them bottom to top.
    void stack(const std::vector<xcb_window_t> &bottomToTop,
               const std::vector<xcb_window_t> &mapped)
    {
        // Mapping does not raise a window: the server puts a new one above its siblings when it is
        // created, and the property below only announces an order. The list may therefore name
        // windows that are not mapped, or differ from the server's own order.
        for (xcb_window_t w : mapped)
            xcb_map_window(c, w);
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            screen->root,
                            atom("_NET_CLIENT_LIST_STACKING"),
                            XCB_ATOM_WINDOW,
                            32,
                            uint32_t(bottomToTop.size()),
                            bottomToTop.data());
        sync();
    }

    // The server handles a connection's requests in order, so once this reply is here, everything
    // sent earlier has been processed and other clients can see the result. The focus itself is
    // not used.
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t *c = nullptr;
    xcb_screen_t *screen = nullptr;

private:
    xcb_visualid_t argbVisual()
    {
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
             xcb_depth_next(&depths)) {
            if (depths.data->depth != 32)
                continue;
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals))
                if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                    return visuals.data->visual_id;
        }
        return screen->root_visual;
    }
};

// Sets up the scene that the tests share. Red covers x 100 to 399 and y 100 to 299, blue x 300 to
// 499 and y 150 to 349, so they overlap from (300, 150) to (399, 299); ours lies over the whole
// screen. A test that adds windows must pass stack() the full order again, because it replaces the
// published one.
class ScreenCaptureX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here also keeps the test body from running, so source and client may stay null.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server";
        source = ScreenCaptureX11::open();
        ASSERT_NE(source, nullptr);
        client = std::make_unique<Client>();
        red = client->window({100, 100, 300, 200}, 0xff0000);
        client->describe(
            red, "_NET_WM_WINDOW_TYPE_NORMAL", "Red ✓", QByteArrayLiteral("red\0Red\0"), 4242);
        // Premultiplied means that the colour is already scaled by alpha: 0x80 blue at alpha 0x80
        // is full blue at about half opacity.
        blue = client->window({300, 150, 200, 200}, 0x80000080, true);
        client->describe(
            blue, "_NET_WM_WINDOW_TYPE_DIALOG", "Blue", QByteArrayLiteral("blue\0Blue\0"), 4243);
        tiny = client->window({10, 10, 8, 40}, 0x00ff00);
        client->describe(
            tiny, "_NET_WM_WINDOW_TYPE_NORMAL", "Tiny", QByteArrayLiteral("tiny\0Tiny\0"), 4244);
        toolbar = client->window({600, 10, 100, 100}, 0x00ff00);
        client->describe(
            toolbar, "_NET_WM_WINDOW_TYPE_TOOLBAR", "Bar", QByteArrayLiteral("bar\0Bar\0"), 4245);
        hidden = client->window({600, 300, 100, 100}, 0x00ff00);
        client->describe(
            hidden, "_NET_WM_WINDOW_TYPE_NORMAL", "Hidden", QByteArrayLiteral("h\0H\0"), 4246);
        ours = client->window({0, 0, 1920, 1080}, 0xffffff);
        client->describe(ours,
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "Tool",
                         QByteArrayLiteral("o\0Orvandale\0"),
                         uint32_t(getpid()));
        client->stack({red, blue, tiny, toolbar, hidden, ours}, {red, blue, tiny, toolbar, ours});
    }

    std::shared_ptr<ScreenCaptureX11> source;
    std::unique_ptr<Client> client;
    xcb_window_t red = 0, blue = 0, tiny = 0, toolbar = 0, hidden = 0, ours = 0;
};

// Allows 2 steps per channel for rounding in blending and ignores alpha.
bool near(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 2
           && std::abs(qGreen(actual) - qGreen(expected)) <= 2
           && std::abs(qBlue(actual) - qBlue(expected)) <= 2;
}

} // namespace

TEST_F(ScreenCaptureX11Test, ListsNormalWindowsAndDialogsFrontToBack)
{
    // Of the six windows, ours goes by its pid, tiny by its width of 8, toolbar by its type, as it
    // is large enough, and hidden because it is published but not mapped.
    const auto listed = ScreenCapture::shareableWindows(source->windowList(), getpid());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].number, blue);
    EXPECT_EQ(listed[1].number, red);
    EXPECT_EQ(listed[1].name, QString("Red ✓"));
    // The owner's name is the class part of WM_CLASS, "Red", not the instance "red".
    EXPECT_EQ(listed[1].ownerName, QString("Red"));
    EXPECT_EQ(listed[1].ownerPid, 4242);
    EXPECT_EQ(listed[1].bounds, QRect(100, 100, 300, 200));
    EXPECT_EQ(source->windowBounds(red), QRect(100, 100, 300, 200));
    EXPECT_EQ(source->windowBounds(hidden), std::nullopt);
}

TEST_F(ScreenCaptureX11Test, WindowPictureHoldsItsHiddenParts)
{
    // Point (250, 100) in the window is (350, 200) on the screen, inside blue; (10, 10) is (110,
    // 110), under ours alone. The screen shows white at both, so the pixels have to come from the
    // window's own contents.
    const QImage picture = source->windowImage(red);
    ASSERT_EQ(picture.size(), QSize(300, 200));
    // Under the translucent window and under the full-screen one alike.
    EXPECT_TRUE(near(picture.pixel(250, 100), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(picture.pixel(10, 10), qRgb(255, 0, 0)));
}

TEST_F(ScreenCaptureX11Test, BelowLeavesOutTheWindowAndBlendsATranslucentOne)
{
    const QImage below = source->imageBelowWindow(ours, {0, 0, 1920, 1080});
    ASSERT_EQ(below.size(), QSize(1920, 1080));
    EXPECT_TRUE(near(below.pixel(150, 150), qRgb(255, 0, 0)));
    // Blue's alpha of 128 leaves 127/255 of the red, giving 127, and adds its premultiplied 128.
    EXPECT_TRUE(near(below.pixel(350, 200), qRgb(127, 0, 128)))
        << std::hex << below.pixel(350, 200);
    // Right of red's edge at x 399, blue has only the empty screen beneath, which counts as black.
    EXPECT_TRUE(near(below.pixel(450, 300), qRgb(0, 0, 128)));
    EXPECT_TRUE(near(below.pixel(1000, 800), qRgb(0, 0, 0)));
    // Below the dialog only the red window.
    const QImage belowBlue = source->imageBelowWindow(blue, {300, 150, 100, 100});
    EXPECT_TRUE(near(belowBlue.pixel(50, 50), qRgb(255, 0, 0)));
}

// A window's own windows (transient for it) are left out with it even where they stack below
// it; another window's stay.
TEST_F(ScreenCaptureX11Test, BelowLeavesOutTheWindowsOwnWindowsWhereverTheyStack)
{
    const xcb_window_t ownStrip = client->window({700, 500, 40, 40}, 0x00ff00);
    client->setTransientFor(ownStrip, ours);
    const xcb_window_t redsStrip = client->window({800, 500, 40, 40}, 0x00ff00);
    client->setTransientFor(redsStrip, red);
    // The strips were created after ours, so the server itself has them on top; without a window
    // manager only the published list places them below. The second list names just the new
    // windows, as SetUp has mapped the others.
    client->stack({red, ownStrip, redsStrip, blue, tiny, toolbar, hidden, ours},
                  {ownStrip, redsStrip});
    const QImage below = source->imageBelowWindow(ours, {0, 0, 1920, 1080});
    ASSERT_EQ(below.size(), QSize(1920, 1080));
    EXPECT_TRUE(near(below.pixel(720, 520), qRgb(0, 0, 0))) << std::hex << below.pixel(720, 520);
    EXPECT_TRUE(near(below.pixel(820, 520), qRgb(0, 255, 0))) << std::hex << below.pixel(820, 520);
    EXPECT_TRUE(near(below.pixel(150, 150), qRgb(255, 0, 0)));
}

// A shaped window (the annotation window cut to its drawing) covers only its shape. Under the rest
// of its rectangle the picture shows the windows below as they are now, here one put up after the
// shaped window was mapped, which the shaped window's own copy never saw.
TEST_F(ScreenCaptureX11Test, BelowShowsThroughAShapedWindowOutsideItsShape)
{
    const xcb_window_t shaped = client->window({700, 400, 300, 200}, 0x00ff00);
    client->shape(shaped, {{0, 0, 50, 50}, {250, 150, 50, 50}});
    client->stack({red, blue, tiny, toolbar, hidden, shaped, ours}, {shaped});
    // Reaches 50 pixels past the shaped window on every side, so yellow is expected wherever the
    // shape does not cover, both inside and outside its rectangle.
    const xcb_window_t late = client->window({650, 350, 400, 300}, 0xffff00);
    client->stack({red, blue, tiny, toolbar, hidden, late, shaped, ours}, {late});
    // As the newest window, late would be on top. With no sibling named, this mode sends it to the
    // bottom of the whole stack, which brings it under the shaped window as published; it overlaps
    // no other mapped window except ours.
    const uint32_t bottom[] = {XCB_STACK_MODE_BELOW};
    xcb_configure_window(client->c, late, XCB_CONFIG_WINDOW_STACK_MODE, bottom);
    client->sync();

    const QImage below = source->imageBelowWindow(ours, {0, 0, 1920, 1080});
    ASSERT_EQ(below.size(), QSize(1920, 1080));
    // Points are on the screen, the shape's rectangles relative to (700, 400): (990, 590) is (290,
    // 190) in the window, inside the second rectangle, while (760, 410) is (60, 10), beyond the
    // first one's width of 50.
    const struct
    {
        QPoint at;
        QRgb shows;
    } cases[] = {
        {{710, 410}, qRgb(0, 255, 0)},   // in the shape's first rectangle
        {{990, 590}, qRgb(0, 255, 0)},   // in its second
        {{850, 500}, qRgb(255, 255, 0)}, // the shaped window's middle: the window below
        {{760, 410}, qRgb(255, 255, 0)}, // just right of the first rectangle
        {{660, 360}, qRgb(255, 255, 0)}, // beside the shaped window
    };
    for (const auto &c : cases)
        EXPECT_TRUE(near(below.pixel(c.at), c.shows))
            << c.at.x() << "," << c.at.y() << " " << std::hex << below.pixel(c.at);
    // The same through a part of the screen.
    const QImage part = source->imageBelowWindow(ours, {800, 400, 100, 100});
    EXPECT_TRUE(near(part.pixel(50, 50), qRgb(255, 255, 0))) << std::hex << part.pixel(50, 50);
}

// A shaped window's own picture (the pages of the collaborative mode cut round the room's
// controls, shared as a window) is black outside its shape: its copy there holds stale pixels of
// whatever the screen showed, which may be another window's.
TEST_F(ScreenCaptureX11Test, AShapedWindowsPictureIsBlackOutsideItsShape)
{
    // Shown whole first, then cut: its copy keeps the green it had outside the shape.
    const xcb_window_t shaped = client->window({700, 400, 300, 200}, 0x00ff00);
    client->stack({red, blue, tiny, toolbar, hidden, shaped, ours}, {shaped});
    client->sync();
    client->shape(shaped, {{0, 0, 50, 50}, {250, 150, 50, 50}});
    client->sync();

    const QImage picture = source->windowImage(shaped);
    ASSERT_EQ(picture.size(), QSize(300, 200));
    // These points are relative to the window. Its background is green throughout, so green
    // outside the two rectangles would mean that leftovers in the copy came through.
    const struct
    {
        QPoint at;
        QRgb shows;
    } cases[] = {
        {{10, 10}, qRgb(0, 255, 0)},   // in the shape's first rectangle
        {{290, 190}, qRgb(0, 255, 0)}, // in its second
        {{150, 100}, qRgb(0, 0, 0)},   // outside the shape
        {{60, 10}, qRgb(0, 0, 0)},     // just right of the first rectangle
    };
    for (const auto &c : cases)
        EXPECT_TRUE(near(picture.pixel(c.at), c.shows))
            << c.at.x() << "," << c.at.y() << " " << std::hex << picture.pixel(c.at);
}

TEST_F(ScreenCaptureX11Test, AreaShowsTheScreenAndBlackBeyondIt)
{
    // The area starts 20 pixels before the screen's right and bottom edges and keeps its full
    // size. Point (5, 5) is (1905, 1065), inside ours; (30, 30) is (1930, 1090), past the edge.
    const QImage area = source->rectImage({1900, 1060, 40, 40});
    ASSERT_EQ(area.size(), QSize(40, 40));
    EXPECT_TRUE(near(area.pixel(5, 5), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(area.pixel(30, 30), qRgb(0, 0, 0)));
}

TEST_F(ScreenCaptureX11Test, AWindowGoneGivesNothing)
{
    // The published list is not renewed, so it still names red and the source has to cope with an
    // id that no longer exists.
    xcb_destroy_window(client->c, red);
    client->sync();
    EXPECT_EQ(source->windowBounds(red), std::nullopt);
    EXPECT_TRUE(source->windowImage(red).isNull());
    EXPECT_TRUE(source->imageBelowWindow(red, {0, 0, 100, 100}).isNull());
    EXPECT_TRUE(source->applicationIcon(red).isNull());
    // The source still answers afterwards.
    EXPECT_FALSE(source->windowImage(blue).isNull());
}

TEST_F(ScreenCaptureX11Test, PointerAndCursor)
{
    // With no source window the move is unconditional, and with the root as destination the
    // coordinates count from the screen's corner.
    xcb_warp_pointer(client->c, XCB_WINDOW_NONE, client->screen->root, 0, 0, 0, 0, 123, 45);
    client->sync();
    EXPECT_EQ(source->pointerPosition(), QPoint(123, 45));
    const CapturedCursor cursor = source->cursor();
    ASSERT_FALSE(cursor.image.isNull());
    EXPECT_TRUE(cursor.image.rect().contains(cursor.hotSpot));
}

TEST(ScreenCaptureX11IconTest, TakesTheLargestWellFormedIcon)
{
    // Icons follow one another as width, height and then width times height ARGB pixels. Here 1 by
    // 1 takes three values and 2 by 1 takes four, seven in all, and the second icon is the larger.
    const uint32_t two[] = {1, 1, 0xff00ff00, 2, 1, 0xffff0000, 0x80000080};
    const uint32_t huge[] = {100000, 1, 0xffffffff};
    const uint32_t shortList[] = {2, 2, 0xffffffff, 0xffffffff};
    // After the empty icon comes a well-formed one of 1 by 1, yet the expected result is no
    // picture: a bad entry ends the reading instead of being passed over.
    const uint32_t zero[] = {0, 5, 1, 1, 0xffffffff};
    const struct
    {
        const char *name;
        const uint32_t *values;
        size_t count;
        QSize size;
    } cases[] = {
        {"two icons", two, 7, {2, 1}},
        {"side beyond belief", huge, 3, {0, 0}},
        {"fewer pixels than announced", shortList, 4, {0, 0}},
        {"zero width", zero, 5, {0, 0}},
        {"nothing", nullptr, 0, {0, 0}},
    };
    for (const auto &c : cases) {
        const QImage icon = ScreenCaptureX11::iconFromProperty(c.values, c.count);
        EXPECT_EQ(icon.size(), c.size) << c.name;
    }
    const QImage icon = ScreenCaptureX11::iconFromProperty(two, 7);
    EXPECT_EQ(icon.pixel(0, 0), qRgb(255, 0, 0));
}
