#include "platform/ScreenCapturePipeWire.h"
#include "platform/tests/PipeWireServer.h"
#include "testsupport/TestWait.h"

#include <QImage>

#include <cstdlib>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using SourceState = ScreenCapturePipeWire::State;

const QSize ProducedSize(64, 48);

// The share's source against a media server of the test's own, fed by the test's producer.
class ScreenCapturePipeWireTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = PipeWireServer::missingProgram();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString()
                         << " is not installed: the share's source is tried against a real media "
                            "server (Debian's pipewire)";
        server.emplace();
        ASSERT_TRUE(server->start());
    }

    // A producer in the given format, and a source on the producer's stream as the portal would
    // describe it (the producer's node is found by the producer itself, which links the two).
    std::shared_ptr<ScreenCapturePipeWire> shareFrom(spa_video_format format,
                                                     const ScreenCastStream &described = {})
    {
        producer = std::make_unique<PipeWireProducer>(server->socketPath(), format, ProducedSize);
        EXPECT_TRUE(producer->connected());
        return ScreenCapturePipeWire::openSocket(server->socketPath(), described);
    }

    static bool streaming(const ScreenCapturePipeWire &source)
    {
        return TestWait::until([&] { return source.state() != SourceState::Starting; })
               && source.state() == SourceState::Streaming;
    }

    std::optional<PipeWireServer> server;
    std::unique_ptr<PipeWireProducer> producer;
};

// The first pixel, counted from the left and the top, where the picture differs from the
// producer's pattern moved by offset; nullopt when it shows the pattern everywhere.
std::optional<QPoint> firstDifference(const QImage &picture, QPoint offset = {})
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != producedColour(x + offset.x(), y + offset.y()))
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace

TEST_F(ScreenCapturePipeWireTest, EveryFourByteLayoutArrivesAsTheProducedOpaquePicture)
{
    const struct
    {
        const char *name;
        spa_video_format format;
    } cases[] = {
        {"BGRx", SPA_VIDEO_FORMAT_BGRx},
        {"BGRA", SPA_VIDEO_FORMAT_BGRA},
        {"RGBx", SPA_VIDEO_FORMAT_RGBx},
        {"RGBA", SPA_VIDEO_FORMAT_RGBA},
    };
    for (const auto &c : cases) {
        const auto source = shareFrom(c.format);
        ASSERT_TRUE(streaming(*source)) << c.name << ": " << source->failure().toStdString();

        const QImage picture = source->newestPicture();
        EXPECT_EQ(picture.size(), ProducedSize) << c.name;
        EXPECT_EQ(picture.format(), QImage::Format_RGB32) << c.name;
        // pixel() answers the stored word: the fourth byte must have become opaque.
        const std::optional<QPoint> wrong = firstDifference(picture);
        EXPECT_FALSE(wrong.has_value())
            << c.name << ": (" << wrong->x() << ", " << wrong->y() << ") is " << std::hex
            << picture.pixel(*wrong) << ", produced " << producedColour(wrong->x(), wrong->y());
        // Later pictures keep coming.
        const uint64_t seen = source->pictureCount();
        EXPECT_TRUE(TestWait::until([&] { return source->pictureCount() > seen; })) << c.name;
        producer.reset();
    }
}

