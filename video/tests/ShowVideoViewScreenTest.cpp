#include "roomstate/RoomState.h"
#include "testsupport/ScreenPictures.h"
#include "testsupport/TestWait.h"
#include "ui/StraightToScreen.h"
#include "video/AsDrawView.h"
#include "video/ShowVideoView.h"
#include "video/tests/FrameTestPictures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QOpenGLWidget>
#include <QRegion>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <libyuv/scale_argb.h>

namespace {

using ScreenPictures::channelDistance;
using ScreenPictures::onScreen;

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

// A room whose join state and camera settings a test sets.
struct ScreenTestRoom : RoomState
{
    void setJoined(bool joined) { m_joinSucess = joined; }
};

// A plain widget of one colour.
QWidget *colourBlock(QWidget *parent, const QRect &geometry, const QColor &colour)
{
    auto *block = new QWidget(parent);
    block->setAutoFillBackground(true);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Window, colour);
    block->setPalette(palette);
    block->setGeometry(geometry);
    return block;
}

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
        return shown.size() == QSize(4, 2) && channelDistance(shown, expected) == 0;
    }));
    EXPECT_EQ(view->drawingSetups(), 1);
}

// A window that holds frame views stays a plain raster window: no OpenGL widget composes it, so
// a frame repaints the view's rectangle and nothing else (a camera tile's frame goes straight to
// the screen and repaints nothing), and a change elsewhere in the window does not redraw the video.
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
    const int64_t straight = tile->straightFrames();
    tile->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 64, 36));
    QCoreApplication::processEvents();
    EXPECT_EQ(tile->straightFrames(), straight + 1);
    EXPECT_TRUE(repainted.area().isEmpty());
    const int64_t shareStraight = share->videoView()->straightFrames();
    share->updateView(frame.data(), QRect(0, 0, 64, 36), int64_t(frame.size()));
    ASSERT_TRUE(
        TestWait::until([&] { return share->videoView()->straightFrames() == shareStraight + 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(repainted.area().isEmpty());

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
    ASSERT_TRUE(TestWait::until([&] { return channelDistance(onScreen(first), expected) == 0; }));

    view->setParent(&second);
    view->setGeometry(0, 0, 4, 2);
    view->show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, TestWait::deadlineMs()));
    EXPECT_TRUE(TestWait::until([&] {
        const QImage shown = onScreen(second);
        return shown.size() == QSize(4, 2) && channelDistance(shown, expected) == 0;
    }));
}

