/*
 * Checks how video frames of two bytes a pixel become the picture a widget paints. The first tests
 * call the pure rules: how many bytes of a frame are taken, and which corner its first texel goes
 * to. The others drive a software-drawn view with frames, passed as raw bytes or as pooled
 * buffers, and compare its pictures with reference conversions made apart from the view. Counters
 * on the view and the pool show when memory or drawing setup is renewed and when it is reused.
 * Room settings reach the view without being passed to it, so a test's room is made before its
 * view and outlives it.
 */
#include "roomstate/RoomState.h"
#include "testsupport/ScreenPictures.h"
#include "video/FrameBufferPool.h"
#include "video/FrameRules.h"
#include "video/ShowVideoView.h"
#include "video/tests/FrameTestPictures.h"

#include <QCoreApplication>
#include <QTest>

#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <libyuv/scale_argb.h>

namespace {

// Each pixel takes two bytes, so 640 × 360 gives 460800. All bytes are equal, so the picture is
// one flat colour and any pixel can stand for the whole. The extra bytes make a buffer longer than
// its frame.
std::vector<uint8_t> frameOf(int width, int height, uint8_t fill = 128, int extra = 0)
{
    return std::vector<uint8_t>(std::size_t(width) * std::size_t(height) * 2 + std::size_t(extra),
                                fill);
}

// The length is passed apart from the vector, so a test can announce fewer bytes than the buffer
// really holds.
void feed(ShowVideoView &view, const std::vector<uint8_t> &bytes, int width, int height, int length)
{
    view.updateView(bytes.data(), length, QRectF(0, 0, width, height));
}

// A room whose join state and camera settings a test sets.
struct TestRoom : RoomState
{
    void setJoined(bool joined) { m_joinSucess = joined; }
};

} // namespace

