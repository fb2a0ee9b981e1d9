#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/tests/HeldTime.h"
#include "frameworks/libPramoxOSX/tests/RawSocket.h"
#include "testsupport/TestWait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

// The client's side of the line to a class service: a request never holds its caller past the
// call's deadline, whatever the service does, and a line that went away comes back for the next
// request.

namespace {

constexpr std::chrono::milliseconds ShortCall{300};

// Answers the next request that arrives on a connection of the service with a plain yes.
bool answerNextRequest(rawsocket::ListeningService &service)
{
    const pramox::Fd connection = service.accept();
    pramox::Message request;
    if (!connection.valid() || !rawsocket::readFrame(connection.get(), request))
        return false;
    std::string bytes;
    pramox::appendFrame(bytes, pramox::reply(true));
    return pramox::sendAll(connection.get(), bytes);
}

// Reads `count` requests from one connection with one frame reader: requests that arrive together
// in one read are all kept.
std::vector<pramox::Message> readRequests(int fd, std::size_t count)
{
    pramox::FrameReader reader;
    std::vector<pramox::Message> requests;
    std::string frame;
    char buffer[4096];
    while (requests.size() < count) {
        if (reader.next(frame)) {
            pramox::Message message;
            if (!pramox::decodeMessage(frame, message))
                break;
            requests.push_back(std::move(message));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, TestWait::deadlineMs()) <= 0)
            break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        reader.add(buffer, static_cast<std::size_t>(got));
    }
    return requests;
}

} // namespace

TEST(SocketLinkTest, HalfARequestGivesUpAtItsDeadlineThenUsesAFreshLine)
{
    const pramox::Message bigRequest = pramox::msg::SetDataKey{
        .key = "k", .value = std::string(pramox::limits::MessageBytes - 1024, 'x')};
    rawsocket::ListeningService service;
    ASSERT_TRUE(service.valid());
    auto link = pramox::SocketLink::open(service.address(), std::make_shared<pramox::EventQueue>());
    ASSERT_TRUE(link);
    link->setCallTimeout(ShortCall);
    pramox::Fd stalled = service.accept();
    ASSERT_TRUE(stalled.valid());

    // The request is larger than what the sockets hold between the two ends.
    auto answer = std::async(std::launch::async, [&] { return link->call(bigRequest); });
    const bool returned = answer.wait_for(std::chrono::milliseconds(TestWait::deadlineMs()))
                          == std::future_status::ready;
    if (!returned)
        stalled.reset(); // lets the blocked caller go before the test ends
    ASSERT_TRUE(returned) << "the call still waits for the service";
    EXPECT_FALSE(pramox::replyOk(answer.get()));

    // The line starts afresh: the next request goes out on a new connection.
    auto next = std::async(std::launch::async, [&] { return link->call(pramox::msg::IdcGet{}); });
    EXPECT_TRUE(answerNextRequest(service));
    EXPECT_TRUE(pramox::replyOk(next.get()));
}

