#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/src/Vp8Decoder.h"
#include "frameworks/libPramoxOSX/src/Vp8Encoder.h"
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"
#include "frameworks/libPramoxOSX/tests/DesktopPicture.h"
#include "frameworks/libPramoxOSX/tests/FramedBytes.h"
#include "frameworks/libPramoxOSX/tests/RawSocket.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"
#include "frameworks/libPramoxOSX/tests/SpeakerTap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>

#include <poll.h>
#include <sys/socket.h>

// Camera, media-file and share pictures between clients of a class service behind a loopback
// socket, coded on the line, and pictures on the line that do not check out.

namespace {

using pramox::AuxiliaryUserId;

// A picture frame as a client would write it, with any header and any number of pixel bytes.
std::string pictureFrame(uint8_t kind, int32_t width, int32_t height, std::size_t pixelBytes)
{
    std::string out;
    pramox::ByteWriter writer(out);
    writer.u32(static_cast<uint32_t>(pramox::PictureHeaderBytes + pixelBytes)
               | pramox::PictureFlag);
    writer.u8(kind);
    writer.i64(0);
    writer.i64(0);
    writer.i32(width);
    writer.i32(height);
    out.append(pixelBytes, '\x80');
    return out;
}

// A length word with the picture flag and whatever follows it.
std::string pictureBytes(uint32_t length, const std::string &rest)
{
    std::string out;
    pramox::ByteWriter(out).u32(length | pramox::PictureFlag);
    return out + rest;
}

using rawsocket::RawClient;

class SocketMediaTest : public SocketClassTest
{
protected:
    MediaRecorder &media(Participant &p)
    {
        recorders.push_back(std::make_unique<MediaRecorder>());
        recorders.back()->attach(*p.client);
        return *recorders.back();
    }

