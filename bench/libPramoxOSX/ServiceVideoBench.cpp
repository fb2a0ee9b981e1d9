#include "bench/libPramoxOSX/ServiceProcess.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

// A class on the class service program (orvandale-classd) with cameras: a teacher and students,
// each a peer of this process on its own line, some of the students' test-pattern cameras open
// (640 × 480, 15 a second, coded by their lines), everybody showing every camera. Measures, over
// the run, the service's processor time (a share of one core, from its /proc figures) and its
// memory before, with and after the cameras, and the pictures a second one student shows of each
// camera.
// The processor time of the peers (coding and decoding every camera) is this process's, not the
// service's.

namespace {

struct ProcessFigures
{
    double cpuSeconds = 0;
    double residentMiB = 0;
};

ProcessFigures figuresOf(pid_t pid)
{
    ProcessFigures figures;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    // utime and stime are the 14th and 15th fields; the name (2nd) holds no space here.
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14 || i == 15)
            figures.cpuSeconds += std::stod(field) / double(::sysconf(_SC_CLK_TCK));
    }
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0;
    statm >> pages >> pages;
    figures.residentMiB = double(pages) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    return figures;
}

struct Member
{
    std::unique_ptr<MediaRecorder> media = std::make_unique<MediaRecorder>();
    std::unique_ptr<pramox::Peer> peer;
};

void beatAll(std::vector<Member> &members, std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        for (Member &m : members)
            m.peer->HeartBeat();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void BM_ClassWithCameras(benchmark::State &state)
{
    const int students = static_cast<int>(state.range(0));
    const int cameras = static_cast<int>(state.range(1));
    const auto seconds = std::chrono::seconds(state.range(2));
    for (auto _ : state) {
        ServiceProcess service(students);
        if (static_cast<int>(service.codes().size()) != students + 1) {
            state.SkipWithError("the class service program did not start");
            return;
        }
        std::vector<Member> members(static_cast<std::size_t>(students + 1));
        for (std::size_t i = 0; i < members.size(); ++i) {
            members[i].peer = pramox::openPeer();
            members[i].media->attach(*members[i].peer);
            if (!members[i].peer->Init(service.codes()[i]) || !members[i].peer->Join()) {
                state.SkipWithError("a peer could not join");
                return;
            }
        }
        beatAll(members, std::chrono::seconds(2));
        const double residentBefore = figuresOf(service.pid()).residentMiB;
        std::vector<int64_t> cameraUsers;
        for (int c = 1; c <= cameras; ++c) {
            members[static_cast<std::size_t>(c)].peer->VideoOpenCamera();
            cameraUsers.push_back(members[static_cast<std::size_t>(c)].peer->myUserId());
        }
        for (Member &m : members) {
            for (int64_t user : cameraUsers)
                m.peer->VideoDisplayVideo(user);
        }
        beatAll(members, std::chrono::seconds(3)); // cameras start, viewers get key frames
        // The counting student: the last one, whose camera is closed.
        const MediaRecorder &counter = *members.back().media;
        int framesBefore = 0;
        for (int64_t user : cameraUsers)
            framesBefore += counter.frames(user);
        const ProcessFigures before = figuresOf(service.pid());
        const auto start = std::chrono::steady_clock::now();
        beatAll(members, seconds);
        const double elapsed
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const ProcessFigures after = figuresOf(service.pid());
        int framesAfter = 0;
        for (int64_t user : cameraUsers)
            framesAfter += counter.frames(user);
        state.counters["service_cpu_percent"]
            = 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
        state.counters["service_mib_before_video"] = residentBefore;
        state.counters["service_mib_with_video"] = after.residentMiB;
        state.counters["frames_per_s_per_camera"]
            = cameras > 0 ? double(framesAfter - framesBefore) / elapsed / cameras : 0.0;
        // The cameras close: what the service holds then.
        for (int c = 1; c <= cameras; ++c)
            members[static_cast<std::size_t>(c)].peer->VideoCloseCamera();
        beatAll(members, std::chrono::seconds(3));
        state.counters["service_mib_after_video"] = figuresOf(service.pid()).residentMiB;
        members.clear();
    }
}

} // namespace

// 20 students, 6 cameras, 20 s measured; and the same class without cameras.
BENCHMARK(BM_ClassWithCameras)
    ->Args({20, 6, 20})
    ->Args({20, 0, 20})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
