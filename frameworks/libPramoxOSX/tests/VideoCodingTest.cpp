#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/PictureDecoding.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/src/Vp8Decoder.h"
#include "frameworks/libPramoxOSX/src/Vp8Encoder.h"
#include "frameworks/libPramoxOSX/tests/DesktopPicture.h"
#include "frameworks/libPramoxOSX/tests/RawSocket.h"
#include "testsupport/TestWait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <time.h>

// Cameras' and shares' pictures coded for the line and decoded back: key frames, a stream with a
// gap, the coded picture frame, what a test-pattern camera and a shared desktop cost the line,
// and the line asking for and coding key frames.

namespace {

using pramox::PictureCoding;
using pramox::PicturePtr;
using pramox::Vp8Decoder;
using pramox::Vp8Encoder;

constexpr int32_t Width = 640;
constexpr int32_t Height = 480;
constexpr int Fps = 15;

// Mean difference of the luma of two packed pictures of one size.
double lumaDifference(const pramox::Picture &a, const pramox::Picture &b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.bytes.size(); i += 2)
        sum += std::abs(int(a.bytes[i]) - int(b.bytes[i]));
    return sum / double(a.bytes.size() / 2);
}

int64_t frameTime(int frame)
{
    return int64_t(frame) * 1000 / Fps;
}

} // namespace

TEST(VideoCodingTest, ACodedStreamDecodesCloseToThePicturesThatWentIn)
{
    const pramox::TestPattern pattern(Width, Height, "Bo");
    Vp8Encoder encoder;
    Vp8Decoder decoder;
    for (int frame = 0; frame < 30; ++frame) {
        const PicturePtr picture = pattern.paint(frame, "12:00:0" + std::to_string(frame % 10));
        const PicturePtr coded = encoder.encode(*picture, frameTime(frame));
        ASSERT_TRUE(coded);
        EXPECT_EQ(coded->coding, PictureCoding::Vp8);
        EXPECT_EQ(coded->keyFrame, frame == 0) << frame;
        EXPECT_EQ(coded->sequence, uint32_t(frame + 1));
        PicturePtr decoded;
        ASSERT_EQ(decoder.decode(*coded, decoded), Vp8Decoder::Result::Picture) << frame;
        ASSERT_EQ(decoded->width, Width);
        ASSERT_EQ(decoded->height, Height);
        ASSERT_EQ(decoded->coding, PictureCoding::Packed422);
        EXPECT_LT(lumaDifference(*picture, *decoded), 6.0) << frame;
    }
}

// A camera's picture as a sensor gives it, a soft pattern that drifts with grain of its own in
// every frame, comes out of the coder close to what went in at the line's default rate.
TEST(VideoCodingTest, AGrainyMovingCameraPictureDecodesCloseToWhatWentIn)
{
    Vp8Encoder encoder;
    Vp8Decoder decoder;
    double worst = 0;
    for (int frame = 0; frame < 45; ++frame) {
        const auto picture = pramox::Picture::make(Width, Height);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const auto grain
                    = int((uint32_t(y * Width + x) * 2654435761u + uint32_t(frame) * 40503u) >> 24)
                          % 17
                      - 8;
                const int luma = 128
                                 + int(90 * std::sin((x + frame * 3) * 0.05)
                                       * std::cos((y - frame * 2) * 0.04))
                                 + grain;
                uint8_t *pixel = picture->bytes.data() + (std::size_t(y) * Width + x) * 2;
                pixel[0] = uint8_t(std::clamp(luma, 16, 235));
                pixel[1] = uint8_t(128 + (x / 40 + y / 40) % 3 * 20 - 20);
            }
        }
        const PicturePtr coded = encoder.encode(*picture, frameTime(frame));
        ASSERT_TRUE(coded);
        PicturePtr decoded;
        ASSERT_EQ(decoder.decode(*coded, decoded), Vp8Decoder::Result::Picture) << frame;
        // The key frame and the first few frames after it settle the rate.
        if (frame >= 5)
            worst = std::max(worst, lumaDifference(*picture, *decoded));
    }
    std::printf("[ figure   ] a grainy moving 640x480 camera: mean luma difference at most %.1f\n",
                worst);
    EXPECT_LT(worst, 7.0);
}

