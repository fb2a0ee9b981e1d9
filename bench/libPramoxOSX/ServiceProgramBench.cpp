#include "bench/libPramoxOSX/Median.h"
#include "bench/libPramoxOSX/ServiceProcess.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/Socket.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Event delivery between processes, end to end: a teacher's client writes room data through the
// class service program (orvandale-classd) in a burst of requests, each answered before the next
// goes out, and every client of the class, each with its own socket, receives every event in its
// heart beats. The reference, timed in the same iteration with the same number of clients and
// the same frames, is a minimal socket service with the same threads: a reader thread per
// connection of the service answers each request and writes its event to every connection, one
// request at a time; each client has one reader thread that hands the answer to the waiting
// caller and puts events into a locked queue, which the client empties.
// throughput_vs_minimal is the reference time over the class service's time (medians of the
// samples): 1 means as fast as the minimal service.

namespace {

constexpr int Burst = 16;
constexpr int RoundsPerSample = 2;
const std::string Key = "class.config.auto.record";

// --- the class service program and its clients ---------------------------------------------------

// Takes room data and nothing else, so the measurement is the delivery, not the sink.
class CountingRecorder : public EventRecorder
{
public:
    void OnRoomData(const std::string &, int64_t value) override
    {
        ++m_count;
        m_sum += value;
    }
    // The line reports of a client beaten without pause are not kept.
    void OnNetworkReport(uint8_t) override {}
    void OnNetworkBandwidth(uint32_t, uint32_t) override {}
    int64_t m_count = 0;
    int64_t m_sum = 0;
};

struct ProgramClass
{
    explicit ProgramClass(int clients)
        : service(clients - 1)
    {
        if (static_cast<int>(service.codes().size()) != clients)
            return;
        for (int i = 0; i < clients; ++i) {
            auto peer = pramox::openPeer();
            auto sink = std::make_unique<CountingRecorder>();
            sink->attach(*peer);
            if (!peer->Init(service.codes()[static_cast<std::size_t>(i)]) || !peer->Join())
                return;
            peers.push_back(std::move(peer));
            sinks.push_back(std::move(sink));
        }
        // Everybody is in once the last one's join came back to everybody.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (auto &peer : peers) {
            while (peer->myUserId() == 0 && std::chrono::steady_clock::now() < deadline)
                peer->HeartBeat();
        }
        ready = std::all_of(
            peers.begin(), peers.end(), [](const auto &peer) { return peer->myUserId() != 0; });
    }

    // Beats every client until each has received every event written so far.
    void deliver(int64_t written)
    {
        for (std::size_t i = 0; i < peers.size(); ++i) {
            while (sinks[i]->m_count < written)
                peers[i]->HeartBeat();
        }
    }

    ServiceProcess service;
    std::vector<std::unique_ptr<CountingRecorder>> sinks; // outlive the clients they serve
    std::vector<std::unique_ptr<pramox::Peer>> peers;
    bool ready = false;
};

// --- the minimal socket service -------------------------------------------------------------------

std::string frameOf(const pramox::Message &message)
{
    std::string bytes;
    pramox::appendFrame(bytes, message);
    return bytes;
}

// Small frames go out at once, however many went before them.
void noDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Reads whole frames from a blocking socket; false when the line ends.
bool readFrames(int fd, pramox::FrameReader &reader, const std::function<void(std::string &)> &take)
{
    char buffer[64 * 1024];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    reader.add(buffer, static_cast<std::size_t>(got));
    std::string frame;
    while (reader.next(frame))
        take(frame);
    return true;
}

class MinimalService
{
public:
    explicit MinimalService(int clients)
    {
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listener = pramox::listenOn(m_address);
        m_connections.resize(static_cast<std::size_t>(clients));
    }

    ~MinimalService()
    {
        for (auto &connection : m_connections) {
            if (connection.valid())
                ::shutdown(connection.get(), SHUT_RDWR);
        }
        for (std::thread &reader : m_readers)
            reader.join();
    }

    const sockaddr_in &address() const { return m_address; }