    // Beats everybody until the condition holds; false when the deadline of a wait passed first.
    bool beatUntil(const std::function<bool()> &condition)
    {
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        while (std::chrono::steady_clock::now() < deadline) {
            for (auto &person : people)
                person->client->HeartBeat();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void useMediaFiles()
    {
        ASSERT_FALSE(mediaFiles::classFolder().empty()) << "ffmpeg made no media files";
        std::string why;
        ASSERT_TRUE(service->setMediaFolder(mediaFiles::classFolder(), why)) << why;
    }

    // A client that hears its media events from before its join on.
    std::pair<Participant *, MediaRecorder *>
    member(int64_t user, const std::string &name, int32_t role)
    {
        auto p = std::make_unique<Participant>();
        p->client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
        p->events.attach(*p->client);
        MediaRecorder &m = media(*p);
        EXPECT_TRUE(p->client->Init(code(user, name, role)));
        p->client->Join();
        p->id = user;
        people.push_back(std::move(p));
        return {people.back().get(), &m};
    }

    bool loggedSoon(const std::string &part)
    {
        return beatUntil([&] { return logged(part); });
    }

    // A raw client in the class with a code the service issued.
    RawClient rawMember(int64_t user, const std::string &name, int32_t role)
    {
        RawClient raw;
        raw.socket = pramox::connectTo(*pramox::loopbackAddress(server->address()));
        EXPECT_TRUE(pramox::replyOk(raw.call(join(user, name, role))));
        return raw;
    }

    std::vector<std::unique_ptr<MediaRecorder>> recorders;
};

TEST_F(SocketMediaTest, CameraMediaFileAndSharePicturesCrossTheSocket)
{
    useMediaFiles();
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    Participant &bo = enter(101, "Bo", 0);
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);

    // Bo's camera paints the test pattern; Ann shows it.
    ASSERT_TRUE(bo->VideoOpenCamera());
    ASSERT_TRUE(beatUntil([&] { return annMedia.has("OnVideoJoin 101"); }));
    ASSERT_TRUE(ann->VideoDisplayVideo(101));
    ASSERT_TRUE(beatUntil([&] { return annMedia.frames(101) > 0; }));
    EXPECT_EQ(annMedia.frame(101).width, 640);
    EXPECT_EQ(annMedia.frame(101).format, pramox::FrameFormat::PackedYuv422);

    // Ann's media file plays for Bo as the auxiliary user's video.
    ASSERT_TRUE(ann->LodStart("lesson.mp4", 0, 0));
    ASSERT_TRUE(beatUntil([&] { return boMedia.frames(AuxiliaryUserId) > 0; }));
    ASSERT_TRUE(ann->LodStop("lesson.mp4"));
    ASSERT_TRUE(
        beatUntil([&] { return boMedia.has("OnVideoLeave " + std::to_string(AuxiliaryUserId)); }));

    // Ann presents and shares her screen; Bo sees its frames.
    ASSERT_TRUE(ann->RoomSetPresentor(1));
    ASSERT_TRUE(beatUntil([&] { return !bo.events.matching("OnRoomPresentorChanged 1").empty(); }));
    annMedia.setScreen(std::string(64 * 32 * 3, '\x40'), 64, 32);
    ASSERT_TRUE(ann->AsBegin(false));
    ASSERT_TRUE(beatUntil([&] { return boMedia.has("OnAsBegin 1"); }));
    ASSERT_TRUE(beatUntil([&] { return boMedia.frames(-1) > 0; }));
    EXPECT_EQ(boMedia.frame(-1).width, 64);
    EXPECT_EQ(boMedia.frame(-1).bytes.size(), 64u * 32 * 2);
    EXPECT_EQ(annMedia.frames(-1), 0); // the sharer never gets its own share
    ASSERT_TRUE(ann->AsEnd());
    EXPECT_TRUE(beatUntil([&] { return boMedia.has("OnAsEnd"); }));
}

// The left half's luma of the student's newest media picture, or -1000 before one.
double leftLuma(const MediaRecorder &m)
{
    const MediaRecorder::Frame frame = m.frame(AuxiliaryUserId);
    if (frame.width < 4 || frame.bytes.size() < static_cast<size_t>(frame.width) * frame.height * 2)
        return -1000;
    return frame.bytes[(static_cast<size_t>(frame.height / 3) * frame.width + frame.width / 4) * 2];
}

// The position of the first event line that begins with prefix: "<event> <id> <name> <p>/<t> <r>".
int64_t positionOf(const MediaRecorder &m, const std::string &prefix)
{
    const std::vector<std::string> lines = m.matching(prefix);
    if (lines.empty())
        return -1;
    const std::string &line = lines.front();
    const std::size_t slash = line.rfind('/');
    const std::size_t space = line.rfind(' ', slash);
    return std::stoll(line.substr(space + 1, slash - space - 1));
}

// 200 ms of lesson.mp4 are 4 steps of luma; its coding adds up to 2.
constexpr double WithinAFifthOfASecond = 6;

// Teacher and student on the socket service: both hear of the folder's files; the student gets
// the file's own pictures at their moment, and pause, skip, play on and stop reach the student
// with the picture of the position the event carries.
TEST_F(SocketMediaTest, TheStudentSeesTheFilesOwnPicturesAndFollowsItsClock)
{
    useMediaFiles();
    const auto teacherSide = member(1, "Ann", UserRole::Teacher);
    const auto studentSide = member(101, "Bo", 0);
    Participant *ann = teacherSide.first;
    MediaRecorder *annMedia = teacherSide.second;
    MediaRecorder *boMedia = studentSide.second;
    for (MediaRecorder *m : {annMedia, boMedia}) {
        ASSERT_TRUE(beatUntil([&] {
            return m->has("OnLodResourceAdd lesson.mp4 lesson 0/10000 0")
                   && m->has("OnLodResourceAdd song.mp3 song 0/3030 0");
        }));
    }
    IRoutine &teacher = *ann->client;
    ASSERT_TRUE(teacher.LodStart("lesson.mp4", 0, 0));
    ASSERT_TRUE(
        beatUntil([&] { return !boMedia->matching("OnLodStart lesson*1.mp4 lesson ").empty(); }));
    // From the start of the file: the position the event carries is the player's when it had
    // opened the file and told the class, a few milliseconds on a busy machine.
    EXPECT_LT(positionOf(*boMedia, "OnLodStart lesson*1.mp4"), 500);
    ASSERT_TRUE(beatUntil([&] { return leftLuma(*boMedia) >= mediaFiles::lessonLuma(1500); }));
    EXPECT_EQ(boMedia->frame(AuxiliaryUserId).width, 320);

    const auto followed = [&](const std::string &event) {
        SCOPED_TRACE(event);
        const std::string prefix = event + " lesson*1.mp4";
        EXPECT_TRUE(beatUntil([&] { return !boMedia->matching(prefix).empty(); }));
        const int64_t at = positionOf(*boMedia, prefix);
        EXPECT_EQ(at, positionOf(*annMedia, prefix));
        EXPECT_TRUE(beatUntil([&] {
            return std::abs(leftLuma(*boMedia) - mediaFiles::lessonLuma(at))
                   <= WithinAFifthOfASecond;
        })) << leftLuma(*boMedia)
            << " at " << at;
        // And it stays there.
        TestWait::quietFor(200);
        beatUntil([] { return true; });
        EXPECT_LE(std::abs(leftLuma(*boMedia) - mediaFiles::lessonLuma(at)), WithinAFifthOfASecond);
        return at;
    };
    ASSERT_TRUE(teacher.LodPause("lesson*1.mp4"));
    EXPECT_GE(followed("OnLodPause"), 1500);
    ASSERT_TRUE(teacher.LodSkip("lesson*1.mp4", 7000));
    EXPECT_EQ(followed("OnLodSkip"), 7000);

    // Played on from there: the pictures go on from 7 s.
    ASSERT_TRUE(teacher.LodStart("lesson*1.mp4", 7000, 0));
    ASSERT_TRUE(beatUntil([&] {
        for (const std::string &line : boMedia->matching("OnLodStart lesson*1.mp4 lesson ")) {
            const std::size_t slash = line.rfind('/');
            const std::size_t space = line.rfind(' ', slash);
            const int64_t at = std::stoll(line.substr(space + 1, slash - space - 1));
            if (at >= 7000 && at < 7500)
                return true;
        }
        return false;
    }));
    ASSERT_TRUE(beatUntil([&] { return leftLuma(*boMedia) >= mediaFiles::lessonLuma(7500); }));
    ASSERT_TRUE(teacher.LodStop("lesson*1.mp4"));
    EXPECT_GE(followed("OnLodStop"), 7500);
    EXPECT_TRUE(boMedia->has("OnVideoLeave " + std::to_string(AuxiliaryUserId)));
}

// The file's sound crosses the socket to the student's loudspeaker (lesson.mp4 sounds 440 Hz).
TEST_F(SocketMediaTest, TheStudentHearsTheFilesSound)
{
    useMediaFiles();
    const auto teacherSide = member(1, "Ann", UserRole::Teacher);
    const auto studentSide = member(101, "Bo", 0);
    MediaRecorder *boMedia = studentSide.second;
    const SpeakerTap boHears(*studentSide.first->client);
    ASSERT_TRUE(
        beatUntil([&] { return boMedia->has("OnLodResourceAdd lesson.mp4 lesson 0/10000 0"); }));
    // Joined once the class's files are known: then the loudspeaker opens.
    ASSERT_TRUE(studentSide.first->client->AudioOpenSpeaker());
    ASSERT_TRUE(teacherSide.first->client->LodStart("lesson.mp4", 0, 0));
    EXPECT_TRUE(beatUntil([&] { return playsTone(boHears, 440); }))
        << "loudness " << loudness(boHears.last(500)) << ", share at 440 Hz "
        << shareAt(boHears.last(500), 440);
}

TEST_F(SocketMediaTest, PicturesThatDoNotCheckOutAreDroppedAndTheLineStaysUp)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    MediaRecorder &annMedia = media(ann);
    RawClient eve = rawMember(102, "Eve", 0);
    ASSERT_TRUE(eve.socket.valid());
    ASSERT_TRUE(beatUntil([&] { return !ann.events.matching("OnRoomUserJoin").empty(); }));
    ASSERT_TRUE(ann->VideoDisplayVideo(102));