// A viewer that missed a frame, or came in the middle, shows nothing until a key frame, which
// the sender codes when asked.
TEST(VideoCodingTest, AfterAGapOnlyTheKeyFrameAskedForDecodes)
{
    const pramox::TestPattern pattern(Width, Height, "Bo");
    Vp8Encoder encoder;
    std::vector<PicturePtr> coded;
    for (int frame = 0; frame < 6; ++frame)
        coded.push_back(encoder.encode(*pattern.paint(frame), frameTime(frame)));

    Vp8Decoder late; // came after the key frame
    PicturePtr decoded;
    EXPECT_EQ(late.decode(*coded[2], decoded), Vp8Decoder::Result::NeedKeyFrame);
    EXPECT_FALSE(decoded);

    Vp8Decoder gap;
    ASSERT_EQ(gap.decode(*coded[0], decoded), Vp8Decoder::Result::Picture);
    ASSERT_EQ(gap.decode(*coded[1], decoded), Vp8Decoder::Result::Picture);
    EXPECT_EQ(gap.decode(*coded[3], decoded), Vp8Decoder::Result::NeedKeyFrame); // 2 was lost
    EXPECT_EQ(gap.decode(*coded[4], decoded), Vp8Decoder::Result::NeedKeyFrame);

    encoder.requestKeyFrame();
    const PicturePtr key = encoder.encode(*pattern.paint(6), frameTime(6));
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->keyFrame);
    for (Vp8Decoder *viewer : {&late, &gap}) {
        EXPECT_EQ(viewer->decode(*key, decoded), Vp8Decoder::Result::Picture);
        EXPECT_TRUE(decoded);
    }
    const PicturePtr next = encoder.encode(*pattern.paint(7), frameTime(7));
    EXPECT_FALSE(next->keyFrame);
    EXPECT_EQ(gap.decode(*next, decoded), Vp8Decoder::Result::Picture);

    // Bytes that are no VP8 frame are broken, not a crash.
    auto garbage = std::make_shared<pramox::Picture>(*key);
    garbage->bytes.assign(40, 0xAB);
    Vp8Decoder fresh;
    EXPECT_EQ(fresh.decode(*garbage, decoded), Vp8Decoder::Result::Broken);
}

TEST(VideoCodingTest, ACodedPictureCrossesTheLineAsItsBytesWithItsNumberAndKey)
{
    const pramox::TestPattern pattern(Width, Height, "Bo");
    Vp8Encoder encoder;
    const PicturePtr coded = encoder.encode(*pattern.paint(0), 0);
    ASSERT_TRUE(coded);
    std::string wire;
    pramox::appendPicture(wire, pramox::RoutedFrame{pramox::FrameKind::Camera, 7, 0, coded});
    pramox::FrameReader reader;
    reader.add(wire.data(), wire.size());
    std::string frame;
    bool picture = false;
    ASSERT_TRUE(reader.next(frame, picture));
    ASSERT_TRUE(picture);
    pramox::RoutedFrame routed;
    ASSERT_EQ(pramox::decodePicture(frame, routed), nullptr);
    EXPECT_EQ(routed.kind, pramox::FrameKind::Camera);
    EXPECT_EQ(routed.userId, 7);
    EXPECT_EQ(routed.picture->coding, PictureCoding::Vp8);
    EXPECT_TRUE(routed.picture->keyFrame);
    EXPECT_EQ(routed.picture->sequence, coded->sequence);
    EXPECT_TRUE(routed.picture->bytes == coded->bytes);

    // Coded bytes longer than the pixels would take, or none, do not check out.
    auto tooLong = std::make_shared<pramox::Picture>(*coded);
    tooLong->width = 2;
    tooLong->height = 2;
    std::string bad;
    pramox::appendPicture(bad, pramox::RoutedFrame{pramox::FrameKind::Camera, 7, 0, tooLong});
    EXPECT_NE(pramox::decodePicture(std::string_view(bad).substr(4), routed), nullptr);
    auto empty = std::make_shared<pramox::Picture>(*coded);
    empty->bytes.clear();
    bad.clear();
    pramox::appendPicture(bad, pramox::RoutedFrame{pramox::FrameKind::Camera, 7, 0, empty});
    EXPECT_NE(pramox::decodePicture(std::string_view(bad).substr(4), routed), nullptr);
}