// A service that stops (stopped by a signal, hung) holds no call of the client's main thread past
// the call's short wait, whether it still takes bytes or takes none behind a picture begun: the
// calls after the first are refused at once, the line's heart beat takes the service for gone
// within seconds, and the line comes back by itself for the client to join again.
TEST(SocketLinkTest, AStalledServiceHoldsNoCallPastItsWaitAndTheLineNoticesItsSilence)
{
    constexpr double MainThreadLimitMs = 500;
    // Many megabytes that the line sends as they are (marked as coded already): coding a picture
    // this size takes seconds on a slow build, and the service under test must meet bytes.
    auto bigPicture = pramox::Picture::make(3600, 2160);
    bigPicture->coding = pramox::PictureCoding::Vp8;
    const struct
    {
        const char *what;
        bool pictureFirst;
    } cases[] = {
        {"a service that reads requests and answers none", false},
        {"a service that takes no bytes behind a picture that has begun to go out", true},
    };
    for (const auto &c : cases) {
        rawsocket::ListeningService service;
        ASSERT_TRUE(service.valid());
        auto queue = std::make_shared<pramox::EventQueue>();
        auto link = pramox::SocketLink::open(service.address(), queue);
        ASSERT_TRUE(link) << c.what;
        pramox::Fd stalled = service.accept();
        ASSERT_TRUE(stalled.valid()) << c.what;
        link->stayConnected(true);
        if (c.pictureFirst) {
            ASSERT_TRUE(link->sendFrame(pramox::FrameKind::Share, bigPicture));
            ASSERT_TRUE(TestWait::until([&] { return rawsocket::waitingBytes(stalled.get()) > 0; }))
                << c.what;
        }
        std::atomic<bool> reading{!c.pictureFirst};
        std::thread drain([&] {
            // Reads and drops what comes, answering nothing.
            char buffer[4096];
            while (reading) {
                pollfd p{stalled.get(), POLLIN, 0};
                if (::poll(&p, 1, 50) > 0 && ::recv(stalled.get(), buffer, sizeof buffer, 0) <= 0)
                    break;
            }
        });

        // Calls as a window's main thread would, until the line is taken for gone.
        // The longest a call held the thread, its waits for a processor on a busy machine aside.
        double longestMs = 0;
        int calls = 0;
        bool answered = false;
        bool lost = false;
        std::vector<pramox::Message> events;
        const auto until
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        while (!lost && std::chrono::steady_clock::now() < until) {
            longestMs = std::max(longestMs, heldMs([&] {
                                     answered = pramox::replyOk(link->call(pramox::msg::IdcGet{}))
                                                || answered;
                                 }));
            ++calls;
            queue->takeAll(events);
            lost = std::any_of(events.begin(), events.end(), [](const pramox::Message &event) {
                return event.type() == pramox::msg::EvLineLost::Type;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a window's pace
        }
        reading = false;
        drain.join();
        EXPECT_TRUE(lost) << c.what << ": the line did not notice the silent service";
        EXPECT_FALSE(answered) << c.what;
        EXPECT_LT(longestMs, MainThreadLimitMs) << c.what << ": the longest of " << calls
                                                << " calls held the thread " << longestMs << " ms";

        // The line comes back by itself on a service that answers again.
        stalled.reset();
        pramox::Fd fresh = service.accept();
        EXPECT_TRUE(fresh.valid()) << c.what;
        EXPECT_TRUE(TestWait::until([&] {
            queue->takeAll(events);
            return std::any_of(events.begin(), events.end(), [](const pramox::Message &event) {
                return event.type() == pramox::msg::EvLineBack::Type;
            });
        })) << c.what;
    }
}

// A service that answers after the call gave up: its late answer is not taken for the next
// call's, calls are refused at once while it says nothing, and once heard from it is called again.
// The log names the request that waited in vain.
TEST(SocketLinkTest, ALateAnswerIsDroppedAndCallsResumeOnceTheServiceIsHeardFrom)
{
    std::vector<std::string> log;
    std::mutex logMutex;
    pramox::setLogSinkForTests([&](const std::string &line) {
        std::lock_guard lock(logMutex);
        log.push_back(line);
    });
    rawsocket::ListeningService service;
    ASSERT_TRUE(service.valid());
    auto link = pramox::SocketLink::open(service.address(), std::make_shared<pramox::EventQueue>());
    ASSERT_TRUE(link);
    link->setCallTimeout(ShortCall);
    pramox::Fd connection = service.accept();
    ASSERT_TRUE(connection.valid());

    // The request went out whole: the service may still do it, which the caller learns.
    EXPECT_EQ(link->call(pramox::msg::IdcGet{}).type(), pramox::msg::Unanswered::Type);
    const auto start = std::chrono::steady_clock::now();
    const pramox::Message refused = link->call(pramox::msg::IdcGet{});
    EXPECT_EQ(refused.type(), pramox::msg::NotSent::Type) << "nothing of it went out";
    EXPECT_FALSE(pramox::replyOk(refused));
    EXPECT_LT(std::chrono::steady_clock::now() - start, ShortCall)
        << "a second call waited on a service that left the first unanswered";
    {
        const std::string named
            = "did not answer (request " + std::to_string(pramox::msg::IdcGet::Type) + ")";
        std::lock_guard lock(logMutex);
        EXPECT_EQ(std::count_if(log.begin(),
                                log.end(),
                                [&](const std::string &line) {
                                    return line.find(named) != std::string::npos;
                                }),
                  1)
            << "the log does not name the one call that waited";
    }
    pramox::setLogSinkForTests(nullptr);
    ASSERT_EQ(readRequests(connection.get(), 1).size(), 1u) << "only the first call went out";

    // The service wakes up and answers the first call, refusing it.
    std::string late;
    pramox::appendFrame(late, pramox::reply(false));
    ASSERT_TRUE(pramox::sendAll(connection.get(), late));
    std::future<pramox::Message> next;
    ASSERT_TRUE(TestWait::until([&] {
        // Calls stay refused at once until the late answer has come.
        link->setCallTimeout(std::chrono::minutes(10));
        next = std::async(std::launch::async, [&] { return link->call(pramox::msg::IdcGet{}); });
        if (next.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) {
            EXPECT_FALSE(pramox::replyOk(next.get()));
            return false;
        }
        return true;
    }));
    ASSERT_EQ(readRequests(connection.get(), 1).size(), 1u);
    std::string yes;
    pramox::appendFrame(yes, pramox::reply(true));
    ASSERT_TRUE(pramox::sendAll(connection.get(), yes));
    EXPECT_TRUE(pramox::replyOk(next.get())) << "the call took the late answer for its own";
}

TEST(SocketLinkTest, LineTheServiceClosedBeforeAnyJoinComesBackForTheNextRequestOnly)
{
    rawsocket::ListeningService service;
    ASSERT_TRUE(service.valid());
    auto queue = std::make_shared<pramox::EventQueue>();
    auto link = pramox::SocketLink::open(service.address(), queue);
    ASSERT_TRUE(link);
    service.accept().reset(); // the service sends an idle connection away

    std::vector<pramox::Message> events;
    ASSERT_TRUE(TestWait::until([&] {
        queue->takeAll(events);
        return !events.empty();
    }));
    EXPECT_EQ(events.front().type(), pramox::msg::EvLineLost::Type);
    // Nobody waits for the line: it does not knock again by itself.
    EXPECT_FALSE(service.accept(int(pramox::SocketLink::RetryInterval.count()) * 4).valid());

    auto answer = std::async(std::launch::async, [&] { return link->call(pramox::msg::IdcGet{}); });
    EXPECT_TRUE(answerNextRequest(service));
    EXPECT_TRUE(pramox::replyOk(answer.get()));
    // No line-back event: the client is in no class to join again.
    events.clear();
    queue->takeAll(events);
    for (const pramox::Message &event : events)
        EXPECT_NE(event.type(), pramox::msg::EvLineBack::Type);
}

TEST(SocketLinkTest, PostedRequestGoesOnAtOnceAndItsLateAnswerIsNotTakenForTheNextCall)
{
    rawsocket::ListeningService service;
    ASSERT_TRUE(service.valid());
    auto link = pramox::SocketLink::open(service.address(), std::make_shared<pramox::EventQueue>());
    ASSERT_TRUE(link);
    // A caller that waited for the answer would wait past the end of the test.
    link->setCallTimeout(std::chrono::minutes(10));
    pramox::Fd connection = service.accept();
    ASSERT_TRUE(connection.valid());

    auto posted = std::async(std::launch::async, [&] { link->post(pramox::msg::IdcGet{}); });
    const bool wentOn = posted.wait_for(std::chrono::milliseconds(TestWait::deadlineMs()))
                        == std::future_status::ready;
    if (!wentOn)
        connection.reset(); // lets the blocked caller go before the test ends
    ASSERT_TRUE(wentOn) << "the post waits for an answer the service does not give";

    // The service wakes up and answers both in order: the posted request refused, the call yes.
    auto answer = std::async(std::launch::async, [&] { return link->call(pramox::msg::IdcGet{}); });
    const bool bothRead = readRequests(connection.get(), 2).size() == 2;
    if (!bothRead)
        connection.reset(); // lets the waiting call go before the test ends
    ASSERT_TRUE(bothRead) << "the service did not receive the posted request and the call";
    std::string bytes;
    pramox::appendFrame(bytes, pramox::reply(false));
    pramox::appendFrame(bytes, pramox::reply(true));
    ASSERT_TRUE(pramox::sendAll(connection.get(), bytes));
    EXPECT_TRUE(pramox::replyOk(answer.get())) << "the call took the posted request's answer";
}

// In a class the line watches the service itself: a quiet service is asked something small and
// answers, and the line stays; a service that stops answering (stopped, hung) is taken for gone
// with a log line, as a dropped line is, so that the client shows it is reconnecting.
TEST(SocketLinkTest, InAClassTheLinePingsAQuietServiceAndGivesUpOnASilentOne)
{
    std::vector<std::string> log;
    std::mutex logMutex;
    pramox::setLogSinkForTests([&](const std::string &line) {
        std::lock_guard lock(logMutex);
        log.push_back(line);
    });
    rawsocket::ListeningService service;
    ASSERT_TRUE(service.valid());
    auto queue = std::make_shared<pramox::EventQueue>();
    auto link = pramox::SocketLink::open(service.address(), queue);
    ASSERT_TRUE(link);
    const pramox::Fd connection = service.accept();
    ASSERT_TRUE(connection.valid());
    link->stayConnected(true);

    pramox::Message ping;
    ASSERT_TRUE(rawsocket::readFrame(connection.get(), ping));
    EXPECT_EQ(ping.type(), pramox::msg::IdcGet::Type);
    std::string answer;
    pramox::appendFrame(answer, pramox::reply(true));
    ASSERT_TRUE(pramox::sendAll(connection.get(), answer));
    // Answered, the line stays and asks again later; that one is never answered.
    ASSERT_TRUE(rawsocket::readFrame(connection.get(), ping));
    std::vector<pramox::Message> events;
    queue->takeAll(events);
    for (const pramox::Message &event : events)
        EXPECT_NE(event.type(), pramox::msg::EvLineLost::Type) << "lost while the service answered";

    ASSERT_TRUE(TestWait::until([&] {
        queue->takeAll(events);
        return std::any_of(events.begin(), events.end(), [](const pramox::Message &event) {
            return event.type() == pramox::msg::EvLineLost::Type;
        });
    }));
    {
        std::lock_guard lock(logMutex);
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string &line) {
            return line.find("has been silent") != std::string::npos;
        }));
    }
    link.reset();
    pramox::setLogSinkForTests(nullptr);
}

