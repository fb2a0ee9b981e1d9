/*
 * Checks how bytes are cut into frames and how the class service treats what arrives on its
 * sockets. The first tests feed a FrameReader directly. The rest run a service from the fixture,
 * usually with Ann joined as a bystander: a raw connection sends bad, early or no bytes, the test
 * waits for the closing, the refusal or the log line, and then Ann writes room data and waits for
 * its event to show that the class goes on. The last test compares the scheduling of the service's
 * socket thread with what this machine grants. Tests that need other settings call restart()
 * before anybody enters or connects.
 */
#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/SoundThreadPriority.h"
#include "frameworks/libPramoxOSX/tests/FramedBytes.h"
#include "frameworks/libPramoxOSX/tests/RawSocket.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>

using rawsocket::closedByPeer;
using rawsocket::header;

TEST(FrameReaderTest, FramesSplitAnywhereComeOutWholeAndInOrder)
{
    const pramox::msg::SetDataKey firstBody{.key = "k", .value = std::string(3000, 'v')};
    const pramox::Message first = firstBody;
    const pramox::Message second = pramox::msg::Handdown{};
    const std::string bytes = framed(first) + framed(second);
    pramox::FrameReader reader;
    std::vector<pramox::Message> out;
    std::string frame;
    // Feeding one byte at a time puts a split at every possible place, inside the length header as
    // well as inside the body. next() is asked after each byte and has to say no until the last
    // byte of a frame is in.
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
    // With both frames taken out, nothing may be left over. next() returns false both for an
    // unfinished frame and for a failed reader, so these two calls are what tells the states
    // apart.
    EXPECT_FALSE(reader.midFrame());
    EXPECT_FALSE(reader.failed());
}

// Bytes received straight into the reader's buffer, in pieces of any size: every frame comes out
// whole and in order, and a long picture frame takes the room it needs once, not double.
TEST(FrameReaderTest, FramesReceivedIntoTheBufferComeOutWholeAndTakeTheirRoomOnce)
{
    const std::string message = framed(pramox::msg::SetDataKey{.key = "k", .value = "v"});
    // The header carries the body length and the picture mark in one 32-bit number. The body's
    // pattern repeats every 256 bytes, so most shifts or losses inside it would show in the
    // comparison.
    std::string pictureFrame = header(uint32_t(1024 * 1024) | pramox::PictureFlag);
    for (int i = 0; i < 1024 * 1024; ++i)
        pictureFrame.push_back(char(i * 13));
    const std::string bytes = message + pictureFrame + message;
    // The largest piece covers several frames in one receive: the first 64 KiB hold the whole
    // message and the start of the picture, and the last piece holds the picture's tail and the
    // whole second message. That is why next() is called in a loop.
    for (const std::size_t piece : {std::size_t(1), std::size_t(999), std::size_t(64 * 1024)}) {
        SCOPED_TRACE(piece);
        pramox::FrameReader reader;
        std::vector<std::string> frames;
        std::vector<bool> pictures;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const std::size_t size = std::min(piece, bytes.size() - at);
            // space() hands out room for the bytes to be written into, and commit() then tells the
            // reader how many arrived. next() can count on them only after the commit.
            std::memcpy(reader.space(size), bytes.data() + at, size);
            reader.commit(size);
            std::string_view frame;
            bool picture = false;
            while (reader.next(frame, picture)) {
                // The frame is copied out at once, so the checks after the loop do not depend on
                // how long the view into the reader stays good.
                frames.emplace_back(frame);
                pictures.push_back(picture);
            }
        }
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(pictures, (std::vector<bool>{false, true, false}));
        // The frames come out without their 4-byte header, so it is cut from the expected bytes
        // too.
        EXPECT_EQ(frames[0], message.substr(4));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print a megabyte of bytes from each
        // side on a failure.
        EXPECT_TRUE(frames[1] == std::string_view(pictureFrame).substr(4));
        EXPECT_EQ(frames[2], message.substr(4));
        EXPECT_FALSE(reader.midFrame());
        // For 64 KiB pieces the bound is a little over 1 MiB plus 64 KiB, well short of the 2 MiB
        // that doubling a 1 MiB buffer would take.
        EXPECT_LE(reader.capacity(), pictureFrame.size() + message.size() + piece);
    }
}