// On the screen, a frame lands on the view's own pixels, scaled to its size, mirrored and flipped
// as the settings say before the join, whether it is drawn straight into the window or from the
// view's picture: nothing spills around the view, and a widget above the view stays on top.
TEST(ShowVideoViewScreenTest, AFrameLandsOnTheViewsPixelsAtItsPlaceInTheWindow)
{
    const int frameWidth = 16;
    const int frameHeight = 8;
    std::vector<uint8_t> first(std::size_t(frameWidth) * frameHeight * 2);
    std::vector<uint8_t> second(first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        first[i] = uint8_t(16 + (i * 37) % 220);
        second[i] = uint8_t(16 + (i * 53 + 90) % 220);
    }
    const QColor background(37, 42, 51);
    const QColor above(200, 30, 30);
    const struct
    {
        QSize view;
        bool joined, mirror, flip;
    } cases[] = {
        {QSize(16, 8), true, false, false},
        {QSize(8, 4), true, false, false},
        {QSize(40, 30), true, true, true}, // joined: upright whatever the settings
        {QSize(16, 8), false, false, true},
        {QSize(12, 6), false, false, true},
        {QSize(12, 6), false, true, false},
    };
    for (const auto &c : cases) {
        ScreenTestRoom room;
        room.setJoined(c.joined);
        room.setEnableMirror(c.mirror);
        room.setEnableFlipp(c.flip);
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, background);
        window.setPalette(palette);
        window.resize(100, 60);
        const QRect place(QPoint(37, 21), c.view);
        auto *view = new ShowVideoView(&window);
        view->setGeometry(place);
        const QRect covered(place.topLeft() + QPoint(2, 1), QSize(3, 2));
        colourBlock(&window, covered, above);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));

        const bool mirrored = !c.joined && c.mirror;
        const bool flipped = !c.joined && c.flip;
        // A flipped frame is scaled upside down: the filter's rounding may differ by a step or two.
        const int tolerance = flipped && c.view != QSize(frameWidth, frameHeight) ? 2 : 0;
        const auto expected = [&](const std::vector<uint8_t> &frame) {
            const QImage converted = FrameTestPictures::reference(frame, frameWidth, frameHeight);
            QImage scaled(c.view, QImage::Format_RGB32);
            libyuv::ARGBScale(converted.constBits(),
                              int(converted.bytesPerLine()),
                              frameWidth,
                              frameHeight,
                              scaled.bits(),
                              int(scaled.bytesPerLine()),
                              c.view.width(),
                              c.view.height(),
                              libyuv::kFilterBox);
            return scaled.mirrored(mirrored, flipped);
        };
        // The window as it should look: the background, the frame in its place, the block above.
        // Empty when it does, else where it first does not.
        std::string wrong;
        const auto looksRight = [&](const QImage &frame) {
            const QImage shown = onScreen(window);
            wrong = "window size";
            if (shown.size() != window.size())
                return false;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QPoint at(x, y);
                    const QRgb pixel = shown.pixel(at);
                    QRgb want = background.rgb();
                    int slack = 0;
                    if (covered.contains(at)) {
                        want = above.rgb();
                    } else if (place.contains(at)) {
                        want = frame.pixel(at - place.topLeft());
                        slack = tolerance;
                    }
                    if (std::abs(qRed(pixel) - qRed(want)) > slack
                        || std::abs(qGreen(pixel) - qGreen(want)) > slack
                        || std::abs(qBlue(pixel) - qBlue(want)) > slack) {
                        wrong = "at " + std::to_string(x) + "," + std::to_string(y) + ": "
                                + QColor(pixel).name().toStdString() + " for "
                                + QColor(want).name().toStdString();
                        return false;
                    }
                }
            }
            wrong.clear();
            return true;
        };
        const std::string name = std::to_string(c.view.width()) + "x"
                                 + std::to_string(c.view.height()) + " mirror "
                                 + std::to_string(mirrored) + " flip " + std::to_string(flipped);

        view->updateView(first.data(), int32_t(first.size()), QRectF(0, 0, 16, 8));
        EXPECT_TRUE(TestWait::until([&] { return looksRight(expected(first)); }))
            << name << " " << wrong;
        view->updateView(second.data(), int32_t(second.size()), QRectF(0, 0, 16, 8));
        EXPECT_TRUE(TestWait::until([&] { return looksRight(expected(second)); }))
            << name << " " << wrong;
        // Repaints without a new frame, of the whole view and of a part of it.
        view->update();
        view->update(QRect(1, 1, 3, 3));
        QCoreApplication::processEvents();
        EXPECT_TRUE(TestWait::until([&] { return looksRight(expected(second)); }))
            << name << " " << wrong;
    }
}

