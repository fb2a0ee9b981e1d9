#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/PictureSlots.h"
#include "frameworks/libPramoxOSX/src/PictureWires.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/src/Vp8Decoder.h"
#include "frameworks/libPramoxOSX/tests/FramedBytes.h"
#include "frameworks/libPramoxOSX/tests/RawSocket.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

// What goes out on a line goes by priority: answers, events and sound before pictures, and of
// each stream only the newest picture waits; the buffers a peak of pictures grew go back.

namespace {

using pramox::FrameKind;
using rawsocket::RawClient;

pramox::PicturePtr filledPicture(int32_t width, int32_t height, uint8_t value)
{
    auto picture = pramox::Picture::make(width, height);
    std::memset(picture->bytes.data(), value, picture->bytes.size());
    return picture;
}

// A picture frame as a client writes it, every byte of its pixels the value.
std::string clientPicture(FrameKind kind, int32_t width, int32_t height, uint8_t value)
{
    std::string out;
    pramox::appendPicture(out,
                          pramox::RoutedFrame{kind, 0, 0, filledPicture(width, height, value)});
    return out;
}

// What a receiver read, in order: "P<value>" for a picture of that fill, "E<value>" for a change
// of the room data "round".
struct Reading
{
    std::vector<std::string> seen;
    std::vector<int64_t> rounds;
    std::vector<int> pictures;
};

// Reads the raw client's line until done(reading) holds or the deadline of a wait passes.
bool readUntil(RawClient &client, Reading &reading, const std::function<bool()> &done)
{
    char buffer[64 * 1024];
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pollfd in{client.socket.get(), POLLIN, 0};
        if (::poll(&in, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(client.socket.get(), buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        client.reader.add(buffer, static_cast<std::size_t>(got));
        std::string frame;
        bool picture = false;
        while (client.reader.next(frame, picture)) {
            if (picture) {
                pramox::RoutedFrame routed;
                if (pramox::decodePicture(frame, routed) != nullptr)
                    return false;
                const int value = routed.picture->bytes.front();
                reading.pictures.push_back(value);
                reading.seen.push_back("P" + std::to_string(value));
                continue;
            }
            pramox::Message message;
            if (!pramox::decodeMessage(frame, message))
                return false;
            if (const auto *data = message.find<pramox::msg::EvData>();
                data && data->key.view() == "round") {
                reading.rounds.push_back(data->value);
                reading.seen.push_back("E" + std::to_string(data->value));
            }
        }
    }
    return true;
}

class LinePriorityTest : public SocketClassTest
{
protected:
    RawClient rawMember(int64_t user, const std::string &name, int32_t role, int receiveBuffer = 0)
    {
        RawClient raw;
        raw.socket = pramox::connectTo(*pramox::loopbackAddress(server->address()));
        if (receiveBuffer > 0)
            ::setsockopt(
                raw.socket.get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        EXPECT_TRUE(pramox::replyOk(raw.call(join(user, name, role))));
        return raw;
    }
};

} // namespace

TEST(PictureSlotsTest, EachStreamKeepsItsNewestPictureInTheOrderStreamsBeganToWait)
{
    pramox::PictureSlots waiting;
    const auto a1 = filledPicture(2, 2, 1);
    const auto a2 = filledPicture(2, 2, 2);
    const auto b1 = filledPicture(2, 2, 3);
    const auto share = filledPicture(2, 2, 4);
    EXPECT_FALSE(waiting.put({FrameKind::Camera, 7, 0, a1}));
    EXPECT_FALSE(waiting.put({FrameKind::Camera, 8, 0, b1}));
    EXPECT_FALSE(waiting.put({FrameKind::Share, 7, 1, share})); // another stream of the same user
    EXPECT_TRUE(waiting.put({FrameKind::Camera, 7, 0, a2}));    // the older one is dropped
    ASSERT_EQ(waiting.size(), 3u);
    pramox::RoutedFrame out;
    ASSERT_TRUE(waiting.take(out));
    EXPECT_EQ(out.picture, a2);
    ASSERT_TRUE(waiting.take(out));
    EXPECT_EQ(out.picture, b1);
    ASSERT_TRUE(waiting.take(out));
    EXPECT_EQ(out.picture, share);
    EXPECT_FALSE(waiting.take(out));
}

TEST(PictureWiresTest, ReceiversShareOnePictureFrameThatGoesWithItsPicture)
{
    pramox::PictureWires wires;
    pramox::RoutedFrame routed{FrameKind::Camera, 5, 0, filledPicture(64, 32, 9)};
    const pramox::WireFrame first = wires.frameOf(routed);
    const pramox::WireFrame second = wires.frameOf(routed);
    EXPECT_EQ(first.get(), second.get()); // made once
    pramox::RoutedFrame decoded;
    ASSERT_EQ(pramox::decodePicture(std::string_view(*first).substr(4), decoded), nullptr);
    EXPECT_EQ(decoded.userId, 5);
    // The same picture routed otherwise is another frame.
    EXPECT_NE(wires.frameOf({FrameKind::Share, 5, 2, routed.picture}).get(), first.get());
    wires.prune();
    EXPECT_EQ(wires.kept(), 2u); // the picture lives: a receiver may still send it

    routed.picture.reset();
    wires.prune();
    EXPECT_EQ(wires.kept(), 0u);
    EXPECT_EQ(wires.keptBytes(), 0u);
    EXPECT_EQ(first->size(), second->size()); // a receiver that still sends it keeps it
}

TEST(FrameReaderTest, ABufferGrownByALargeFrameGoesBackOnceItIsRead)
{
    pramox::FrameReader reader;
    std::string bytes = clientPicture(FrameKind::Share, 2880, 1800, 3);
    reader.add(bytes.data(), bytes.size());
    std::string_view frame;
    bool picture = false;
    ASSERT_TRUE(reader.next(frame, picture));
    EXPECT_TRUE(picture);
    EXPECT_GT(reader.capacity(), pramox::FrameReader::KeptBytes);
    reader.trim();
    EXPECT_LE(reader.capacity(), pramox::FrameReader::KeptBytes);
    const std::string small = framed(pramox::reply(true));
    reader.add(small.data(), small.size());
    std::string message;
    ASSERT_TRUE(reader.next(message));
    EXPECT_LE(reader.capacity(), pramox::FrameReader::KeptBytes);
}

// A student who reads nothing while the teacher's camera floods the line still gets every event,
// in order and ahead of the pictures that wait for it; of those it gets only the newest.
TEST_F(LinePriorityTest, ASlowReaderGetsEveryEventInOrderAheadOfPicturesAndOnlyTheNewestPicture)
{
    RawClient ann = rawMember(1, "Ann", UserRole::Teacher);
    RawClient bo = rawMember(101, "Bo", 0, 32 * 1024);
    ASSERT_TRUE(pramox::replyOk(ann.call(pramox::msg::UserVideo{.userId = 1, .open = true})));

    // Far more than the sockets' buffers hold: 4 MB a picture.
    constexpr int Pictures = 12;
    for (int i = 1; i <= Pictures; ++i)
        ASSERT_TRUE(pramox::sendAll(ann.socket.get(),
                                    clientPicture(FrameKind::Camera, 1920, 1080, uint8_t(i))));
    // Answered in order after the pictures were relayed: each change is an event for Bo.
    constexpr int Rounds = 20;
    for (int round = 1; round <= Rounds; ++round)
        ASSERT_TRUE(pramox::replyOk(
            ann.call(pramox::msg::SetData{.key = pramox::Text("round"), .value = round})));

    Reading reading;
    ASSERT_TRUE(readUntil(bo, reading, [&] {
        return reading.rounds.size() == Rounds && !reading.pictures.empty()
               && reading.pictures.back() == Pictures;
    })) << ::testing::PrintToString(reading.seen);

    std::vector<int64_t> expected;
    for (int round = 1; round <= Rounds; ++round)
        expected.push_back(round);
    EXPECT_EQ(reading.rounds, expected);
    // Before the first event: what the kernel's buffers held and the picture that had begun.
    const auto firstEvent = std::find(reading.seen.begin(), reading.seen.end(), "E1");
    const auto lastEvent = std::find(reading.seen.begin(), reading.seen.end(), "E20");
    EXPECT_LE(std::count_if(reading.seen.begin(),
                            firstEvent,
                            [](const std::string &s) { return s.front() == 'P'; }),
              3)
        << ::testing::PrintToString(reading.seen);
    EXPECT_TRUE(std::all_of(firstEvent, lastEvent, [](const std::string &s) {
        return s.front() == 'E';
    })) << ::testing::PrintToString(reading.seen);
    EXPECT_TRUE(std::is_sorted(reading.pictures.begin(), reading.pictures.end()));
    EXPECT_LT(reading.pictures.size(), static_cast<std::size_t>(Pictures)); // stale ones dropped
}

// The service's buffers grown by a peak of large pictures and of events go back once the
// receiver has read them.
TEST_F(LinePriorityTest, TheServicesBuffersComeBackAfterAPeak)
{
    RawClient ann = rawMember(1, "Ann", UserRole::Teacher);
    RawClient bo = rawMember(101, "Bo", 0, 32 * 1024);
    ASSERT_TRUE(pramox::replyOk(ann.call(pramox::msg::SetPresenter{.userId = 1})));
    ASSERT_TRUE(ann.call(pramox::msg::AsBegin{}).find<pramox::msg::ShareBegun>());
    constexpr int Pictures = 6;
    for (int i = 1; i <= Pictures; ++i)
        ASSERT_TRUE(pramox::sendAll(ann.socket.get(),
                                    clientPicture(FrameKind::Share, 2880, 1800, uint8_t(i))));
    // A megabyte of events waits for Bo as well.
    const std::string value(4000, 'x');
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(pramox::replyOk(
            ann.call(pramox::msg::SetDataKey{.key = "note" + std::to_string(i), .value = value})));
    constexpr int Rounds = 1;
    ASSERT_TRUE(
        pramox::replyOk(ann.call(pramox::msg::SetData{.key = pramox::Text("round"), .value = 1})));

    Reading reading;
    ASSERT_TRUE(readUntil(bo, reading, [&] {
        return reading.rounds.size() == Rounds && !reading.pictures.empty()
               && reading.pictures.back() == Pictures;
    })) << ::testing::PrintToString(reading.seen);

    // Two clients: a reader's buffer and some outgoing bytes each.
    constexpr std::size_t Bound = 2 * 1024 * 1024;
    EXPECT_TRUE(TestWait::until([&] { return server->bufferedBytes() <= Bound; }))
        << server->bufferedBytes() << " bytes held";
}

// On the client's line each stream keeps its own waiting picture: a share that floods a full
// socket does not push the camera's picture out.
TEST(SocketLinkPriorityTest, EachStreamsNewestPictureGetsThroughAFullSocket)
{
    rawsocket::ListeningService fake;
    ASSERT_TRUE(fake.valid());
    auto link = pramox::SocketLink::open(fake.address(), std::make_shared<pramox::EventQueue>());
    ASSERT_TRUE(link);
    pramox::Fd service = fake.accept();
    ASSERT_TRUE(service.valid());

    constexpr int Shares = 10;
    std::vector<pramox::PicturePtr> sharePictures;
    // Each share picture filled with twenty times its number.
    for (int i = 1; i <= Shares; ++i)
        sharePictures.push_back(filledPicture(1920, 1080, uint8_t(i * 20)));
    const pramox::PicturePtr camera = filledPicture(640, 480, 100);
    ASSERT_TRUE(link->sendFrame(FrameKind::Share, sharePictures[0]));
    ASSERT_TRUE(link->sendFrame(FrameKind::Camera, camera));
    for (int i = 1; i < Shares; ++i)
        ASSERT_TRUE(link->sendFrame(FrameKind::Share, sharePictures[i]));

    std::vector<int> shares;
    std::vector<int> cameras;
    pramox::FrameReader reader;
    // The share goes coded too: every picture that goes out follows on from the one before.
    pramox::Vp8Decoder shareDecoder;
    char buffer[64 * 1024];
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
    while ((cameras.empty() || shares.empty() || shares.back() != Shares)
           && std::chrono::steady_clock::now() < deadline) {
        pollfd in{service.get(), POLLIN, 0};
        if (::poll(&in, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(service.get(), buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0);
        reader.add(buffer, static_cast<std::size_t>(got));
        std::string frame;
        bool picture = false;
        while (reader.next(frame, picture)) {
            ASSERT_TRUE(picture);
            pramox::RoutedFrame routed;
            ASSERT_EQ(pramox::decodePicture(frame, routed), nullptr);
            if (routed.kind != FrameKind::Camera) {
                pramox::PicturePtr decoded;
                ASSERT_EQ(shareDecoder.decode(*routed.picture, decoded),
                          pramox::Vp8Decoder::Result::Picture);
                const int luma = decoded->bytes[decoded->bytes.size() / 2 & ~std::size_t(1)];
                shares.push_back((luma + 10) / 20);
                continue;
            }
            // The camera goes coded: its first is a key frame that decodes alone.
            pramox::PicturePtr decoded;
            ASSERT_EQ(pramox::Vp8Decoder().decode(*routed.picture, decoded),
                      pramox::Vp8Decoder::Result::Picture);
            cameras.push_back(decoded->bytes.front());
        }
    }
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_NEAR(cameras.front(), 100, 3);
    ASSERT_FALSE(shares.empty());
    EXPECT_EQ(shares.back(), Shares);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
}