    // Takes the next connection as the client with that index; its reader thread handles what
    // it sends.
    void accept(std::size_t index)
    {
        pollfd p{m_listener.get(), POLLIN, 0};
        ::poll(&p, 1, 30000);
        pramox::Fd socket(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        const int fd = socket.get();
        noDelay(fd);
        m_connections[index] = std::move(socket);
        m_readers.emplace_back([this, fd] {
            pramox::FrameReader reader;
            while (readFrames(fd, reader, [&](std::string &frame) { handle(fd, frame); })) {
            }
        });
    }

private:
    // Writes a request's event to every connection, the sender's with the answer behind it in
    // the same write, one request at a time.
    void handle(int from, const std::string &request)
    {
        static const std::string answer = frameOf(pramox::reply(true));
        int64_t value = 0;
        if (request.size() >= sizeof value)
            std::memcpy(&value, request.data() + request.size() - sizeof value, sizeof value);
        const std::string event = frameOf(
            pramox::msg::EvData{.key = Key, .value = value, .writer = 1, .writerRole = 1});
        const std::string eventAndAnswer = event + answer;
        std::lock_guard lock(m_mutex);
        for (const auto &connection : m_connections)
            pramox::sendAll(connection.get(), connection.get() == from ? eventAndAnswer : event);
    }

    sockaddr_in m_address{};
    pramox::Fd m_listener;
    std::vector<pramox::Fd> m_connections;
    std::vector<std::thread> m_readers;
    std::mutex m_mutex;
};

class MinimalClient
{
public:
    explicit MinimalClient(const sockaddr_in &address)
        : m_socket(pramox::connectTo(address))
    {
        noDelay(m_socket.get());
        m_reader = std::thread([this] {
            pramox::FrameReader reader;
            while (readFrames(m_socket.get(), reader, [&](std::string &frame) {
                // The type follows the wire version: answers go to the caller, events queue up.
                uint16_t type = 0;
                if (frame.size() >= 3)
                    std::memcpy(&type, frame.data() + 1, sizeof type);
                std::lock_guard lock(m_mutex);
                if (pramox::isAnswer(type)) {
                    m_answered = true;
                    m_changed.notify_one();
                } else {
                    m_events.push_back(std::move(frame));
                    m_hasEvents.store(true, std::memory_order_release);
                }
            })) {
            }
        });
    }

    ~MinimalClient()
    {
        ::shutdown(m_socket.get(), SHUT_RDWR);
        m_reader.join();
    }

    void call(const std::string &request)
    {
        std::unique_lock lock(m_mutex);
        m_answered = false;
        pramox::sendAll(m_socket.get(), request);
        m_changed.wait(lock, [this] { return m_answered; });
    }

    // Empties the queue: how many events it held. Asking an empty queue takes no lock.
    int64_t take()
    {
        if (!m_hasEvents.load(std::memory_order_acquire))
            return 0;
        std::lock_guard lock(m_mutex);
        const auto count = static_cast<int64_t>(m_events.size());
        m_events.clear();
        m_hasEvents.store(false, std::memory_order_release);
        return count;
    }

private:
    pramox::Fd m_socket;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_answered = false;
    std::deque<std::string> m_events;
    std::atomic<bool> m_hasEvents{false};
    std::thread m_reader;
};

struct MinimalClass
{
    explicit MinimalClass(int clients)
        : service(clients)
    {
        for (int i = 0; i < clients; ++i) {
            this->clients.push_back(std::make_unique<MinimalClient>(service.address()));
            service.accept(static_cast<std::size_t>(i));
        }
        received.assign(static_cast<std::size_t>(clients), 0);
    }

    void deliver(int64_t written)
    {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            while (received[i] < written)
                received[i] += clients[i]->take();
        }
    }

    MinimalService service;
    std::vector<std::unique_ptr<MinimalClient>> clients;
    std::vector<int64_t> received;
};

void BM_EventDeliveryThroughTheServiceProgram(benchmark::State &state)
{
    const int clients = static_cast<int>(state.range(0));
    ProgramClass program(clients);
    if (!program.ready) {
        state.SkipWithError("the class service program did not let every client in");
        return;
    }
    MinimalClass minimal(clients);
    std::vector<double> delivery;
    std::vector<double> reference;
    int64_t written = 0;
    int64_t referenceWritten = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < RoundsPerSample; ++round) {
            for (int i = 0; i < Burst; ++i)
                program.peers[0]->RoomSetData(Key, ++written);
            program.deliver(written);
        }
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        delivery.push_back(seconds);

        start = std::chrono::steady_clock::now();
        for (int round = 0; round < RoundsPerSample; ++round) {
            for (int i = 0; i < Burst; ++i)
                minimal.clients[0]->call(
                    frameOf(pramox::msg::SetData{.key = Key, .value = ++referenceWritten}));
            minimal.deliver(referenceWritten);
        }
        reference.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(int64_t(clients) * written);
    const double deliveryMedian = benchsupport::median(delivery);
    state.counters["throughput_vs_minimal"]
        = deliveryMedian > 0 ? benchsupport::median(reference) / deliveryMedian : 0;
}
BENCHMARK(BM_EventDeliveryThroughTheServiceProgram)
    ->Arg(1)
    ->Arg(9)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
