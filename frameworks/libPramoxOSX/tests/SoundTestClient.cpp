// A client process for the sound test of the class service program: the teacher speaks (its
// synthetic microphone), the student listens (its synthetic speaker) and records what it hears.
//   classd-sound-client CODE teacher PEER        opens the microphone, prints the time it opened,
//                                                speaks until the student leaves
//   classd-sound-client CODE student PEER FILE   opens the speaker, records into FILE what it
//                                                plays until it has heard 4 s of speech
// PEER is the other process's user id. FILE holds, for each 20 ms frame played, the steady clock
// (ns, 8 bytes) when it played and its 960 samples. Exits 0; 1 on a time-out (stderr says at
// which step), 2 on a usage error, 3 when the class cannot be entered.
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"
#include "frameworks/libPramoxOSX/tests/ClientProgramSteps.h"
#include "testsupport/TestWait.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

using clientProgram::beatUntil;
using clientProgram::timedOut;

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Records the frames the speaker plays; counts the frames played since the first loud one.
class Recording
{
public:
    explicit Recording(std::FILE *file)
        : m_file(file)
    {}
    void frame(const int16_t *samples, std::size_t count)
    {
        const int64_t at = nowNs();
        double power = 0;
        for (std::size_t i = 0; i < count; ++i)
            power += double(samples[i]) * samples[i];
        std::lock_guard lock(m_mutex);
        std::fwrite(&at, sizeof at, 1, m_file);
        std::fwrite(samples, sizeof(int16_t), count, m_file);
        if (m_heard > 0 || std::sqrt(power / double(count)) > 500)
            ++m_heard;
    }
    int heardFrames() const
    {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }
    void close()
    {
        std::lock_guard lock(m_mutex);
        std::fclose(m_file);
        m_file = nullptr;
    }

private:
    mutable std::mutex m_mutex;
    std::FILE *m_file;
    int m_heard = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const std::string role = argv[2];
    const int64_t peer = std::stoll(argv[3]);
    if (role != "teacher" && (role != "student" || argc != 5))
        return 2;
    pramox::useSyntheticDevices(true);

    IRoutine *room = RoutineInstance(0);
    EventRecorder &events = *new EventRecorder;
    events.attach(*room);
    MediaRecorder &media = *new MediaRecorder;
    media.attach(*room);
    if (!clientProgram::enterClass(*room, argv[1], events))
        return 3;
    if (!beatUntil([&] { return media.has("OnAudioJoinConfirm 1"); }))
        return timedOut("audio join");

    if (role == "teacher") {
        if (!beatUntil([&] { return room->getUserFromId(peer) != nullptr; }))
            return timedOut("the student joins");
        // The microphone starts speaking in the heart beat that delivers OnAudioMicOpened, just
        // before this time.
        if (!room->AudioOpenMic() || !beatUntil([&] { return media.has("OnAudioMicOpened"); }))
            return timedOut("microphone");
        const int64_t opened = nowNs();
        std::printf("microphone opened at %lld\n", static_cast<long long>(opened));
        std::fflush(stdout);
        if (!beatUntil([&] { return events.has("OnRoomUserLeave " + std::to_string(peer)); }))
            return timedOut("the student leaves");
        return 0;
    }

    std::FILE *file = std::fopen(argv[4], "wb");
    if (!file)
        return 2;
    auto &recording = *new Recording(file);
    pramox::readSpeaker(room, [&recording](const int16_t *samples, std::size_t count) {
        recording.frame(samples, count);
    });
    if (!room->AudioOpenSpeaker())
        return timedOut("speaker");
    if (!beatUntil([&] { return recording.heardFrames() >= 200; }))
        return timedOut("4 s of speech");
    room->AudioCloseSpeaker();
    recording.close();
    room->Leave(false);
    beatUntil([&] { return !events.matching("OnRoomLeave").empty(); });
    return 0;
}