    constexpr uint8_t Camera = 1;
    constexpr uint8_t Share = 3;
    const struct
    {
        const char *what;
        std::string bytes;
        const char *logged;
    } cases[] = {
        {"one byte short", pictureFrame(Camera, 64, 32, 64 * 32 * 2 - 1), "does not match"},
        {"one byte long", pictureFrame(Camera, 64, 32, 64 * 32 * 2 + 1), "does not match"},
        {"no pixels", pictureFrame(Camera, 64, 32, 0), "does not match"},
        {"negative width", pictureFrame(Camera, -64, 32, 0), "dropped a picture"},
        {"no height", pictureFrame(Camera, 64, 0, 0), "dropped a picture"},
        {"odd width", pictureFrame(Camera, 63, 32, 63 * 32 * 2), "dropped a picture"},
        {"huge sides", pictureFrame(Camera, 1 << 30, 1 << 30, 16), "dropped a picture"},
        {"larger than a camera", pictureFrame(Camera, 2560, 1440, 16), "dropped a picture"},
        {"unknown kind", pictureFrame(9, 64, 32, 64 * 32 * 2), "unknown picture kind"},
        {"no kind", pictureFrame(0, 64, 32, 64 * 32 * 2), "unknown picture kind"},
        {"shorter than its header", pictureBytes(2, "ab"), "picture header"},
        // Well-formed pictures the sender may not send: the service refuses them.
        {"camera that is closed", pictureFrame(Camera, 64, 32, 64 * 32 * 2), "camera is closed"},
        {"share of a viewer", pictureFrame(Share, 64, 32, 64 * 32 * 2), "not the sharer"},
    };
    for (const auto &c : cases) {
        // Each on a line of its own: the first malformed frame of a line is the one logged.
        eve = rawMember(102, "Eve", 0);
        ASSERT_TRUE(eve.socket.valid()) << c.what;
        ASSERT_TRUE(pramox::sendAll(eve.socket.get(), c.bytes)) << c.what;
        EXPECT_TRUE(loggedSoon(c.logged)) << c.what;
        // The line still serves a request.
        const pramox::Message answer = eve.call(pramox::msg::IdcGet{});
        ASSERT_TRUE(pramox::replyOk(answer)) << c.what;
        {
            std::lock_guard lock(logMutex);
            log.clear();
        }
    }
    EXPECT_EQ(annMedia.frames(102), 0);