TEST(FrameReaderTest, LengthAboveTheLimitFailsTheReader)
{
    // One above the limit is the smallest length to be refused, and UINT32_MAX has every bit set,
    // the picture mark included. Just three bytes follow the header, so the reader has to fail on
    // the length alone and not wait for a body.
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
    const pramox::Message joinRequest = join(101, "Bo", 0);
    const pramox::Message event = pramox::msg::EvLeave{};
    const pramox::Message answer = pramox::msg::IdcLines{};
    // What decides between closing and refusing is whether the next frame can still be found. In
    // the "hello" case the header says 5 and 5 bytes follow, so reading can go on behind it; after
    // an impossible length or a cut frame there is no such place.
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
        rawsocket::RawClient raw(pramox::connectTo(*pramox::loopbackAddress(server->address())));
        ASSERT_TRUE(raw.socket.valid());
        ASSERT_TRUE(pramox::sendAll(raw.socket.get(), c.bytes));
        if (c.closes) {
            // The name of the case steers the test here: those beginning with "truncated" need the
            // end of the stream, since an unfinished frame looks like a slow one until then. Just
            // the sending side is shut, so the service's closing can still be read.
            if (std::string(c.what).rfind("truncated", 0) == 0)
                ::shutdown(raw.socket.get(), SHUT_WR); // the client goes away mid-frame
            EXPECT_TRUE(closedByPeer(raw.socket.get())) << c.what;
        } else {
            // Refused, and the connection still serves a good request: the join.
            pramox::Message answer;
            // The refusal is read before the join is sent, so the next reply on this connection
            // can be the join's own.
            ASSERT_TRUE(raw.answer(answer)) << c.what;
            ASSERT_TRUE(answer.find<pramox::msg::Reply>()) << c.what;
            EXPECT_FALSE(pramox::replyOk(answer)) << c.what;
            EXPECT_TRUE(pramox::replyOk(raw.call(joinRequest))) << c.what;
        }
        EXPECT_TRUE(TestWait::until([&] { return logged(c.logged); })) << c.what;

        // The class goes on for everybody else.
        ASSERT_TRUE(ann->RoomSetDataKey("after", c.what)) << c.what;
        // The value is the name of the case, so an event left from an earlier round cannot satisfy
        // this wait.
        EXPECT_TRUE(waitFor(ann, std::string("OnRoomDataKey after=") + c.what));
    }
}

TEST_F(SocketServiceTest, RoomDataWrittenByOneSocketClientReachesTheOther)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    Participant &bo = enter(101, "Bo", 0);
    ASSERT_TRUE(ann->RoomSetDataKey("lesson.topic", "fractions"));
    EXPECT_TRUE(waitFor(bo, "OnRoomDataKey lesson.topic=fractions"));
    // The writer gets the event for its own change as well, which other tests here rely on when
    // Ann is alone in the class.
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
    // That a line is absent can be checked only after late traffic has had its chance to arrive,
    // so this has to come before the check.
    settle();
    EXPECT_FALSE(logged("no call waits for"));
}

TEST_F(SocketServiceTest, BeforeItsJoinAConnectionIsReadForAJoinOnlyAndAFewBytes)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    // The first two cases announce a large body but send 1000 bytes of it, so the connection has
    // to be ended on the announced length, without waiting for the rest.
    const struct
    {
        const char *what;
        std::string bytes;
        bool closes; // else: answered refused, and the connection may still join
    } cases[] = {
        {"a picture frame of the largest size",
         header(static_cast<uint32_t>(pramox::PictureFrameBytes) | pramox::PictureFlag)
             + std::string(1000, 'p'),
         true},
        {"a message frame of a megabyte", header(1024 * 1024) + std::string(1000, 'm'), true},
        {"more bytes than a join takes, in small frames",
         [] {
             // Whole frames are added until the total is past the limit, so it ends at least one
             // byte and at most one frame above it.
             std::string bytes;
             while (bytes.size() <= pramox::limits::BytesBeforeJoin)
                 bytes += framed(pramox::msg::Handup{.data = std::string(1000, 'h')});
             return bytes;
         }(),
         true},
        {"a request that is no join", framed(pramox::msg::IdcGet{}), false},
    };
    for (const auto &c : cases) {
        rawsocket::RawClient raw(pramox::connectTo(*pramox::loopbackAddress(server->address())));
        ASSERT_TRUE(raw.socket.valid());
        // The result is not checked, because the service may close the connection while bytes are
        // still on their way.
        pramox::sendAll(raw.socket.get(), c.bytes);
        if (c.closes) {
            EXPECT_TRUE(closedByPeer(raw.socket.get())) << c.what;
        } else {
            pramox::Message answer;
            ASSERT_TRUE(raw.answer(answer)) << c.what;
            EXPECT_FALSE(pramox::replyOk(answer)) << c.what;
            EXPECT_TRUE(answer.as<pramox::msg::Reply>().text.empty()) << c.what;
            // The connection may still join.
            EXPECT_TRUE(pramox::replyOk(raw.call(join(101, "Bo", 0)))) << c.what;
        }
    }
    // The class goes on.
    ASSERT_TRUE(ann->RoomSetDataKey("lesson.topic", "fractions"));
    EXPECT_TRUE(waitFor(ann, "OnRoomDataKey lesson.topic=fractions"));
}