TEST(FrameRulesTest, FramesAreTakenOnlyWhole)
{
    // Only the address of this byte matters. The lengths below claim far more than one byte, so
    // the rule has to decide without reading the data.
    static const uint8_t some = 0;
    const int64_t big = std::numeric_limits<int32_t>::max();
    const struct
    {
        // Wider than the view's int sizes, so that values at the edge of 32 bits can be passed in
        // without wrapping first. The near-limit width is big - 1 because that is even: an odd one
        // would be refused for its halved pixel pair and leave the product untested.
        int64_t width, height, length;
        const void *data;
        // The bytes of the frame itself, not the length offered: 100 surplus bytes on 460800 still
        // give 460800. Zero means the frame is refused.
        int64_t taken;
    } cases[] = {
        {640, 360, 640 * 360 * 2, &some, 640 * 360 * 2},
        {640, 360, 640 * 360 * 2 - 1, &some, 0},
        {640, 360, 640 * 360 * 2 + 100, &some, 640 * 360 * 2},
        {640, 360, 640 * 360 * 2, nullptr, 0},
        {0, 360, 1000, &some, 0},
        {640, 0, 1000, &some, 0},
        {-2, 4, 1000, &some, 0},
        {3, 2, 1000, &some, 0}, // odd width: a pixel pair cut in half
        {4096, 4096, FrameRules::MaxFrameBytes, &some, FrameRules::MaxFrameBytes},
        {4098, 4096, big, &some, 0},
        {big - 1, big, big, &some, 0}, // the product overflows 32 bits
        {2, 1, 4, &some, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FrameRules::frameBytes(c.width, c.height, c.data, c.length), c.taken)
            << c.width << "x" << c.height << " length " << c.length;
}

TEST(FrameRulesTest, TexelZeroGoesToTheCornerTheSettingsGive)
{
    using C = FrameRules::Corners;
    // Corners are listed in texel order, with y pointing up: unturned, the first is the top left
    // (-1, 1). Mirroring negates each x, so it becomes (1, 1); flipping negates each y, giving
    // (-1, -1); both together give (1, -1). The joined row has both settings on and still expects
    // the unturned corners.
    const struct
    {
        bool joined, mirror, flip;
        C corners;
    } cases[] = {
        {true, true, true, C{{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}}},
        {false, false, false, C{{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}}},
        {false, true, false, C{{{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}}},
        {false, false, true, C{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}}},
        {false, true, true, C{{{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FrameRules::corners(FrameRules::orientation(c.joined, c.mirror, c.flip)),
                  c.corners)
            << c.joined << c.mirror << c.flip;
}

TEST(ShowVideoViewTest, SoftwarePathDrawsTheFrameAsLibyuvConvertsIt)
{
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    // The view has the frame's own size, so no scaling blurs the comparison and the distance can
    // be exactly 0.
    view.resize(4, 2);
    auto frame = FrameTestPictures::fourByTwo();
    feed(view, frame, 4, 2, int(frame.size()));
    // Has to be made before the bytes are zeroed below, since it is converted from the same
    // vector.
    const QImage expected = FrameTestPictures::reference(frame, 4, 2);
    // The caller's bytes may change as soon as the call returns.
    std::fill(frame.begin(), frame.end(), uint8_t(0));

    EXPECT_TRUE(view.isVisible()) << "a frame shows the view";
    const QImage drawn = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Stops the test here on a wrong size, as comparing channels pixel by pixel only makes sense
    // for pictures of equal size.
    ASSERT_EQ(drawn.size(), QSize(4, 2));
    EXPECT_EQ(ScreenPictures::channelDistance(drawn, expected), 0);
}

TEST(ShowVideoViewTest, MirroringAndFlippingApplyOnlyBeforeTheJoin)
{
    TestRoom room;
    room.setEnableMirror(true);
    room.setEnableFlipp(true);
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    view.resize(4, 2);
    const auto frame = FrameTestPictures::fourByTwo();
    feed(view, frame, 4, 2, int(frame.size()));
    const QImage upright = FrameTestPictures::reference(frame, 4, 2);

    const QImage turned = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With both settings on, (x, y) moves to (3 - x, 1 - y) in a 4 × 2 picture, so opposite
    // corners change places.
    EXPECT_EQ(turned.pixel(3, 1), upright.pixel(0, 0)) << "texel (0, 0) at the bottom right";
    EXPECT_EQ(turned.pixel(0, 0), upright.pixel(3, 1));

    // No new frame is fed after the join. The frame already held has to come out upright, so the
    // orientation must be looked up when painting and not fixed when the frame arrives.
    room.setJoined(true);
    const QImage joined = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ScreenPictures::channelDistance(joined, upright), 0);
}

TEST(ShowVideoViewTest, ShortFramesAreDroppedAndLongOnesCut)
{
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    // 460900 bytes for a frame of 460800: the surplus must neither cause a refusal nor change the
    // picture's size.
    const auto dark = frameOf(640, 360, 16, 100);
    const auto light = frameOf(640, 360, 235);
    feed(view, dark, 640, 360, int(dark.size()));
    ASSERT_EQ(view.videoRect(), QRectF(0, 0, 640, 360));
    const QRgb darkPixel = view.picture().pixel(5, 5);

    // The buffer is whole; only the announced length is one byte short, which is enough to drop
    // the frame.
    feed(view, light, 640, 360, int(light.size()) - 1);
    EXPECT_EQ(view.picture().pixel(5, 5), darkPixel) << "a short frame leaves the picture";
    // Still the dark picture's colour, since the short frame was dropped. The whole light frame
    // fed next has to change it.
    const QRgb noFrameYet = view.picture().pixel(0, 0);

    feed(view, light, 640, 360, int(light.size()));
    EXPECT_NE(view.picture().pixel(5, 5), noFrameYet);
    // Three calls but one allocation: the dark frame makes the buffer, the short one touches
    // nothing and the light one reuses it.
    EXPECT_EQ(view.reallocations(), 1);
}

// A pooled frame is held, not copied: the view draws it as it is, and its buffer goes back to the
// pool when the next frame replaces it or the buffer is freed. The pool then settles on two
// buffers: the one shown and the one being filled.
TEST(ShowVideoViewTest, AHeldFrameIsDrawnUncopiedAndGoesBackToItsPoolWhenReplaced)
{
    // Declared before the view, so it is destroyed after it and outlives any frame the view still
    // holds.
    FrameBufferPool pool;
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    const auto light = FrameTestPictures::fourByTwo();
    const auto dark = FrameTestPictures::oneColour(4, 2, 16);
    for (int i = 0; i < 6; ++i) {
        const auto &bytes = i % 2 ? dark : light;
        // The copy is made while the view still holds the previous frame. So frame 0 allocates the
        // first buffer and frame 1 the second; replacing frame 0 then frees its buffer for frame
        // 2, and the count stays at two.
        view.updateView(pool.copy(bytes.data(), int64_t(bytes.size())),
                        int64_t(bytes.size()),
                        QRectF(0, 0, 4, 2));
        EXPECT_EQ(ScreenPictures::channelDistance(view.picture(),
                                                  FrameTestPictures::reference(bytes, 4, 2)),
                  0)
            << i;
    }
    EXPECT_EQ(pool.allocations(), 2) << "the frame shown and the one being filled";
    EXPECT_EQ(view.reallocations(), 0) << "the view made no copy of its own";
    EXPECT_EQ(view.drawingSetups(), 1);

    view.freeBuffer();
    // Both references are kept alive at once, so they need two free buffers. Had the view kept its
    // frame, the second copy would have forced a third allocation.
    const FrameRef one = pool.copy(light.data(), int64_t(light.size()));
    const FrameRef two = pool.copy(light.data(), int64_t(light.size()));
    EXPECT_EQ(pool.allocations(), 2) << "the freed view gave its frame back";
    EXPECT_TRUE(view.picture().isNull());
}

// A held frame is taken only whole, from within its buffer whatever length comes with it.
TEST(ShowVideoViewTest, AHeldFrameIsTakenOnlyWholeFromWithinItsBuffer)
{
    const auto kept = FrameTestPictures::oneColour(4, 2, 16);
    const auto next = FrameTestPictures::fourByTwo();
    const struct
    {
        // The bytes really in the pooled buffer and the length announced with it. A 4 × 2 frame
        // needs 16, and both numbers have to reach that.
        int64_t bufferBytes, length;
        bool null;
        QRectF rect;
        bool taken;
    } cases[] = {
        {16, 16, false, QRectF(0, 0, 4, 2), true},
        {16, 100, false, QRectF(0, 0, 4, 2), true}, // the buffer's size bounds the length
        {15, 16, false, QRectF(0, 0, 4, 2), false}, // shorter than the frame, whatever it says
        {16, 15, false, QRectF(0, 0, 4, 2), false},
        {16, -1, false, QRectF(0, 0, 4, 2), false},
        {16, 16, true, QRectF(0, 0, 4, 2), false},
        {16, 16, false, QRectF(0, 0, 4, 2.5), false},
        {16, 16, false, QRectF(0, 0, 2, 4), true}, // the same bytes as a 2 × 4 frame
    };
    for (const auto &c : cases) {
        FrameBufferPool pool;
        ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
        // A good frame goes in first, so a refusal can be told from an empty view: the old picture
        // and the old rectangle must both remain.
        view.updateView(pool.copy(kept.data(), int64_t(kept.size())), 16, QRectF(0, 0, 4, 2));
        FrameRef frame = c.null ? FrameRef() : pool.copy(next.data(), c.bufferBytes);
        view.updateView(std::move(frame), c.length, c.rect);

        const QRectF rect = c.taken ? c.rect : QRectF(0, 0, 4, 2);
        EXPECT_EQ(view.videoRect(), rect) << c.bufferBytes << " " << c.length;
        const auto &bytes = c.taken ? next : kept;
        EXPECT_EQ(ScreenPictures::channelDistance(
                      view.picture(),
                      FrameTestPictures::reference(bytes, int(rect.width()), int(rect.height()))),
                  0)
            << c.bufferBytes << " " << c.length;
    }
}

TEST(ShowVideoViewTest, OnlyASizeChangeReallocatesAndSetsDrawingUp)
{
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    const struct
    {
        // The expected counts are running totals for the one view, not the change made by each
        // step.
        int width, height;
        int64_t reallocations, setups;
    } steps[] = {
        {640, 360, 1, 1},
        {1280, 720, 2, 2},
        {1280, 720, 2, 2},
        {1280, 720, 2, 2},
    };
    for (const auto &s : steps) {
        const auto frame = frameOf(s.width, s.height);
        feed(view, frame, s.width, s.height, int(frame.size()));
        // The picture is asked for before the counters are read, so setup done only on drawing is
        // counted too.
        view.picture();
        EXPECT_EQ(view.reallocations(), s.reallocations) << s.width;
        EXPECT_EQ(view.drawingSetups(), s.setups) << s.width;
    }

    // Freeing also forgets the size. The 1280 × 720 frame that follows matches the last one, yet
    // both totals rise from 2 to 3.
    view.freeBuffer();
    EXPECT_TRUE(view.picture().isNull()) << "nothing is drawn after the buffer goes";
    EXPECT_EQ(view.videoRect(), QRectF());
    const auto same = frameOf(1280, 720);
    feed(view, same, 1280, 720, int(same.size()));
    view.picture();
    EXPECT_EQ(view.reallocations(), 3);
    EXPECT_EQ(view.drawingSetups(), 3) << "the next frame sets drawing up even at the same size";
}

TEST(ShowVideoViewTest, AViewWhoseVideoLeftIsNotShownByFrames)
{
    QWidget background;
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    view.setBgView(&background);
    view.setVideoLeave(true);
    const auto frame = frameOf(4, 2);
    feed(view, frame, 4, 2, int(frame.size()));
    EXPECT_TRUE(view.isHidden());
    EXPECT_FALSE(view.showOpenGLView());

    // The mark is cleared first and the update comes after it. No further frame is fed, so the
    // view has to return through the update alone.
    view.setVideoLeave(false);
    view.updateUI();
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(background.isVisible()) << "the background comes back with the video";
}

TEST(ShowVideoViewTest, FramesFromAnotherThreadAreShownOnTheMainThread)
{
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    const auto frame = frameOf(8, 4, 200);
    std::thread library([&] {
        for (int i = 0; i < 20; ++i)
            feed(view, frame, 8, 4, int(frame.size()));
    });
    // Joining first means all twenty calls have returned while the main thread has run no events,
    // so the view must still be hidden. Processing events afterwards lets the queued work show it.
    library.join();
    EXPECT_TRUE(view.isHidden()) << "nothing touches the widget on the library thread";
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.videoRect(), QRectF(0, 0, 8, 4));
}

// The picture the view paints: the frame converted, then scaled to the view's pixels by libyuv's
// box filter, mirrored and flipped only before the join.
TEST(ShowVideoViewTest, TheShownPictureIsTheFrameScaledToTheViewsPixels)
{
    const int frameWidth = 16;
    const int frameHeight = 8;
    std::vector<uint8_t> frame(std::size_t(frameWidth) * frameHeight * 2);
    // Steps of 37 modulo 220 keep the bytes within 16 to 235 and make neighbours differ: 16, 53,
    // 90 and so on. A flat frame would hide errors in scaling or orientation.
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(16 + (i * 37) % 220);
    const QImage converted = FrameTestPictures::reference(frame, frameWidth, frameHeight);
    // The reference stretches the frame to the whole size given, without keeping its proportions:
    // 16 × 8 becomes 10 × 10 with no borders.
    const auto scaled = [&](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        libyuv::ARGBScale(converted.constBits(),
                          int(converted.bytesPerLine()),
                          frameWidth,
                          frameHeight,
                          image.bits(),
                          int(image.bytesPerLine()),
                          size.width(),
                          size.height(),
                          libyuv::kFilterBox);
        return image;
    };
    const struct
    {
        QSize view;
        bool joined, mirror, flip;
    } cases[] = {
        {QSize(16, 8), true, false, false},
        {QSize(8, 4), true, false, false},
        {QSize(40, 30), true, false, false},
        {QSize(10, 10), true, true, true}, // joined: upright whatever the settings
        {QSize(12, 6), false, true, false},
        {QSize(12, 6), false, false, true},
        {QSize(16, 8), false, true, true},
    };
    for (const auto &c : cases) {
        TestRoom room;
        room.setJoined(c.joined);
        room.setEnableMirror(c.mirror);
        room.setEnableFlipp(c.flip);
        ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
        view.resize(c.view);
        feed(view, frame, frameWidth, frameHeight, int(frame.size()));
        const QImage upright = scaled(c.view);
        // Repeats the rule under test in its plainest form: a setting counts only while the room
        // is not joined.
        const bool mirrored = !c.joined && c.mirror;
        const bool flipped = !c.joined && c.flip;
        const QImage expected = upright.mirrored(mirrored, flipped);

        const QImage shown = view.shownPicture().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), c.view) << c.view.width();
        // A flipped frame is scaled upside down: the filter's rounding may differ by a step or two.
        const int tolerance = flipped ? 2 : 0;
        EXPECT_LE(ScreenPictures::channelDistance(shown, expected), tolerance)
            << c.view.width() << "x" << c.view.height() << " mirror " << mirrored << " flip "
            << flipped;
        // The widget is painted as well, so the prepared picture and what reaches the screen are
        // checked against the same reference.
        const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_LE(ScreenPictures::channelDistance(painted, expected), tolerance) << c.view.width();
    }
}

TEST(ShowVideoViewTest, TheViewSizedPictureIsMadeAnewOnlyForANewViewSize)
{
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    const auto frame = frameOf(64, 48);
    const struct
    {
        // The frame stays 64 × 48 throughout and only the view's size varies. Going from 32 × 24
        // to 40 × 24 changes the width alone, which already calls for a new picture; the setups
        // are running totals.
        QSize view;
        int frames;
        int64_t setups;
    } steps[] = {
        {QSize(32, 24), 1, 1},
        {QSize(32, 24), 3, 1},
        {QSize(40, 24), 2, 2},
        {QSize(40, 24), 1, 2},
    };
    for (const auto &s : steps) {
        view.resize(s.view);
        for (int i = 0; i < s.frames; ++i) {
            feed(view, frame, 64, 48, int(frame.size()));
            EXPECT_EQ(view.shownPicture().size(), s.view);
        }
        EXPECT_EQ(view.shownSetups(), s.setups) << s.view.width();
    }
    view.freeBuffer();
    EXPECT_TRUE(view.shownPicture().isNull()) << "nothing is shown after the buffer goes";
}