    // A picture frame whose length is above the limit ends that connection, and only that one.
    const auto tooLong = static_cast<uint32_t>(pramox::PictureFrameBytes + 1);
    ASSERT_TRUE(pramox::sendAll(eve.socket.get(), pictureBytes(tooLong, std::string(64, 'x'))));
    EXPECT_TRUE(beatUntil([&] { return !ann.events.matching("OnRoomUserLeave 102").empty(); }));
    ASSERT_TRUE(ann->RoomSetDataKey("after", "bad pictures"));
    EXPECT_TRUE(waitFor(ann, "OnRoomDataKey after=bad pictures"));
}

// What the service sends is checked by the client's line too.
class PictureReceiver : public pramox::FrameReceiver
{
public:
    void receive(const pramox::RoutedFrame &frame) override
    {
        std::lock_guard lock(mutex);
        frames.push_back(frame);
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    std::mutex mutex;
    std::vector<pramox::RoutedFrame> frames;
};

TEST_F(SocketMediaTest, TheClientsLineDropsBadPicturesOfTheServiceAndGoesOn)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    pramox::Fd listener = pramox::listenOn(address);
    ASSERT_TRUE(listener.valid());
    auto receiver = std::make_shared<PictureReceiver>();
    auto link = pramox::SocketLink::open(address, std::make_shared<pramox::EventQueue>(), receiver);
    ASSERT_TRUE(link);
    pollfd p{listener.get(), POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, TestWait::deadlineMs()), 0);
    pramox::Fd fake(::accept(listener.get(), nullptr, nullptr));
    ASSERT_TRUE(fake.valid());

    std::string bytes
        = pictureFrame(1, 64, 32, 64 * 32 * 2 - 2) + pictureFrame(7, 64, 32, 64 * 32 * 2);
    auto good = pramox::Picture::make(64, 32);
    std::fill(good->bytes.begin(), good->bytes.end(), uint8_t(16));
    pramox::appendPicture(bytes, pramox::RoutedFrame{pramox::FrameKind::Share, 1, 4, good});
    ASSERT_TRUE(pramox::sendAll(fake.get(), bytes));

