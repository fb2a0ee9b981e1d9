#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/src/VideoFrame.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

// Frames through the library, against two memcpy of the same bytes (one copy inside the library
// and one in the receiver is the least a frame can cost). Each iteration takes one frame from
// where the program hands it over to where a receiver has copied it: a camera frame from the
// capture sink, through the service and the viewer's frame thread, to its video sink; a share
// frame from the sharer's picture, through the service and the viewer's heart beat, to its share
// sink. The counter ratio_to_memcpy is the frame's time over the two copies' time.

namespace {

double twoCopiesSeconds(const std::vector<uint8_t> &bytes)
{
    static std::vector<uint8_t> first;
    static std::vector<uint8_t> second;
    first.resize(bytes.size());
    second.resize(bytes.size());
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(first.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
    std::memcpy(second.data(), first.data(), bytes.size());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Person
{
    std::unique_ptr<pramox::RoutineClient> client;
    std::unique_ptr<MediaRecorder> media = std::make_unique<MediaRecorder>();

    Person(int64_t id, const char *name, const char *role, bool capture)
        : client(std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded()))
    {
        media->capture = capture;
        media->attach(*client);
        client->Init(pramox::makeLaunchCode(1001, id, name, role));
        client->Join();
        client->HeartBeat();
    }
    ~Person() { client.reset(); }
};

void BM_CameraFrame(benchmark::State &state)
{
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    pramox::resetService();
    {
        Person teacher(2001, "T", "teacher", true);
        Person student(3001, "S", "student", false);
        teacher.client->VideoOpenCamera();
        teacher.client->HeartBeat();
        student.client->HeartBeat();
        student.client->VideoDisplayVideo(2001);
        IVideoDataSink *sink = teacher.media->sink();
        VideoDisPlayParam param;
        param.m_width = width;
        param.m_height = height;
        param.m_format = pramox::FrameFormat::PlanarYuv420;
        param.m_bytesPerRow = width;
        std::vector<uint8_t> frame(static_cast<size_t>(pramox::i420Length(width, height)), 100);
        double through = 0;
        double reference = 0;
        int delivered = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            sink->OnVideoCaptureData(&param, frame.data(), static_cast<int32_t>(frame.size()));
            if (!student.media->waitForFrames(2001, delivered)) {
                state.SkipWithError("frame not delivered");
                break;
            }
            ++delivered;
            const double seconds
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            through += seconds;
            reference += twoCopiesSeconds(frame);
        }
        state.SetBytesProcessed(static_cast<int64_t>(delivered)
                                * static_cast<int64_t>(frame.size()));
        state.counters["ratio_to_memcpy"] = reference > 0 ? through / reference : 0;
    }
    pramox::resetService();
}
BENCHMARK(BM_CameraFrame)->Args({640, 480})->UseManualTime();

void BM_ShareFrame(benchmark::State &state)
{
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    pramox::resetService();
    {
        // The sharer on a line of its own, so that only the frames timed here are sent.
        auto queue = std::make_shared<pramox::EventQueue>();
        auto sharer = pramox::ClassService::embedded().openLink(queue);
        sharer->call(pramox::msg::Join{
            .classId = 1001, .userId = 2001, .role = 1, .clientType = 11, .name = "T"});
        sharer->call(pramox::msg::SetPresenter{.userId = 2001});
        Person viewer(3001, "S", "student", false);
        sharer->call(pramox::msg::AsBegin{});
        viewer.client->HeartBeat();

        std::vector<uint8_t> screen(static_cast<size_t>(width) * height * 3, 90);
        double through = 0;
        double reference = 0;
        int delivered = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            sharer->sendFrame(
                pramox::FrameKind::Share,
                pramox::pictureFromScreen(
                    screen.data(), static_cast<int64_t>(screen.size()), width, height));
            viewer.client->HeartBeat();
            const double seconds
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (viewer.media->frames(-1) != ++delivered) {
                state.SkipWithError("frame not delivered");
                break;
            }
            state.SetIterationTime(seconds);
            through += seconds;
            reference += twoCopiesSeconds(screen);
        }
        state.SetBytesProcessed(static_cast<int64_t>(delivered)
                                * static_cast<int64_t>(screen.size()));
        state.counters["ratio_to_memcpy"] = reference > 0 ? through / reference : 0;
    }
    pramox::resetService();
}
BENCHMARK(BM_ShareFrame)->Args({1280, 720})->Args({1920, 1080})->UseManualTime();

} // namespace

BENCHMARK_MAIN();