TEST_F(SocketServiceTest, RepeatedGarbageEndsTheConnectionWithAFewLogLines)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    const struct
    {
        const char *what;
        bool joined;
    } cases[] = {{"before the join", false}, {"after the join", true}};
    for (const auto &c : cases) {
        rawsocket::RawClient raw(pramox::connectTo(*pramox::loopbackAddress(server->address())));
        ASSERT_TRUE(raw.socket.valid());
        if (c.joined) {
            ASSERT_TRUE(pramox::replyOk(raw.call(join(101, "Bo", 0)))) << c.what;
        }
        // The log keeps the lines of the earlier round, so the new ones are counted from here.
        const std::size_t before = loggedLines("malformed");
        // Each piece is a well-formed frame of 4 + 5 bytes whose body does not decode, 1800 bytes
        // in all. One such frame is merely refused; it is the repetition that ends the connection.
        std::string garbage;
        for (int i = 0; i < 200; ++i)
            garbage += header(5) + "hello";
        pramox::sendAll(raw.socket.get(), garbage);
        EXPECT_TRUE(closedByPeer(raw.socket.get())) << c.what;
        // The first one, and a summary.
        EXPECT_TRUE(TestWait::until([&] { return loggedLines("malformed") >= before + 2; }))
            << c.what;
        // With the wait above, this pins the count: from 2 lines before, exactly 4 after, not one
        // for each of the 200 frames.
        EXPECT_LE(loggedLines("malformed"), before + 2) << c.what;
    }
    ASSERT_TRUE(ann->RoomSetDataKey("lesson.topic", "fractions"));
    EXPECT_TRUE(waitFor(ann, "OnRoomDataKey lesson.topic=fractions"));
}

TEST_F(SocketServiceTest, ConnectionsThatDoNotJoinHaveACapOfTheirOwn)
{
    // The time to join is as long as the test's own deadline, so that an idle connection closed
    // during the test was closed for the cap and not for its time.
    restart(
        {.waitingConnections = 3, .joinTime = std::chrono::milliseconds(TestWait::deadlineMs())});
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    std::vector<pramox::Fd> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(pramox::connectTo(*pramox::loopbackAddress(server->address())));
        ASSERT_TRUE(idle.back().valid());
    }
    // One more: the oldest idle connection makes way for it.
    pramox::Fd newest = pramox::connectTo(*pramox::loopbackAddress(server->address()));
    ASSERT_TRUE(newest.valid());
    // Ann has joined and does not count. The three idle connections fill the list, the fourth
    // pushes out the first, and two idle ones and the newest remain, again three.
    EXPECT_TRUE(closedByPeer(idle.front().get()));
    EXPECT_TRUE(TestWait::until([&] { return logged("the waiting list is full"); }));
    // The class goes on; the other idle ones are still served.
    ASSERT_TRUE(ann->RoomSetDataKey("lesson.topic", "fractions"));
    EXPECT_TRUE(waitFor(ann, "OnRoomDataKey lesson.topic=fractions"));
    for (std::size_t i = 1; i < idle.size(); ++i)
        EXPECT_FALSE(closedByPeer(idle[i].get(), 0)) << i;
    EXPECT_FALSE(closedByPeer(newest.get(), 0));
    // While the list stays full, a student still comes in at the first try.
    pramox::RoutineClient bo(*service);
    ASSERT_TRUE(bo.Init(code(101, "Bo", 0)));
    EXPECT_TRUE(bo.Join());
}