    // The bad pictures come first on the line: once the good one is through, they were dropped.
    ASSERT_TRUE(TestWait::until([&] { return receiver->count() > 0; }));
    ASSERT_EQ(receiver->count(), 1u);
    const pramox::RoutedFrame &frame = receiver->frames.front();
    EXPECT_EQ(frame.kind, pramox::FrameKind::Share);
    EXPECT_EQ(frame.userId, 1);
    EXPECT_EQ(frame.shareSerial, 4u);
    EXPECT_EQ(frame.picture->bytes, good->bytes);
    EXPECT_TRUE(logged("does not match"));
    EXPECT_TRUE(logged("unknown picture kind"));
}

TEST_F(SocketMediaTest, PicturesNeverWaitForAServiceThatDoesNotReadAndTheNewestGetsThrough)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    pramox::Fd listener = pramox::listenOn(address);
    ASSERT_TRUE(listener.valid());
    auto link = pramox::SocketLink::open(address, std::make_shared<pramox::EventQueue>());
    ASSERT_TRUE(link);
    pollfd p{listener.get(), POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, TestWait::deadlineMs()), 0);
    pramox::Fd fake(::accept(listener.get(), nullptr, nullptr));
    ASSERT_TRUE(fake.valid());

    // Far more pictures than the socket's buffers hold, each filled with ten times its number;
    // the service does not read.
    constexpr int Pictures = 24;
    std::vector<pramox::PicturePtr> pictures;
    for (int i = 0; i < Pictures; ++i) {
        auto picture = pramox::Picture::make(1280, 720);
        std::memset(picture->bytes.data(), i * 10, picture->bytes.size());
        pictures.push_back(std::move(picture));
    }
    auto sending = std::async(std::launch::async, [&] {
        for (const pramox::PicturePtr &picture : pictures)
            link->sendFrame(pramox::FrameKind::Share, picture);
    });
    // A sender that waited for the socket would never return: the deadline ends the wait.
    const bool returned = sending.wait_for(std::chrono::milliseconds(TestWait::deadlineMs()))
                          == std::future_status::ready;
    if (!returned)
        fake.reset(); // lets a sender that waits for the socket go
    sending.wait();
    ASSERT_TRUE(returned) << "a picture waited for the socket";

    // A request while the socket is full goes out whole after the picture that has begun.
    auto calling = std::async(std::launch::async, [&] {
        return pramox::replyOk(link->call(pramox::msg::LodStop{.id = "clip.mp4"}));
    });
    std::vector<int> seen;
    int requests = 0;
    pramox::FrameReader reader;
    // The share goes coded: every picture that goes out follows on from the one before.
    pramox::Vp8Decoder decoder;
    char buffer[64 * 1024];
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
    while ((seen.empty() || seen.back() != Pictures - 1 || requests == 0)
           && std::chrono::steady_clock::now() < deadline) {
        pollfd in{fake.get(), POLLIN, 0};
        if (::poll(&in, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(fake.get(), buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0);
        reader.add(buffer, static_cast<std::size_t>(got));
        std::string frame;
        bool picture = false;
        while (reader.next(frame, picture)) {
            if (picture) {
                pramox::RoutedFrame routed;
                ASSERT_EQ(pramox::decodePicture(frame, routed), nullptr);
                pramox::PicturePtr decoded;
                ASSERT_EQ(decoder.decode(*routed.picture, decoded),
                          pramox::Vp8Decoder::Result::Picture);
                const int luma = decoded->bytes[decoded->bytes.size() / 2 & ~std::size_t(1)];
                EXPECT_LE(std::abs(luma - (luma + 5) / 10 * 10), 3) << luma;
                seen.push_back((luma + 5) / 10);
                continue;
            }
            pramox::Message request;
            ASSERT_TRUE(pramox::decodeMessage(frame, request));
            EXPECT_EQ(request.type(), pramox::msg::LodStop::Type);
            ++requests;
            ASSERT_TRUE(pramox::sendAll(fake.get(), framed(pramox::reply(true))));
        }
    }
    EXPECT_TRUE(calling.get());
    EXPECT_EQ(requests, 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), Pictures - 1);
    EXPECT_LT(seen.size(), static_cast<std::size_t>(Pictures)); // the rest were dropped
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

} // namespace