// While the client's pictures keep the socket full (a screen share), the line's heart beat still
// reaches the service: the ping goes out ahead of the next picture, the service answers, and the
// line is not taken for gone however long the pictures stream.
TEST(SocketLinkTest, InAClassThePingGoesAheadOfStreamingPictures)
{
    rawsocket::ListeningService service;
    ASSERT_TRUE(service.valid());
    auto queue = std::make_shared<pramox::EventQueue>();
    auto link = pramox::SocketLink::open(service.address(), queue);
    ASSERT_TRUE(link);
    const pramox::Fd connection = service.accept();
    ASSERT_TRUE(connection.valid());
    link->stayConnected(true);

    std::atomic<bool> streaming{true};
    std::atomic<int> pings{0};
    std::thread serviceSide([&] {
        // Reads everything, answering each request with a yes.
        pramox::FrameReader reader;
        char buffer[64 * 1024];
        std::string frame;
        bool picture = false;
        while (streaming) {
            pollfd p{connection.get(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t got = ::recv(connection.get(), buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            reader.add(buffer, static_cast<std::size_t>(got));
            while (reader.next(frame, picture)) {
                if (picture)
                    continue;
                ++pings;
                std::string answer;
                pramox::appendFrame(answer, pramox::reply(true));
                pramox::sendAll(connection.get(), answer);
            }
        }
    });
    // A screen that changes with every picture: a still one would be sent once a second.
    std::vector<pramox::PicturePtr> pictures;
    for (const uint8_t fill : {40, 200}) {
        auto picture = pramox::Picture::make(1280, 720);
        std::memset(picture->bytes.data(), fill, picture->bytes.size());
        pictures.push_back(std::move(picture));
    }
    const auto until = std::chrono::steady_clock::now() + pramox::SocketLink::SilenceLimit
                       + pramox::SocketLink::PingAfter * 3;
    std::vector<pramox::Message> events;
    bool lost = false;
    for (std::size_t sent = 0; !lost && std::chrono::steady_clock::now() < until; ++sent) {
        link->sendFrame(pramox::FrameKind::Share, pictures[sent % pictures.size()]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queue->takeAll(events);
        lost = std::any_of(events.begin(), events.end(), [](const pramox::Message &event) {
            return event.type() == pramox::msg::EvLineLost::Type;
        });
    }
    streaming = false;
    serviceSide.join();
    EXPECT_FALSE(lost) << "the line took a service that answers for gone";
    EXPECT_GE(pings, 2);
}

// An upload's thread waits long for its answers; a window's call meanwhile goes out behind it,
// waits only its own short time, and each takes its own answer, which the service gives in turn.
TEST(SocketLinkTest, ACallOfAnotherThreadWaitsBesideALongOneAndEachTakesItsOwnAnswer)
{
    rawsocket::ListeningService service;
    ASSERT_TRUE(service.valid());
    auto link = pramox::SocketLink::open(service.address(), std::make_shared<pramox::EventQueue>());
    ASSERT_TRUE(link);
    pramox::Fd connection = service.accept();
    ASSERT_TRUE(connection.valid());

    auto patient = std::async(std::launch::async, [&] {
        return link->callWaiting(pramox::msg::IdcGet{},
                                 std::chrono::milliseconds(TestWait::deadlineMs()));
    });
    ASSERT_EQ(readRequests(connection.get(), 1).size(), 1u);
    // The service is slow: the window's call runs out of time, then is answered at once.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(link->call(pramox::msg::IdcList{}).type(), pramox::msg::Unanswered::Type);
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              pramox::SocketLink::CallWait + std::chrono::milliseconds(TestWait::deadlineMs() / 4));
    ASSERT_EQ(readRequests(connection.get(), 1).size(), 1u);
    std::string answers;
    pramox::appendFrame(answers, pramox::reply(true, 1));
    pramox::appendFrame(answers, pramox::reply(true, 2));
    ASSERT_TRUE(pramox::sendAll(connection.get(), answers));
    const pramox::Message first = patient.get();
    ASSERT_TRUE(pramox::replyOk(first));
    EXPECT_EQ(first.as<pramox::msg::Reply>().result, 1) << "the long call's own answer";

    // The late answer of the call that gave up went nowhere: the next call takes its own.
    auto next = std::async(std::launch::async, [&] { return link->call(pramox::msg::IdcGet{}); });
    ASSERT_EQ(readRequests(connection.get(), 1).size(), 1u);
    std::string third;
    pramox::appendFrame(third, pramox::reply(true, 3));
    ASSERT_TRUE(pramox::sendAll(connection.get(), third));
    const pramox::Message answer = next.get();
    ASSERT_TRUE(pramox::replyOk(answer));
    EXPECT_EQ(answer.as<pramox::msg::Reply>().result, 3);
}