TEST_F(SocketServiceTest, ConnectionThatDoesNotJoinInTimeIsSentAway)
{
    restart({.joinTime = std::chrono::milliseconds(300)});
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    pramox::Fd idle = pramox::connectTo(*pramox::loopbackAddress(server->address()));
    ASSERT_TRUE(idle.valid());
    EXPECT_TRUE(closedByPeer(idle.get()));
    EXPECT_TRUE(TestWait::until([&] { return logged("did not join in time"); }));
    // A client that joined stays, however long it is quiet.
    ASSERT_TRUE(ann->RoomSetDataKey("lesson.topic", "fractions"));
    // Ann connected before the idle client, so by now her connection has outlived the 300 ms too.
    EXPECT_TRUE(waitFor(ann, "OnRoomDataKey lesson.topic=fractions"));
}

// A client that has opened its class but not joined yet (its user checks the devices first)
// holds no connection meanwhile, so the service sends none of its away; the join connects anew.
TEST_F(SocketServiceTest, AClientGettingReadyHoldsNoConnectionUntilItJoins)
{
    restart({.joinTime = std::chrono::milliseconds(300)});
    pramox::RoutineClient ready(*service);
    ASSERT_TRUE(ready.Init(code(101, "Bo", 0)));
    // A connection opened after it, and left idle, is sent away once its time to join is over:
    // by then the client's would have been sent away too, had it been held.
    pramox::Fd probe = pramox::connectTo(*pramox::loopbackAddress(server->address()));
    ASSERT_TRUE(probe.valid());
    EXPECT_TRUE(closedByPeer(probe.get()));
    EXPECT_TRUE(TestWait::until([&] { return logged("did not join in time"); }));
    // One line, counting one connection, accounts for the probe alone. A connection held by the
    // waiting client would add a line or raise the count.
    EXPECT_EQ(loggedLines("did not join in time"), 1u);
    EXPECT_TRUE(logged("sent 1 connection away"));
    EXPECT_TRUE(ready.Join());
}

namespace {

// The thread of this process with that name; 0 when there is none.
pid_t threadNamed(const std::string &name)
{
    // Linux lists each thread of the process as a directory named by its thread id, with the
    // thread's name in comm. A thread that ends during the walk leaves nothing to read and is
    // passed over.
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            return static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return 0;
}

} // namespace

// The sound of the class goes through the service's socket thread: the kernel shows it running as
// a thread that asks for that scheduling gets it on this machine, ahead of ordinary threads.
TEST_F(SocketServiceTest, ItsSocketThreadRunsAheadOfOrdinaryThreadsWhereTheSystemAllows)
{
    // The priority is tried on a thread of its own, so the test's thread keeps its scheduling.
    // Joining it before the result is read makes the write to expected visible here.
    pramox::SoundPriority expected;
    std::thread([&] {
        expected
            = pramox::raiseThread(pramox::systemSoundScheduling(), pramox::ServiceSocketThread);
    }).join();
    std::printf("this machine: %s\n", expected.line.c_str());

    pid_t socketThread = 0;
    // The socket thread may not carry its name yet when the test gets here, so it is looked for
    // repeatedly.
    ASSERT_TRUE(
        TestWait::until([&] { return (socketThread = threadNamed("classd-socket")) != 0; }));
    const int policy = sched_getscheduler(socketThread);
    sched_param param{};
    ASSERT_EQ(sched_getparam(socketThread, &param), 0);
    switch (expected.kind) {
    case pramox::SoundPriority::RealTime:
        // The kernel may report the reset-on-fork flag mixed into the policy, so it is masked out
        // before comparing.
        EXPECT_EQ(policy & ~SCHED_RESET_ON_FORK, SCHED_RR);
        EXPECT_EQ(param.sched_priority, expected.value);
        break;
    case pramox::SoundPriority::Nice:
        EXPECT_EQ(policy, SCHED_OTHER);
        // On Linux the nice value belongs to the single thread, so a thread id is accepted where a
        // process id is asked for.
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(socketThread)), expected.value);
        break;
    case pramox::SoundPriority::Unchanged:
        EXPECT_EQ(policy, SCHED_OTHER);
        break;
    }
}