// A frame sent straight to the screen looks as the same frame drawn through a repaint: the widgets
// above the view (a shaded name, an opaque block across its edge, a masked one over everything, a
// child of the view) stay on top, and one that changed between two frames shows its change. The
// view and the widgets above it stand in the window itself, or in a tile that holds them with a
// level bar, as a stage's tile does, beside a later tile that does not reach into the view.
TEST(ShowVideoViewScreenTest, AFrameSentStraightLooksAsARepaintedOne)
{
    for (const bool inTile : {false, true}) {
        SCOPED_TRACE(inTile ? "in a tile" : "in the window");

        std::vector<uint8_t> first(std::size_t(64) * 36 * 2);
        std::vector<uint8_t> second(first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            first[i] = uint8_t(16 + (i * 37) % 220);
            second[i] = uint8_t(16 + (i * 53 + 90) % 220);
        }
        const auto show = [&](bool straight, int64_t *straightFrames) {
            QWidget window;
            window.setAutoFillBackground(true);
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, QColor(37, 42, 51));
            window.setPalette(palette);
            window.resize(240, 140);
            // The tile's children are placed at the window's coordinates less the tile's place.
            QWidget *tile = &window;
            QPoint shift;
            if (inTile) {
                tile = colourBlock(&window, QRect(10, 5, 200, 110), QColor(60, 60, 60));
                shift = tile->pos();
                colourBlock(tile, QRect(QPoint(60, 96) - shift, QSize(40, 2)), QColor(20, 220, 90));
            }
            auto *view = new ShowVideoView(tile);
            view->setDrawsStraightToScreen(straight);
            view->setGeometry(QRect(QPoint(20, 10) - shift, QSize(160, 90)));
            colourBlock(view, QRect(150, 2, 8, 8), QColor(30, 200, 30));
            auto *name = new QLabel(QStringLiteral("王小明"), tile);
            name->setAttribute(Qt::WA_TranslucentBackground);
            QPalette white = name->palette();
            white.setColor(QPalette::WindowText, Qt::white);
            name->setPalette(white);
            auto *shade = new QGraphicsDropShadowEffect(name);
            shade->setOffset(1, 1);
            shade->setBlurRadius(3);
            shade->setColor(QColor(0, 0, 0, 220));
            name->setGraphicsEffect(shade);
            name->setGeometry(QRect(QPoint(24, 76) - shift, QSize(100, 20)));
            colourBlock(tile, QRect(QPoint(170, 40) - shift, QSize(30, 10)), QColor(200, 30, 30));
            if (inTile)
                colourBlock(&window, QRect(212, 0, 28, 140), QColor(90, 90, 90));
            // A widget over the whole view that draws only within its mask, as the child room does.
            colourBlock(tile, tile->rect(), QColor(30, 30, 200))
                ->setMask(QRegion(QRect(QPoint(100, 20) - shift, QSize(20, 20)), QRegion::Ellipse));
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
            const auto shownAfter = [&](const std::vector<uint8_t> &frame, int64_t count) {
                view->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 64, 36));
                EXPECT_TRUE(TestWait::until([&] { return view->framesShown() >= count; }));
                QCoreApplication::processEvents();
            };
            shownAfter(first, 1);
            name->setText(QStringLiteral("李四"));
            QCoreApplication::processEvents();
            shownAfter(second, 2);
            *straightFrames = view->straightFrames();
            return onScreen(window);
        };
        int64_t repaintedStraight = -1;
        int64_t straightFrames = -1;
        const QImage repainted = show(false, &repaintedStraight);
        const QImage straight = show(true, &straightFrames);
        EXPECT_EQ(repaintedStraight, 0);
        EXPECT_GE(straightFrames, 1);
        ASSERT_EQ(straight.size(), repainted.size());
        // libyuv's blend rounds a step apart from the toolkit's on the name's shaded edge.
        EXPECT_LE(channelDistance(straight, repainted), 2);
    }
}

