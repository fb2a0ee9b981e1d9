#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/tests/FramedBytes.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

#include <poll.h>
#include <sys/socket.h>

namespace {

std::string header(uint32_t length)
{
    std::string out;
    pramox::ByteWriter(out).u32(length);
    return out;
}

// Reads frames from a raw socket until one is whole or the line ends; false on an end or when
// the deadline of a wait passed first.
bool readFrame(int fd, pramox::Message &message)
{
    pramox::FrameReader reader;
    std::string frame;
    char buffer[4096];
    while (!reader.next(frame)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, TestWait::deadlineMs()) <= 0)
            return false;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        reader.add(buffer, static_cast<std::size_t>(got));
    }
    return pramox::decodeMessage(frame, message);
}

// True when the service closes the socket before the deadline of a wait.
bool closedByService(int fd)
{
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, TestWait::deadlineMs()) <= 0)
            return false;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return true;
    }
}

} // namespace

TEST(FrameReaderTest, FramesSplitAnywhereComeOutWholeAndInOrder)
{
    const pramox::msg::SetDataKey firstBody{.key = "k", .value = std::string(3000, 'v')};
    const pramox::Message first = firstBody;
    const pramox::Message second = pramox::msg::Handdown{};
    const std::string bytes = framed(first) + framed(second);
    pramox::FrameReader reader;
    std::vector<pramox::Message> out;
    std::string frame;
    for (const char byte : bytes) {
        reader.add(&byte, 1);
        while (reader.next(frame)) {
            out.emplace_back();
            ASSERT_TRUE(pramox::decodeMessage(frame, out.back()));
        }
    }
    ASSERT_EQ(out.size(), 2u);
    ASSERT_TRUE(out[0].find<pramox::msg::SetDataKey>());
    EXPECT_EQ(out[0].as<pramox::msg::SetDataKey>().value, firstBody.value);
    EXPECT_EQ(out[1].type(), pramox::msg::Handdown::Type);
    EXPECT_FALSE(reader.midFrame());
    EXPECT_FALSE(reader.failed());
}

TEST(FrameReaderTest, LengthAboveTheLimitFailsTheReader)
{
    for (const uint32_t length :
         {static_cast<uint32_t>(pramox::limits::MessageBytes + 1), UINT32_MAX}) {
        pramox::FrameReader reader;
        const std::string bytes = header(length) + "abc";
        reader.add(bytes.data(), bytes.size());
        std::string frame;
        EXPECT_FALSE(reader.next(frame));
        EXPECT_TRUE(reader.failed()) << length;
    }
}

using SocketServiceTest = SocketClassTest;

TEST_F(SocketServiceTest, BadFramesAreDroppedWithALogLineAndTheServiceGoesOn)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    const pramox::Message idc = pramox::msg::IdcGet{};
    const pramox::Message event = pramox::msg::EvLeave{};
    const pramox::Message answer = pramox::msg::IdcLines{};
    const struct
    {
        const char *what;
        std::string bytes;
        bool closes;        // the service ends the connection
        const char *logged; // part of the log line
    } cases[] = {
        {"length prefix above the limit", header(UINT32_MAX) + "xyz", true, "above the limit"},
        {"limit plus one", header(pramox::limits::MessageBytes + 1), true, "above the limit"},
        {"truncated frame", header(100) + std::string(10, 'a'), true, "ended inside a frame"},
        {"truncated header", std::string(2, '\x05'), true, "ended inside a frame"},
        {"body that does not decode", header(5) + "hello", false, "malformed frame"},
        {"encoded event sent as a request", framed(event), false, "no request"},
        {"encoded answer sent as a request", framed(answer), false, "no request"},
    };
    for (const auto &c : cases) {
        pramox::Fd raw = pramox::connectTo(*pramox::loopbackAddress(server->address()));
        ASSERT_TRUE(raw.valid());
        ASSERT_TRUE(pramox::sendAll(raw.get(), c.bytes));
        if (c.closes) {
            if (std::string(c.what).rfind("truncated", 0) == 0)
                ::shutdown(raw.get(), SHUT_WR); // the client goes away mid-frame
            EXPECT_TRUE(closedByService(raw.get())) << c.what;
        } else {
            // Refused, and the connection still serves a good request.
            pramox::Message answer;
            ASSERT_TRUE(readFrame(raw.get(), answer)) << c.what;
            ASSERT_TRUE(answer.find<pramox::msg::Reply>()) << c.what;
            EXPECT_FALSE(pramox::replyOk(answer)) << c.what;
            ASSERT_TRUE(pramox::sendAll(raw.get(), framed(idc)));
            ASSERT_TRUE(readFrame(raw.get(), answer)) << c.what;
            ASSERT_TRUE(pramox::replyOk(answer)) << c.what;
            EXPECT_EQ(answer.as<pramox::msg::Reply>().text, "local");
        }
        EXPECT_TRUE(TestWait::until([&] { return logged(c.logged); })) << c.what;

        // The class goes on for everybody else.
        ASSERT_TRUE(ann->RoomSetDataKey("after", c.what)) << c.what;
        EXPECT_TRUE(waitFor(ann, std::string("OnRoomDataKey after=") + c.what));
    }
}

TEST_F(SocketServiceTest, RoomDataWrittenByOneSocketClientReachesTheOther)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    Participant &bo = enter(101, "Bo", 0);
    ASSERT_TRUE(ann->RoomSetDataKey("lesson.topic", "fractions"));
    EXPECT_TRUE(waitFor(bo, "OnRoomDataKey lesson.topic=fractions"));
    EXPECT_TRUE(waitFor(ann, "OnRoomDataKey lesson.topic=fractions"));
    ASSERT_TRUE(bo->RoomHandup("question"));
    EXPECT_TRUE(waitFor(ann, "OnRoomHandup 101"));
}

TEST_F(SocketServiceTest, AnswersOtherThanAPlainReplyReachTheCallerNotTheEventQueue)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    std::vector<IDCInfo> lines;
    ASSERT_TRUE(ann->RoomIDCGetList(lines));
    const auto offered = pramox::ClassService::dataCentres();
    ASSERT_EQ(lines.size(), offered.size());
    EXPECT_EQ(lines.front().id, offered.front().id);

    LayoutInfo layout;
    layout.m_module = 1;
    layout.m_fw = 0.5f;
    ASSERT_TRUE(ann->RoomLayoutSync(layout));
    std::vector<LayoutInfo> layouts;
    ann->GetAllSyncLayout(layouts);
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_FLOAT_EQ(layouts.front().m_fw, 0.5f);
    settle();
    EXPECT_FALSE(logged("no call waits for"));
}