TEST_F(ScreenCapturePipeWireTest, RectanglesAreCutFromTheMonitorWhereThePortalPlacedIt)
{
    ScreenCastStream monitor;
    monitor.position = QPoint(100, 50);
    monitor.size = ProducedSize;
    const auto source = shareFrom(SPA_VIDEO_FORMAT_BGRx, monitor);
    ASSERT_TRUE(streaming(*source)) << source->failure().toStdString();
    EXPECT_EQ(source->screenSize(), ProducedSize);

    // Wholly on the monitor: the pattern from the rectangle's place on it.
    const QImage inside = source->rectImage(QRect(110, 60, 20, 16));
    ASSERT_EQ(inside.size(), QSize(20, 16));
    EXPECT_FALSE(firstDifference(inside, QPoint(10, 10)).has_value());

    // Across the monitor's top left corner: black outside it, the pattern inside.
    const QImage across = source->rectImage(QRect(90, 40, 30, 20));
    ASSERT_EQ(across.size(), QSize(30, 20));
    EXPECT_EQ(across.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(across.pixel(9, 19), qRgb(0, 0, 0));
    EXPECT_EQ(across.pixel(29, 9), qRgb(0, 0, 0));
    EXPECT_FALSE(firstDifference(across.copy(10, 10, 20, 10)).has_value());

    // A desktop share reads the screen below its own tool window: here the whole picture.
    const QImage desktop = source->imageBelowWindow(7, QRect(QPoint(100, 50), ProducedSize));
    EXPECT_FALSE(firstDifference(desktop).has_value());

    // Nothing of windows is known on this desktop.
    EXPECT_TRUE(source->windowList().empty());
    EXPECT_FALSE(source->windowBounds(7).has_value());
    EXPECT_TRUE(source->windowImage(7).isNull());
}

TEST_F(ScreenCapturePipeWireTest, AScaledMonitorIsSharedAtItsSizeOnTheDesktop)
{
    // The monitor is half as big on the desktop as its picture: two pixels a point.
    ScreenCastStream monitor;
    monitor.size = ProducedSize / 2;
    const auto source = shareFrom(SPA_VIDEO_FORMAT_BGRx, monitor);
    ASSERT_TRUE(streaming(*source)) << source->failure().toStdString();
    EXPECT_EQ(source->screenSize(), ProducedSize / 2);

    const QImage shared = source->rectImage(QRect(QPoint(0, 0), ProducedSize / 2));
    ASSERT_EQ(shared.size(), ProducedSize / 2);
    // Each point shows its two by two pixels, blended at most: within a step of the pattern.
    for (const QPoint point : {QPoint(0, 0), QPoint(5, 7), QPoint(31, 23), QPoint(20, 3)}) {
        const QRgb expected = producedColour(point.x() * 2, point.y() * 2);
        const QRgb got = shared.pixel(point);
        EXPECT_LE(std::abs(qRed(got) - qRed(expected)), 6) << point.x() << "," << point.y();
        EXPECT_LE(std::abs(qGreen(got) - qGreen(expected)), 8) << point.x() << "," << point.y();
        EXPECT_LE(std::abs(qBlue(got) - qBlue(expected)), 6) << point.x() << "," << point.y();
    }
}

TEST_F(ScreenCapturePipeWireTest, NoServerABadDescriptorAndAnEndedServerFail)
{
    // Nobody at the socket.
    const auto nowhere
        = ScreenCapturePipeWire::openSocket(server->socketPath() + "-absent", ScreenCastStream{});
    EXPECT_TRUE(TestWait::until([&] { return nowhere->state() == SourceState::Failed; }));
    EXPECT_FALSE(nowhere->failure().isEmpty());
    EXPECT_TRUE(nowhere->rectImage(QRect(0, 0, 16, 16)).isNull());

    // No descriptor in place of the portal's connection.
    const auto closed = ScreenCapturePipeWire::open(-1, ScreenCastStream{});
    EXPECT_EQ(closed->state(), SourceState::Failed);

    // A connection whose far end is gone.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ::close(pair[1]);
    const auto hungUp = ScreenCapturePipeWire::open(pair[0], ScreenCastStream{});
    EXPECT_TRUE(TestWait::until([&] { return hungUp->state() == SourceState::Failed; }));

    // The server goes away while the share runs.
    const auto source = shareFrom(SPA_VIDEO_FORMAT_BGRx);
    ASSERT_TRUE(streaming(*source)) << source->failure().toStdString();
    producer.reset();
    server->stop();
    EXPECT_TRUE(TestWait::until([&] { return source->state() == SourceState::Failed; }));
    EXPECT_FALSE(source->failure().isEmpty());
}

TEST(ScreenCapturePipeWireCopyTest, LayoutsBecomeOpaqueRgbRowsAndStrideGapsAreSkipped)
{
    // Two pixels a row, two rows, four gap bytes after each row.
    const uint8_t bytes[]
        = {0x10, 0x20, 0x30, 0x00, 0x11, 0x21, 0x31, 0x7f, 0xee, 0xee, 0xee, 0xee,
           0x12, 0x22, 0x32, 0x40, 0x13, 0x23, 0x33, 0xff, 0xee, 0xee, 0xee, 0xee};
    const struct
    {
        ScreenCastPixelLayout layout;
        QRgb first;
        QRgb last;
    } cases[] = {
        {ScreenCastPixelLayout::Bgrx, qRgb(0x30, 0x20, 0x10), qRgb(0x33, 0x23, 0x13)},
        {ScreenCastPixelLayout::Rgbx, qRgb(0x10, 0x20, 0x30), qRgb(0x13, 0x23, 0x33)},
    };
    for (const auto &c : cases) {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        ScreenCapturePipeWire::copyPicture(bytes, 2, 2, 12, c.layout, image);
        EXPECT_EQ(image.pixel(0, 0), c.first);
        EXPECT_EQ(image.pixel(1, 1), c.last);
        EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0xff);
        EXPECT_EQ(qAlpha(image.pixel(0, 1)), 0xff);
    }
}