// A camera crosses the service coded, as the sender's line coded it: a viewer that joins in the
// middle asks for a key frame and gets one within a few pictures, long before the coder's own
// next one.
TEST_F(SocketMediaTest, ACameraCrossesTheServiceCodedAndAViewerThatAsksGetsAKeyFrame)
{
    Participant &bo = enter(101, "Bo", 0);
    ASSERT_TRUE(bo->VideoOpenCamera());
    RawClient ann = rawMember(1, "Ann", UserRole::Teacher);

    // Bo's pictures as Ann's socket carries them.
    std::vector<pramox::PicturePtr> seen;
    char buffer[64 * 1024];
    const auto readPictures = [&](std::size_t count) {
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
            bo.client->HeartBeat(); // Bo's camera starts when its client hears it opened
            pollfd in{ann.socket.get(), POLLIN, 0};
            if (::poll(&in, 1, 10) <= 0)
                continue;
            const ssize_t got = ::recv(ann.socket.get(), buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            ann.reader.add(buffer, static_cast<std::size_t>(got));
            std::string frame;
            bool picture = false;
            while (ann.reader.next(frame, picture)) {
                pramox::RoutedFrame routed;
                if (picture && pramox::decodePicture(frame, routed) == nullptr
                    && routed.userId == 101)
                    seen.push_back(routed.picture);
            }
        }
        return seen.size() >= count;
    };
    ASSERT_TRUE(readPictures(5));
    for (const pramox::PicturePtr &picture : seen) {
        EXPECT_EQ(picture->coding, pramox::PictureCoding::Vp8);
        EXPECT_LT(picture->bytes.size(), 640u * 480 * 2 / 10);
    }
    const std::size_t asked = seen.size();
    ASSERT_TRUE(pramox::sendAll(
        ann.socket.get(),
        framed(pramox::msg::KeyFrameWanted{
            .userId = 101, .kind = static_cast<uint8_t>(pramox::FrameKind::Camera)})));
    const auto askedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(readPictures(asked + 15));
    EXPECT_TRUE(std::any_of(
        seen.begin() + asked, seen.end(), [](const pramox::PicturePtr &p) { return p->keyFrame; }));
    // What the stream cost the line, key frame included, on this machine's clock.
    std::size_t bytes = 0;
    for (std::size_t i = asked; i < seen.size(); ++i)
        bytes += seen[i]->bytes.size();
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - askedAt).count();
    std::printf("[ figure   ] Bo's test-pattern camera on the line: %zu pictures, %.1f KB/s\n",
                seen.size() - asked,
                double(bytes) / seconds / 1000);
}

// A shared desktop of small text crosses the service coded: a viewer who comes after the share
// began asks for the key frame it needs and gets it long before the coder's own next one, and
// shows the text legibly.
TEST_F(SocketMediaTest, ALateViewerOfACodedShareGetsAKeyFrameAndLegibleText)
{
    constexpr int32_t W = 1920;
    constexpr int32_t H = 1080;
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    Participant &cy = enter(101, "Cy", 0);
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &cyMedia = media(cy);
    ASSERT_TRUE(ann->RoomSetPresentor(1));
    ASSERT_TRUE(beatUntil([&] { return !cy.events.matching("OnRoomPresentorChanged 1").empty(); }));
    const std::string screen = desktop::screen(W, H, "STATUS READY");
    annMedia.setScreen(screen, W, H);
    ASSERT_TRUE(ann->AsBegin(false));
    ASSERT_TRUE(beatUntil([&] { return cyMedia.frames(-1) > 2; }));

    Participant &bo = enter(102, "Bo", 0);
    MediaRecorder &boMedia = media(bo);
    const int pulledAtJoin = annMedia.shareRequests();
    ASSERT_TRUE(beatUntil([&] { return boMedia.frames(-1) > 0; }));
    EXPECT_LT(annMedia.shareRequests() - pulledAtJoin, int(pramox::Vp8Encoder::KeyFrameInterval));

    const pramox::PicturePtr shared = pramox::pictureFromScreen(
        reinterpret_cast<const uint8_t *>(screen.data()), int64_t(screen.size()), W, H);
    ASSERT_TRUE(shared);
    const MediaRecorder::Frame shown = boMedia.frame(-1);
    ASSERT_EQ(shown.width, W);
    ASSERT_EQ(shown.height, H);
    ASSERT_EQ(shown.bytes.size(), shared->bytes.size());
    const desktop::Likeness likeness
        = desktop::compare(shared->bytes.data(), shown.bytes.data(), W, desktop::textRegion());
    EXPECT_LT(likeness.meanDifference, 12.0);
    EXPECT_GT(likeness.darkKept, 0.95);
    ASSERT_TRUE(ann->AsEnd());
}

