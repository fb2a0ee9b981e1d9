// A client process for the sound tests of the class service program: the teacher speaks (its
// synthetic microphone), a student listens (its synthetic speaker) and records what it hears, or
// a student echoes (the machine's sound server: what its speaker plays comes back through its
// microphone, as from a loudspeaker beside a microphone).
//   classd-sound-client CODE teacher PEER [ACT]  opens the microphone, prints the time it opened,
//                                                speaks until the peer leaves; with ACT
//                                                (mute-mic or close-mic) it does that 3 s after
//                                                opening and prints the time it did
//   classd-sound-client CODE teacher PEER FILE MS   also records into FILE what its speaker plays;
//                                                once the peer's microphone is open it opens its
//                                                own, speaks MS milliseconds and leaves
//   classd-sound-client CODE student PEER FILE [LOST|ACT]  opens the speaker, records into FILE
//                                                what it plays until it has heard 4 s of speech;
//                                                with LOST, that percentage of the sound packets
//                                                is lost on the line before its speaker's buffer;
//                                                with ACT (mute-speaker or speaker-volume-25) it
//                                                does that after 2 s and prints the time it did
//   classd-sound-client CODE echo PEER [off]     opens the machine's speaker and microphone (with
//                                                the echo canceller switched off when "off") until
//                                                the peer leaves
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

// Loses about that percentage of the packets, spread evenly over each speaker's sequence.
bool lostOnLine(uint32_t sequence, int percent)
{
    // A multiplicative hash spreads neighbouring numbers over the whole range.
    return (sequence * 2654435761u) % 100u < uint32_t(percent);
}

bool waitForLeave(EventRecorder &events, int64_t peer)
{
    return beatUntil([&] { return events.has("OnRoomUserLeave " + std::to_string(peer)); });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const std::string role = argv[2];
    const int64_t peer = std::stoll(argv[3]);
    const bool usage = (role == "teacher" && argc >= 4 && argc <= 6)
                       || (role == "student" && (argc == 5 || argc == 6))
                       || (role == "echo" && (argc == 4 || argc == 5));
    if (!usage)
        return 2;
    // The echoing student speaks and listens through the machine's sound server.
    pramox::useSyntheticDevices(role != "echo");

    IRoutine *room = RoutineInstance(0);
    EventRecorder &events = *new EventRecorder;
    events.attach(*room);
    MediaRecorder &media = *new MediaRecorder;
    media.attach(*room);
    if (!clientProgram::enterClass(*room, argv[1], events))
        return 3;
    if (!beatUntil([&] { return media.has("OnAudioJoinConfirm 1"); }))
        return timedOut("audio join");

    if (role == "echo") {
        if (argc == 5 && !pramox::useEchoCanceller(room, std::string(argv[4]) != "off"))
            return timedOut("echo canceller");
        if (!room->AudioOpenSpeaker() || !room->AudioOpenMic()
            || !beatUntil([&] { return media.has("OnAudioMicOpened"); }))
            return timedOut("speaker and microphone");
        if (!waitForLeave(events, peer))
            return timedOut("the peer leaves");
        return 0;
    }

    if (role == "teacher") {
        Recording *recording = nullptr;
        if (argc == 6) {
            std::FILE *file = std::fopen(argv[4], "wb");
            if (!file)
                return 2;
            recording = new Recording(file);
            pramox::readSpeaker(room, [recording](const int16_t *samples, std::size_t count) {
                recording->frame(samples, count);
            });
            if (!room->AudioOpenSpeaker())
                return timedOut("speaker");
            if (!beatUntil([&] {
                    const UserInfo *user = room->getUserFromId(peer);
                    return user && (user->m_status & UserStatus::MicrophoneOpen);
                }))
                return timedOut("the peer's microphone");
        } else if (!beatUntil([&] { return room->getUserFromId(peer) != nullptr; })) {
            return timedOut("the student joins");
        }
        // The microphone starts speaking in the heart beat that delivers OnAudioMicOpened, just
        // before this time.
        if (!room->AudioOpenMic() || !beatUntil([&] { return media.has("OnAudioMicOpened"); }))
            return timedOut("microphone");
        const int64_t opened = nowNs();
        std::printf("microphone opened at %lld\n", static_cast<long long>(opened));
        std::fflush(stdout);
        if (argc == 5) {
            const std::string act = argv[4];
            if (act != "mute-mic" && act != "close-mic")
                return 2;
            beatUntil([&] { return nowNs() - opened >= 3'000'000'000LL; });
            std::printf("acted at %lld\n", static_cast<long long>(nowNs()));
            std::fflush(stdout);
            if (!(act == "mute-mic" ? room->AudioMuteMic(true) : room->AudioCloseMic()))
                return timedOut(act.c_str());
        }
        if (!recording)
            return waitForLeave(events, peer) ? 0 : timedOut("the student leaves");
        const int64_t speakNs = std::stoll(argv[5]) * 1000000;
        while (nowNs() - opened < speakNs) {
            VxHeartBeat();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        room->AudioCloseMic();
        room->AudioCloseSpeaker();
        recording->close();
        room->Leave(false);
        beatUntil([&] { return !events.matching("OnRoomLeave").empty(); });
        return 0;
    }

    std::FILE *file = std::fopen(argv[4], "wb");
    if (!file)
        return 2;
    const std::string act = argc == 6 ? argv[5] : "";
    const bool acts = act == "mute-speaker" || act == "speaker-volume-25";
    if (argc == 6 && !acts) {
        const int percent = std::stoi(argv[5]);
        pramox::loseSoundOnLine(
            room, [percent](int64_t, uint32_t sequence) { return lostOnLine(sequence, percent); });
    }
    auto &recording = *new Recording(file);
    pramox::readSpeaker(room, [&recording](const int16_t *samples, std::size_t count) {
        recording.frame(samples, count);
    });
    if (!room->AudioOpenSpeaker())
        return timedOut("speaker");
    if (acts) {
        if (!beatUntil([&] { return recording.heardFrames() >= 100; }))
            return timedOut("2 s of speech");
        std::printf("acted at %lld\n", static_cast<long long>(nowNs()));
        std::fflush(stdout);
        if (act == "mute-speaker")
            room->AudioMuteSpeaker(true);
        else
            room->AudioSetSpeakerVolume(25);
    }
    // 4 s from the first loud frame, or until a speaker that fell silent (the teacher muted or
    // closed its microphone) rests: it plays nothing more.
    if (!beatUntil([&] {
            return recording.heardFrames() >= 200
                   || (recording.heardFrames() > 0 && pramox::speakerResting(room));
        }))
        return timedOut("4 s of speech");
    room->AudioCloseSpeaker();
    recording.close();
    room->Leave(false);
    beatUntil([&] { return !events.matching("OnRoomLeave").empty(); });
    return 0;
}