// What the library's test-pattern camera (640 × 480, 15 a second, a running clock) costs the
// line at the default quality: 30 s of pictures on the coder's own clock.
TEST(VideoCodingTest, ATestPatternCameraCostsAtMostAHundredKilobytesASecond)
{
    const pramox::TestPattern pattern(Width, Height, "Student 7");
    Vp8Encoder encoder;
    constexpr int Seconds = 30;
    std::size_t bytes = 0;
    int keys = 0;
    for (int frame = 0; frame < Seconds * Fps; ++frame) {
        char clock[16];
        std::snprintf(clock, sizeof clock, "10:%02d:%02d", frame / Fps / 60, frame / Fps % 60);
        const PicturePtr coded = encoder.encode(*pattern.paint(frame, clock), frameTime(frame));
        ASSERT_TRUE(coded);
        bytes += coded->bytes.size() + pramox::PictureHeaderBytes + pramox::CodedHeaderBytes + 4;
        keys += coded->keyFrame ? 1 : 0;
    }
    const double perSecond = double(bytes) / Seconds;
    std::printf("[ figure   ] a 640x480 15 fps test-pattern camera: %.1f KB/s on the line (%d key "
                "frames in %d s); raw: %.1f KB/s\n",
                perSecond / 1000,
                keys,
                Seconds,
                double(Width) * Height * 2 * Fps / 1000);
    RecordProperty("bytesPerSecond", int(perSecond));
    EXPECT_LE(perSecond, 100'000.0);
}

// A shared 1920 × 1080 desktop of small text, coded for the line with the screen tools ten times
// a second while its status line changes: the text a viewer decodes stays legible, and what
// the share costs the line is printed beside the raw pictures'.
TEST(VideoCodingTest, ASharedDesktopKeepsItsTextLegibleAndCostsLittleOnTheLine)
{
    constexpr int32_t W = 1920;
    constexpr int32_t H = 1080;
    constexpr int ShareFps = 10;
    constexpr int Seconds = 10;
    Vp8Encoder encoder(Vp8Encoder::ScreenBitrateKbps, Vp8Encoder::Content::Screen);
    Vp8Decoder decoder;
    std::size_t bytes = 0;
    double worstDifference = 0;
    double worstKept = 1;
    double codingMs = 0;
    for (int frame = 0; frame < Seconds * ShareFps; ++frame) {
        char status[32];
        std::snprintf(status, sizeof status, "STATUS 10:%02d.%d", frame / ShareFps, frame % 10);
        const std::string screen = desktop::screen(W, H, status);
        const PicturePtr shared = pramox::pictureFromScreen(
            reinterpret_cast<const uint8_t *>(screen.data()), int64_t(screen.size()), W, H);
        ASSERT_TRUE(shared);
        const auto started = std::chrono::steady_clock::now();
        const PicturePtr coded = encoder.encode(*shared, int64_t(frame) * 1000 / ShareFps);
        codingMs
            += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                   .count();
        ASSERT_TRUE(coded);
        bytes += coded->bytes.size() + pramox::PictureHeaderBytes + pramox::CodedHeaderBytes + 4;
        PicturePtr decoded;
        ASSERT_EQ(decoder.decode(*coded, decoded), Vp8Decoder::Result::Picture) << frame;
        const desktop::Likeness likeness = desktop::compare(
            shared->bytes.data(), decoded->bytes.data(), W, desktop::textRegion());
        worstDifference = std::max(worstDifference, likeness.meanDifference);
        worstKept = std::min(worstKept, likeness.darkKept);
    }
    const double perSecond = double(bytes) / Seconds;
    std::printf("[ figure   ] a 1920x1080 10 fps shared desktop: %.1f KB/s on the line (raw %.1f "
                "MB/s); text region: mean luma difference at most %.1f, %.1f %% of its dark "
                "pixels kept; %.1f ms a picture to code\n",
                perSecond / 1000,
                double(W) * H * 2 * ShareFps / 1e6,
                worstDifference,
                worstKept * 100,
                codingMs / (Seconds * ShareFps));
    RecordProperty("bytesPerSecond", int(perSecond));
    EXPECT_LT(worstDifference, 12.0);
    EXPECT_GT(worstKept, 0.95);
    EXPECT_LE(perSecond, Vp8Encoder::ScreenBitrateKbps * 1000.0 / 8 * 1.5);
}

// A shared desk on which only a window moves (a video playing, a page scrolling in it): once the
// coder has sharpened the desk after its key frame, a viewer's decoded rows away from the window
// stay the same bytes from picture to picture, so that nothing there needs converting or
// scaling again, while the window's moving content still arrives. A fine ramp and a page of text
// are desks the coder cannot make perfect at its bit rate, which it would otherwise go on
// refining.
TEST(VideoCodingTest, OnlyTheRowsOfWhatMovesOnASharedDeskChangeForItsViewers)
{
    constexpr int32_t W = 1920;
    constexpr int32_t H = 1080;
    constexpr int32_t WindowTop = 400;
    constexpr int32_t WindowLeft = 200;
    constexpr int32_t WindowWidth = 320;
    constexpr int32_t WindowHeight = 200;
    constexpr int Pictures = 40;
    const auto textDesk = [] {
        const std::string screen = desktop::screen(W, H, "STATUS 10:00");
        return pramox::pictureFromScreen(
            reinterpret_cast<const uint8_t *>(screen.data()), int64_t(screen.size()), W, H);
    };
    const auto rampDesk = [] {
        auto picture = pramox::Picture::make(W, H);
        for (std::size_t i = 0; i < picture->bytes.size(); i += 2) {
            picture->bytes[i] = uint8_t(i / 2);
            picture->bytes[i + 1] = uint8_t(96 + (i / 64) % 64);
        }
        return picture;
    };
    const struct
    {
        const char *name;
        std::function<PicturePtr()> desk;
    } desks[] = {{"a page of text", textDesk}, {"a fine ramp", rampDesk}};
    // The window's rows, widened to the coder's blocks and the rows the loop filter reaches from
    // their edges (three of the half-height colour rows beyond).
    constexpr int32_t Reach = 6;
    const int32_t firstRow = WindowTop / Vp8Encoder::BlockSize * Vp8Encoder::BlockSize - Reach;
    const int32_t endRow = (WindowTop + WindowHeight + Vp8Encoder::BlockSize - 1)
                               / Vp8Encoder::BlockSize * Vp8Encoder::BlockSize
                           + Reach;
    for (const auto &desk : desks) {
        const PicturePtr base = desk.desk();
        ASSERT_TRUE(base) << desk.name;
        Vp8Encoder encoder(Vp8Encoder::ScreenBitrateKbps, Vp8Encoder::Content::Screen);
        Vp8Decoder decoder;
        PicturePtr previous;
        int rowsChangedAway = 0;
        double worstWindow = 0;
        for (int frame = 0; frame < Pictures; ++frame) {
            auto shared = std::make_shared<pramox::Picture>(*base);
            for (int32_t y = 0; y < WindowHeight; ++y) {
                for (int32_t x = 0; x < WindowWidth; ++x) {
                    const std::size_t at = (std::size_t(WindowTop + y) * W + WindowLeft + x) * 2;
                    shared->bytes[at] = uint8_t(x + 3 * y + 16 * frame);
                    shared->bytes[at + 1] = uint8_t(128 + frame);
                }
            }
            ASSERT_TRUE(encoder.worthCoding(*shared, int64_t(frame) * 100)) << desk.name;
            const PicturePtr coded = encoder.encode(*shared, int64_t(frame) * 100);
            ASSERT_TRUE(coded) << desk.name;
            PicturePtr decoded;
            ASSERT_EQ(decoder.decode(*coded, decoded), Vp8Decoder::Result::Picture)
                << desk.name << " " << frame;
            if (frame > Vp8Encoder::StillRefinePictures + 1) {
                const std::size_t row = std::size_t(W) * 2;
                for (int32_t y = 0; y < H; ++y) {
                    if ((y < firstRow || y >= endRow)
                        && std::memcmp(decoded->bytes.data() + y * row,
                                       previous->bytes.data() + y * row,
                                       row)
                               != 0)
                        ++rowsChangedAway;
                }
                double sum = 0;
                for (int32_t y = 0; y < WindowHeight; ++y) {
                    for (int32_t x = 0; x < WindowWidth; ++x) {
                        const std::size_t at
                            = (std::size_t(WindowTop + y) * W + WindowLeft + x) * 2;
                        sum += std::abs(int(decoded->bytes[at]) - int(shared->bytes[at]));
                    }
                }
                worstWindow = std::max(worstWindow, sum / (WindowWidth * WindowHeight));
            }
            previous = decoded;
        }
        EXPECT_EQ(rowsChangedAway, 0) << desk.name;
        EXPECT_LT(worstWindow, 12.0) << desk.name;
    }
}

// A desk that stands still costs its viewers nothing after the coder has sharpened it: the
// picture sent once a second leaves every byte as it was and takes under a kilobyte on the line
// (every block of 1920 × 1080 marked as kept), and a change after the stillness reaches the viewer.
TEST(VideoCodingTest, AStillDeskSendsNearlyNothingAndAChangeStillArrives)
{
    constexpr int32_t W = 1920;
    constexpr int32_t H = 1080;
    const auto deskWith = [](const char *status) {
        const std::string screen = desktop::screen(W, H, status);
        return pramox::pictureFromScreen(
            reinterpret_cast<const uint8_t *>(screen.data()), int64_t(screen.size()), W, H);
    };
    const PicturePtr still = deskWith("STATUS 10:00");
    const PicturePtr changed = deskWith("STATUS 10:01");
    ASSERT_TRUE(still && changed);
    Vp8Encoder encoder(Vp8Encoder::ScreenBitrateKbps, Vp8Encoder::Content::Screen);
    Vp8Decoder decoder;
    PicturePtr shown;
    std::size_t keyBytes = 0;
    std::size_t stillBytes = 0;
    int stillPictures = 0;
    // Ten seconds at 10 pictures a second.
    for (int tick = 0; tick < 100; ++tick) {
        const int64_t timeMs = int64_t(tick) * 100;
        if (!encoder.worthCoding(*still, timeMs))
            continue;
        const PicturePtr coded = encoder.encode(*still, timeMs);
        ASSERT_TRUE(coded);
        PicturePtr decoded;
        ASSERT_EQ(decoder.decode(*coded, decoded), Vp8Decoder::Result::Picture) << tick;
        if (coded->keyFrame) {
            keyBytes = coded->bytes.size();
        } else if (tick > Vp8Encoder::StillRefinePictures) {
            EXPECT_EQ(decoded->bytes, shown->bytes) << tick;
            stillBytes += coded->bytes.size();
            ++stillPictures;
        }
        shown = decoded;
    }
    ASSERT_GT(keyBytes, 0u);
    ASSERT_GE(stillPictures, 8);
    EXPECT_LT(stillBytes / std::size_t(stillPictures), 1000u);

    ASSERT_TRUE(encoder.worthCoding(*changed, 10000));
    const PicturePtr coded = encoder.encode(*changed, 10000);
    ASSERT_TRUE(coded);
    PicturePtr decoded;
    ASSERT_EQ(decoder.decode(*coded, decoded), Vp8Decoder::Result::Picture);
    const desktop::Likeness likeness
        = desktop::compare(changed->bytes.data(), decoded->bytes.data(), W, desktop::textRegion());
    EXPECT_LT(likeness.meanDifference, 12.0);
    EXPECT_NE(decoded->bytes, shown->bytes);
}

namespace {

// The pictures a line hands to its client.
class CollectingReceiver : public pramox::FrameReceiver
{
public:
    void receive(const pramox::RoutedFrame &frame) override
    {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(frame);
    }
    std::vector<pramox::RoutedFrame> frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<pramox::RoutedFrame> m_frames;
};

// Reads frames the line sends until one satisfies wanted; false at the deadline of a wait.
bool readFromLine(int fd,
                  pramox::FrameReader &reader,
                  const std::function<bool(bool picture, std::string_view frame)> &wanted)
{
    char buffer[64 * 1024];
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
    for (;;) {
        std::string frame;
        bool picture = false;
        while (reader.next(frame, picture)) {
            if (wanted(picture, frame))
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pollfd in{fd, POLLIN, 0};
        if (::poll(&in, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        reader.add(buffer, static_cast<std::size_t>(got));
    }
}

std::string pictureFrame(const PicturePtr &picture, int64_t userId, pramox::FrameKind kind)
{
    std::string out;
    pramox::appendPicture(out, pramox::RoutedFrame{kind, userId, 0, picture});
    return out;
}

// A client's line to a test playing the service, and the service's end of it.
struct LineToTestService
{
    explicit LineToTestService(std::shared_ptr<pramox::FrameReceiver> receiver)
        : link(fake.valid() ? pramox::SocketLink::open(
                   fake.address(), std::make_shared<pramox::EventQueue>(), std::move(receiver))
                            : nullptr)
        , service(link ? fake.accept() : pramox::Fd())
    {}
    bool up() const { return link && service.valid(); }

    rawsocket::ListeningService fake;
    std::unique_ptr<pramox::SocketLink> link;
    pramox::Fd service;
};

// Whether the line asks the service for a key frame of that stream before a wait's deadline.
bool asksForKeyFrame(int fd, pramox::FrameReader &reader, int64_t userId, pramox::FrameKind kind)
{
    return readFromLine(fd, reader, [&](bool picture, std::string_view frame) {
        pramox::Message message;
        if (picture || !pramox::decodeMessage(frame, message))
            return false;
        const auto *wanted = message.find<pramox::msg::KeyFrameWanted>();
        return wanted && wanted->userId == userId && wanted->kind == static_cast<uint8_t>(kind);
    });
}

} // namespace

// The client's line with a test playing the service, for a camera and for a share: a coded stream
// it cannot decode makes it ask for a key frame, after which it hands decoded pictures on; asked
// for a key frame itself, it codes its own stream's next picture as one.
// A shared desktop that did not change is coded a few times more, so that the coder sharpens it,
// and then only once a second or when a key frame is asked; the pictures coded still number one
// up and decode. A camera's picture is always coded.
TEST(VideoCodingTest, AStillDesktopIsCodedAgainOnlyOnceASecondOrWhenAKeyFrameIsAsked)
{
    const auto screenPicture = [](const char *status) {
        // Tall enough for the status row.
        const std::string screen = desktop::screen(640, 360, status);
        return pramox::pictureFromScreen(
            reinterpret_cast<const uint8_t *>(screen.data()), int64_t(screen.size()), 640, 360);
    };
    const PicturePtr still = screenPicture("STATUS 10:00");
    const PicturePtr changed = screenPicture("STATUS 10:01");
    ASSERT_TRUE(still && changed);
    ASSERT_NE(still->bytes, changed->bytes);
    struct Step
    {
        std::string name;
        PicturePtr picture;
        int64_t timeMs;
        bool askKeyFrame;
        bool coded;
    };
    std::vector<Step> steps;
    // A picture at `timeMs`, then the same every 100 ms while the coder refines it.
    const auto changedTo = [&](const char *name, const PicturePtr &picture, int64_t timeMs) {
        steps.push_back({name, picture, timeMs, false, true});
        for (int i = 1; i <= Vp8Encoder::StillRefinePictures; ++i)
            steps.push_back({std::string(name) + ", refined " + std::to_string(i),
                             picture,
                             timeMs + 100 * i,
                             false,
                             true});
        return timeMs + 100 * Vp8Encoder::StillRefinePictures; // when it was last coded
    };
    const int64_t refined = changedTo("the first picture", still, 0);
    steps.push_back({"the same once refined", still, refined + 100, false, false});
    steps.push_back({"the same just before a second", still, refined + 999, false, false});
    steps.push_back({"the same a second after the last coded", still, refined + 1000, false, true});
    steps.push_back({"the same after that", still, refined + 1100, false, false});
    const int64_t second = changedTo("a changed picture", changed, refined + 1200);
    steps.push_back({"the changed one once refined", changed, second + 100, false, false});
    steps.push_back({"the same when a key frame is asked", changed, second + 200, true, true});
    steps.push_back({"the same after the key frame", changed, second + 300, false, false});
    steps.push_back({"the first picture again", still, second + 400, false, true});

    Vp8Encoder screen(Vp8Encoder::ScreenBitrateKbps, Vp8Encoder::Content::Screen);
    Vp8Encoder camera;
    Vp8Decoder decoder;
    uint32_t sequence = 0;
    for (const Step &step : steps) {
        if (step.askKeyFrame)
            screen.requestKeyFrame();
        const bool worth = screen.worthCoding(*step.picture, step.timeMs);
        EXPECT_EQ(worth, step.coded) << step.name;
        EXPECT_TRUE(camera.worthCoding(*step.picture, step.timeMs)) << step.name;
        if (!worth)
            continue;
        const PicturePtr coded = screen.encode(*step.picture, step.timeMs);
        ASSERT_TRUE(coded) << step.name;
        EXPECT_EQ(coded->sequence, ++sequence) << step.name;
        if (step.askKeyFrame)
            EXPECT_TRUE(coded->keyFrame) << step.name;
        PicturePtr decoded;
        EXPECT_EQ(decoder.decode(*coded, decoded), Vp8Decoder::Result::Picture) << step.name;
    }
}

TEST(VideoCodingTest, TheLineAsksForTheKeyFrameItNeedsAndCodesOneWhenAsked)
{
    for (const pramox::FrameKind kind : {pramox::FrameKind::Camera, pramox::FrameKind::Share}) {
        SCOPED_TRACE(int(kind));
        auto receiver = std::make_shared<CollectingReceiver>();
        LineToTestService line(receiver);
        ASSERT_TRUE(line.up());
        auto &link = line.link;
        pramox::Fd &service = line.service;
        pramox::FrameReader reader;

        // Another member's stream, joined in the middle.
        const pramox::TestPattern pattern(Width, Height, "Ann");
        Vp8Encoder encoder;
        encoder.encode(*pattern.paint(0), frameTime(0)); // the key frame this viewer missed
        const PicturePtr middle = encoder.encode(*pattern.paint(1), frameTime(1));
        ASSERT_TRUE(pramox::sendAll(service.get(), pictureFrame(middle, 7, kind)));
        EXPECT_TRUE(asksForKeyFrame(service.get(), reader, 7, kind));
        EXPECT_TRUE(receiver->frames().empty());

        encoder.requestKeyFrame();
        const PicturePtr key = encoder.encode(*pattern.paint(2), frameTime(2));
        const PicturePtr next = encoder.encode(*pattern.paint(3), frameTime(3));
        ASSERT_TRUE(pramox::sendAll(service.get(),
                                    pictureFrame(key, 7, kind) + pictureFrame(next, 7, kind)));
        ASSERT_TRUE(TestWait::until([&] { return receiver->frames().size() == 2; }));
        for (const pramox::RoutedFrame &frame : receiver->frames()) {
            EXPECT_EQ(frame.userId, 7);
            EXPECT_EQ(frame.kind, kind);
            EXPECT_EQ(frame.picture->coding, PictureCoding::Packed422);
            EXPECT_EQ(frame.picture->width, Width);
        }

        // This client's own stream: a key frame first, then frames that follow on, until the
        // service passes on a viewer's wish for a key frame.
        const pramox::TestPattern own(Width, Height, "Bo");
        std::vector<bool> keys;
        const auto sendAndRead = [&](int frame) {
            EXPECT_TRUE(link->sendFrame(kind, own.paint(frame)));
            return readFromLine(service.get(), reader, [&](bool picture, std::string_view bytes) {
                pramox::RoutedFrame routed;
                if (!picture || pramox::decodePicture(bytes, routed) != nullptr)
                    return false;
                EXPECT_EQ(routed.kind, kind);
                EXPECT_EQ(routed.picture->coding, PictureCoding::Vp8);
                keys.push_back(routed.picture->keyFrame);
                return true;
            });
        };
        ASSERT_TRUE(sendAndRead(0));
        ASSERT_TRUE(sendAndRead(1));
        EXPECT_EQ(keys, (std::vector<bool>{true, false}));
        std::string wish;
        pramox::appendFrame(wish,
                            pramox::msg::EvKeyFrameWanted{.kind = static_cast<uint8_t>(kind)});
        ASSERT_TRUE(pramox::sendAll(service.get(), wish));
        // The wish crosses the line's reader thread first: a few pictures may go before it is
        // seen.
        for (int frame = 2; frame < 40 && keys.back() == false; ++frame)
            ASSERT_TRUE(sendAndRead(frame));
        EXPECT_TRUE(keys.back());
    }
}

namespace {

// Keeps what the line hands on; a picture handed while a hold is set keeps the line's decoding
// thread inside receive until the test lets it go (or a wait's deadline passes).
class HoldingReceiver : public pramox::FrameReceiver
{
public:
    void receive(const pramox::RoutedFrame &frame) override
    {
        std::unique_lock lock(m_mutex);
        m_frames.push_back(frame);
        if (!m_hold)
            return;
        m_holding = true;
        m_changed.notify_all();
        m_changed.wait_for(
            lock, std::chrono::milliseconds(TestWait::deadlineMs()), [this] { return !m_hold; });
        m_holding = false;
    }
    void receiveAudio(const pramox::AudioPacket &packet) override
    {
        std::lock_guard lock(m_mutex);
        m_sound.push_back(packet.sequence);
    }
    void hold(bool on)
    {
        {
            std::lock_guard lock(m_mutex);
            m_hold = on;
        }
        m_changed.notify_all();
    }
    bool holding() const
    {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }
    std::vector<pramox::RoutedFrame> frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    std::vector<uint32_t> sound() const
    {
        std::lock_guard lock(m_mutex);
        return m_sound;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hold = false;
    bool m_holding = false;
    std::vector<pramox::RoutedFrame> m_frames;
    std::vector<uint32_t> m_sound;
};

std::string soundFrame(uint32_t sequence)
{
    std::string out;
    pramox::appendFrame(
        out,
        pramox::msg::EvAudio{
            .packet = {.userId = 7, .sequence = sequence, .timestamp = 0, .payload = "opus"}});
    return out;
}

} // namespace

// Pictures are decoded off the line's reader: while the decoding is held, sound still comes
// through at once; the pictures that waited are decoded in order once it goes on; a stream that
// piles up past what may wait is dropped up to a key frame, which the line asks for while the
// decoding is still held, and the stream goes on from that key frame.
TEST(VideoCodingTest, SoundPassesAHeldPictureDecoderWhichKeepsOrderAndAsksForAKeyFrameWhenBehind)
{
    constexpr int Waiting = int(pramox::PictureDecoding::WaitingPerStream);
    auto receiver = std::make_shared<HoldingReceiver>();
    LineToTestService line(receiver);
    ASSERT_TRUE(line.up());
    pramox::Fd &service = line.service;
    pramox::FrameReader reader;

    // One camera's stream, and what each of its pictures decodes to on its own.
    const pramox::TestPattern pattern(Width, Height, "Ann");
    Vp8Encoder encoder;
    std::vector<PicturePtr> coded;
    const auto code = [&](int frame) {
        coded.push_back(encoder.encode(*pattern.paint(frame), frameTime(frame)));
        ASSERT_TRUE(coded.back());
    };
    const auto send = [&](int first, int last) {
        std::string bytes;
        for (int frame = first; frame <= last; ++frame)
            bytes += pictureFrame(coded[frame], 7, pramox::FrameKind::Camera);
        return pramox::sendAll(service.get(), bytes);
    };
    for (int frame = 0; frame <= 2 * Waiting + 3; ++frame)
        code(frame);
    ASSERT_TRUE(std::none_of(coded.begin() + 1, coded.end(), [](const PicturePtr &picture) {
        return picture->keyFrame;
    }));

    // Held in the first picture, with a whole queue's worth behind it.
    receiver->hold(true);
    ASSERT_TRUE(send(0, 0));
    ASSERT_TRUE(TestWait::until([&] { return receiver->holding(); }));
    ASSERT_TRUE(send(1, Waiting));
    ASSERT_TRUE(pramox::sendAll(service.get(), soundFrame(1)));
    EXPECT_TRUE(TestWait::until([&] { return receiver->sound().size() == 1; }))
        << "the sound waited for the pictures";
    EXPECT_TRUE(receiver->holding());
    receiver->hold(false);
    ASSERT_TRUE(TestWait::until([&] { return int(receiver->frames().size()) == Waiting + 1; }));

    // Held again, one picture more than may wait: the stream is dropped, a key frame asked for.
    const int held = Waiting + 1;
    receiver->hold(true);
    ASSERT_TRUE(send(held, held));
    ASSERT_TRUE(TestWait::until([&] { return receiver->holding(); }));
    ASSERT_TRUE(send(held + 1, held + Waiting + 2));
    ASSERT_TRUE(pramox::sendAll(service.get(), soundFrame(2)));
    EXPECT_TRUE(asksForKeyFrame(service.get(), reader, 7, pramox::FrameKind::Camera))
        << "no key frame was asked for";
    EXPECT_TRUE(TestWait::until([&] { return receiver->sound().size() == 2; }));
    EXPECT_TRUE(receiver->holding());
    encoder.requestKeyFrame();
    const int key = int(coded.size());
    code(key);
    code(key + 1);
    ASSERT_TRUE(coded[key]->keyFrame);
    ASSERT_TRUE(send(key, key + 1));
    receiver->hold(false);
    ASSERT_TRUE(TestWait::until([&] { return int(receiver->frames().size()) == held + 3; }));

    // What came is exactly the stream's pictures in order, up to the held one, then the key
    // frame and the one after it.
    Vp8Decoder reference;
    std::vector<PicturePtr> decoded;
    for (const PicturePtr &picture : coded) {
        PicturePtr out;
        ASSERT_EQ(reference.decode(*picture, out), Vp8Decoder::Result::Picture);
        decoded.push_back(out);
    }
    std::vector<int> expected;
    for (int frame = 0; frame <= held; ++frame)
        expected.push_back(frame);
    expected.push_back(key);
    expected.push_back(key + 1);
    const std::vector<pramox::RoutedFrame> frames = receiver->frames();
    ASSERT_EQ(frames.size(), expected.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].userId, 7);
        EXPECT_TRUE(frames[i].picture->bytes == decoded[expected[i]]->bytes)
            << "not the stream's picture " << expected[i];
    }
    EXPECT_EQ(receiver->sound(), (std::vector<uint32_t>{1, 2}));
}

namespace {

// Processor time of the calling thread, in microseconds.
double threadCpuMicroseconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Counts the pictures a line hands on and reads the processor time of the thread that hands them
// on (the line's decoding thread), at the first and the last.
class TimingReceiver : public pramox::FrameReceiver
{
public:
    explicit TimingReceiver(int expected)
        : m_expected(expected)
    {}
    void receive(const pramox::RoutedFrame &) override
    {
        const int count = ++m_count;
        if (count == 1)
            m_firstCpu = threadCpuMicroseconds();
        if (count == m_expected)
            m_lastCpu = threadCpuMicroseconds();
    }
    // The last picture expected has come and the time was read.
    bool done() const { return m_lastCpu.load() > 0; }
    int count() const { return m_count; }
    double cpuBetween() const { return m_lastCpu - m_firstCpu; }

private:
    const int m_expected;
    std::atomic<int> m_count{0};
    std::atomic<double> m_firstCpu{0};
    std::atomic<double> m_lastCpu{0};
};

} // namespace

// What the client's line spends on each picture of eight coded 640 × 480 cameras and a 1080p
// share from the service: decoding and handing on, on its decoding thread's clock.
TEST(VideoCodingTest, TheLineSpendsLittleOnEachPictureItDecodes)
{
    constexpr int Cameras = 8;
    constexpr int Rounds = 60;
    const pramox::TestPattern pattern(Width, Height, "Student");
    std::vector<std::string> wire(Rounds);
    for (int camera = 0; camera < Cameras; ++camera) {
        Vp8Encoder encoder;
        for (int round = 0; round < Rounds; ++round) {
            const PicturePtr coded
                = encoder.encode(*pattern.paint(round + camera), frameTime(round));
            ASSERT_TRUE(coded);
            wire[round] += pictureFrame(coded, 100 + camera, pramox::FrameKind::Camera);
        }
    }
    {
        Vp8Encoder share(Vp8Encoder::ScreenBitrateKbps, Vp8Encoder::Content::Screen);
        for (int round = 0; round < Rounds; ++round) {
            const std::string screen
                = desktop::screen(1920, 1080, "STATUS " + std::to_string(round));
            const PicturePtr shared
                = pramox::pictureFromScreen(reinterpret_cast<const uint8_t *>(screen.data()),
                                            int64_t(screen.size()),
                                            1920,
                                            1080);
            const PicturePtr coded = share.encode(*shared, int64_t(round) * 100);
            ASSERT_TRUE(coded);
            wire[round] += pictureFrame(coded, 1, pramox::FrameKind::Share);
        }
    }
    constexpr int Pictures = Rounds * (Cameras + 1);
    auto receiver = std::make_shared<TimingReceiver>(Pictures);
    LineToTestService line(receiver);
    ASSERT_TRUE(line.up());
    pramox::Fd &service = line.service;
    // A round at a time, as a class's cameras come: the decoding keeps up and drops nothing.
    for (int round = 0; round < Rounds; ++round) {
        ASSERT_TRUE(pramox::sendAll(service.get(), wire[round]));
        ASSERT_TRUE(TestWait::until([&] {
            return receiver->count() == (round + 1) * (Cameras + 1);
        })) << receiver->count();
    }
    ASSERT_TRUE(receiver->done());
    const double perPicture = receiver->cpuBetween() / (Pictures - 1);
    std::printf("[ figure   ] the line's decoding: %.0f us of its thread's processor time a "
                "picture (8 coded 640x480 cameras and a coded 1080p share, decoded, handed on)\n",
                perPicture);
    RecordProperty("decodingMicrosecondsPerPicture", int(perPicture));
}