// A media file's pictures cross the line as its player coded them, once for every receiver: a
// viewer's wish for a key frame reaches the player, and what the 720p file costs the line is
// printed.
TEST_F(SocketMediaTest, AMediaFilesPicturesCrossTheLineCodedByThePlayer)
{
    ASSERT_FALSE(mediaFiles::hdFolder().empty()) << "ffmpeg made no media files";
    std::string why;
    ASSERT_TRUE(service->setMediaFolder(mediaFiles::hdFolder(), why)) << why;
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    RawClient bo = rawMember(101, "Bo", 0);
    ASSERT_TRUE(bo.socket.valid());
    ASSERT_TRUE(ann->LodStart("hd.mp4", 0, 0));

    std::vector<pramox::PicturePtr> seen;
    std::size_t decodedPictures = 0;
    pramox::Vp8Decoder decoder;
    char buffer[64 * 1024];
    const auto readPictures = [&](std::size_t count) {
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
            ann.client->HeartBeat();
            pollfd in{bo.socket.get(), POLLIN, 0};
            if (::poll(&in, 1, 10) <= 0)
                continue;
            const ssize_t got = ::recv(bo.socket.get(), buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            bo.reader.add(buffer, static_cast<std::size_t>(got));
            std::string frame;
            bool picture = false;
            while (bo.reader.next(frame, picture)) {
                pramox::RoutedFrame routed;
                if (!picture || pramox::decodePicture(frame, routed) != nullptr
                    || routed.userId != AuxiliaryUserId)
                    continue;
                EXPECT_EQ(routed.kind, pramox::FrameKind::MediaFile);
                seen.push_back(routed.picture);
                pramox::PicturePtr decoded;
                if (decoder.decode(*routed.picture, decoded) == pramox::Vp8Decoder::Result::Picture)
                    ++decodedPictures;
            }
        }
        return seen.size() >= count;
    };
    ASSERT_TRUE(readPictures(10));
    for (const pramox::PicturePtr &picture : seen) {
        EXPECT_EQ(picture->coding, pramox::PictureCoding::Vp8);
        EXPECT_EQ(picture->width, 1280);
        EXPECT_EQ(picture->height, 720);
    }
    EXPECT_TRUE(seen.front()->keyFrame);
    EXPECT_GT(decodedPictures, 0u);

    const std::size_t asked = seen.size();
    ASSERT_TRUE(pramox::sendAll(bo.socket.get(),
                                framed(pramox::msg::KeyFrameWanted{
                                    .userId = AuxiliaryUserId,
                                    .kind = static_cast<uint8_t>(pramox::FrameKind::MediaFile)})));
    const auto askedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(readPictures(asked + 50));
    EXPECT_TRUE(std::any_of(
        seen.begin() + asked, seen.end(), [](const pramox::PicturePtr &p) { return p->keyFrame; }));
    std::size_t bytes = 0;
    for (std::size_t i = asked; i < seen.size(); ++i)
        bytes += seen[i]->bytes.size();
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - askedAt).count();
    std::printf("[ figure   ] a 1280x720 25 fps media file on the line: %zu pictures in %.1f s, "
                "%.1f KB/s (raw %.1f MB/s)\n",
                seen.size() - asked,
                seconds,
                double(bytes) / seconds / 1000,
                1280.0 * 720 * 2 * 25 / 1e6);
    ASSERT_TRUE(ann->LodStop("hd.mp4"));
}