// The picture of the widgets above a view sent straight is made again when one of them paints over
// the view, not when a part of them elsewhere in the window paints (a clock of the masked layer
// over the whole window, as the child room has).
TEST(ShowVideoViewScreenTest, OnlyAPaintOverTheViewMakesTheWidgetsAbovePictureAgain)
{
    std::vector<uint8_t> frame(std::size_t(64) * 36 * 2, 128);
    QWidget window;
    window.resize(240, 160);
    auto *view = new ShowVideoView(&window);
    view->setDrawsStraightToScreen(true);
    view->setGeometry(20, 10, 160, 90);
    QWidget *layer = colourBlock(&window, window.rect(), QColor(30, 30, 200));
    layer->setMask(QRegion(QRect(0, 0, 240, 20)) + QRegion(QRect(0, 120, 240, 40)));
    auto *over = new QLabel(QStringLiteral("1"), layer);
    over->setGeometry(30, 12, 40, 8);
    auto *clock = new QLabel(QStringLiteral("00:01"), layer);
    clock->setGeometry(100, 130, 60, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    int64_t shown = 0;
    const auto showFrame = [&] {
        QCoreApplication::processEvents();
        view->updateView(frame.data(), int32_t(frame.size()), QRectF(0, 0, 64, 36));
        EXPECT_TRUE(TestWait::until([&] { return view->framesShown() > shown; }));
        shown = view->framesShown();
    };
    showFrame();
    showFrame();
    ASSERT_GE(view->straightFrames(), 1);
    const int64_t made = view->overlayPictures();
    EXPECT_GE(made, 1);

    clock->setText(QStringLiteral("00:02"));
    clock->repaint();
    showFrame();
    EXPECT_EQ(view->overlayPictures(), made) << "a paint outside the view";

    over->setText(QStringLiteral("2"));
    over->repaint();
    showFrame();
    EXPECT_EQ(view->overlayPictures(), made + 1) << "a paint over the view";
}

// A frame that changes one band of the picture (a window moving on a shared desk) converts,
// scales, lays the widgets above over and sends to the screen only what that band reaches, and the
// window then shows exactly what a whole redraw of that frame shows: scaled down, at the frame's
// size and scaled up, with a translucent widget above across the band's edge.
TEST(ShowVideoViewScreenTest, AFrameThatChangesOneBandRedrawsOnlyWhatTheBandReaches)
{
    const QSize frameSize(64, 48);
    const QRect band(10, 20, 12, 8);
    std::vector<uint8_t> first(std::size_t(frameSize.width()) * frameSize.height() * 2);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = uint8_t(16 + (i * 37) % 220);
    std::vector<uint8_t> second = first;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left() * 2; x < (band.right() + 1) * 2; ++x)
            second[std::size_t(y) * std::size_t(frameSize.width()) * 2 + std::size_t(x)]
                = uint8_t(16 + (x * 53 + y * 11) % 220);

    for (const QSize view : {QSize(40, 30), frameSize, QSize(96, 72)}) {
        SCOPED_TRACE(std::to_string(view.width()) + "x" + std::to_string(view.height()));
        const QRect place(QPoint(8, 6), view);
        // Where the band lies in the view, with room for the scale's filter.
        const auto across = [&](double at, int from, int to) { return at * to / from; };
        const int top = int(std::floor(across(band.top(), frameSize.height(), view.height()))) - 4;
        const int bottom
            = int(std::ceil(across(band.bottom() + 1, frameSize.height(), view.height()))) + 4;
        const int left = int(std::floor(across(band.left(), frameSize.width(), view.width()))) - 4;

        // Shows the frames one after the other, each once the one before reached the window, and
        // answers the window as the screen shows it; `outside` tells whether the last frame sent
        // pixels above, below or left of the band's reach, `inside` whether it sent the band.
        const auto show = [&](const std::vector<const std::vector<uint8_t> *> &frames,
                              bool *outside,
                              bool *inside) {
            QWidget window;
            window.resize(120, 90);
            auto *shown = new ShowVideoView(&window);
            shown->setGeometry(place);
            colourBlock(shown,
                        QRect(0, (top + bottom) / 2, view.width(), view.height() / 2),
                        QColor(200, 30, 30, 120));
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
            uint64_t since = 0;
            int64_t count = 0;
            for (const std::vector<uint8_t> *frame : frames) {
                QCoreApplication::processEvents();
                since = StraightToScreen::flushCount();
                shown->updateView(
                    frame->data(), int32_t(frame->size()), QRectF(QPointF(), QSizeF(frameSize)));
                EXPECT_TRUE(TestWait::until([&] { return shown->framesShown() > count; }));
                count = shown->framesShown();
            }
            const auto sent = [&](const QRect &area) {
                return !area.isEmpty()
                       && StraightToScreen::flushedInto(
                           window.backingStore(), area.translated(place.topLeft()), since);
            };
            *outside = sent(QRect(0, 0, view.width(), top))
                       || sent(QRect(0, bottom, view.width(), view.height() - bottom))
                       || sent(QRect(0, top, left, bottom - top));
            *inside = sent(QRect(0, top, view.width(), bottom - top));
            EXPECT_GE(shown->straightFrames(), 1);
            return onScreen(window).copy(place);
        };
        bool outside = true;
        bool inside = false;
        const QImage band = show({&first, &second}, &outside, &inside);
        EXPECT_FALSE(outside);
        EXPECT_TRUE(inside);
        // The same frame sent whole, as a view's first frame is.
        const QImage whole = show({&second}, &outside, &inside);
        EXPECT_TRUE(outside);
        ASSERT_EQ(band.size(), whole.size());
        EXPECT_EQ(channelDistance(band, whole), 0);
    }
}
