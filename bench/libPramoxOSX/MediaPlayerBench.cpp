#include "frameworks/libPramoxOSX/src/MediaPlayer.h"
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// What the class service's player costs to play a 20 s 1280 × 720 film with sound at its own
// rate (open, decode, convert the pictures for the line, resample the sound), in processor time,
// against the ffmpeg program decoding the same file at its rate (-re) to nothing. The player's
// pictures and sound go nowhere: what the service does with them is priced elsewhere.
// cost_vs_ffmpeg is the player's processor time over ffmpeg's.

namespace {

double cpuMs(const rusage &u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000
           + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

double selfCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpuMs(u);
}

// ffmpeg decoding the file at its rate; its processor time, or a negative number on failure.
double ffmpegCpuMs(const std::string &file)
{
    const char *argv[] = {
        "ffmpeg", "-nostdin", "-v", "error", "-re", "-i", file.c_str(), "-f", "null", "-", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return -1;
    int status = 0;
    rusage u{};
    if (wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return cpuMs(u);
}

// The player over the whole file on the machine's clock; its processor time, or a negative
// number when it did not play to the end.
double playerCpuMs(const std::string &folder, int &pictures)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::atomic<bool> ended{false};
    std::atomic<bool> failed{false};
    std::atomic<int> shown{0};
    const auto clock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const double before = selfCpuMs();
    {
        pramox::MediaPlayer player(fd, "hd.mp4", 0, 0, clock, [&](const auto &report) {
            using Report = pramox::MediaPlayer::Report;
            if (report.kind == Report::Picture)
                ++shown;
            else if (report.kind == Report::Ended)
                ended = true;
            else if (report.kind == Report::Failed)
                failed = true;
        });
        while (!ended && !failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double spent = selfCpuMs() - before;
    ::close(fd);
    pictures = shown;
    return ended ? spent : -1;
}

void BM_MediaFileAtItsRate(benchmark::State &state)
{
    const std::string folder = mediaFiles::hdFolder();
    if (folder.empty()) {
        state.SkipWithError("ffmpeg made no file");
        return;
    }
    double player = 0;
    double ffmpeg = 0;
    int pictures = 0;
    for (auto _ : state) {
        player = playerCpuMs(folder, pictures);
        ffmpeg = ffmpegCpuMs(folder + "/hd.mp4");
        if (player < 0 || ffmpeg <= 0) {
            state.SkipWithError("the file did not play to its end");
            return;
        }
    }
    state.counters["player_cpu_ms"] = player;
    state.counters["ffmpeg_cpu_ms"] = ffmpeg;
    state.counters["pictures"] = pictures;
    state.counters["cost_vs_ffmpeg"] = player / ffmpeg;
}
BENCHMARK(BM_MediaFileAtItsRate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
