#include "frameworks/libPramoxOSX/src/SoundDevices.h"

#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <thread>

namespace pramox {

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds FrameTime{sound::FrameMs};

// Waits for the next frame's time. A thread that fell behind by up to catchUp takes the
// frames it missed at once; one further behind (a long stall) starts afresh.
void pace(Clock::time_point &due, Clock::duration catchUp)
{
    const Clock::time_point now = Clock::now();
    if (due.time_since_epoch().count() == 0 || now - due > catchUp)
        due = now;
    std::this_thread::sleep_until(due);
    due += FrameTime;
}

// A microphone's sound server keeps what was captured while its reader was held up (a busy
// machine), so the sound goes on in time; the synthetic one does the same for up to a second.
constexpr Clock::duration MicrophoneBacklog = std::chrono::seconds(1);
// A speaker plays nothing while its writer is held up: a late writer catches up on a few frames
// at most, as a device's buffer would take them.
constexpr Clock::duration SpeakerBacklog = 5 * FrameTime;
} // namespace

SyntheticMicrophone::SyntheticMicrophone(int64_t userId)
    : m_voice(userId, sound::SampleRate)
{}

bool SyntheticMicrophone::read(int16_t *frame)
{
    // The frame is complete at the end of its 20 ms.
    pace(m_due, MicrophoneBacklog);
    m_voice.next(frame, sound::FrameSamples);
    return true;
}

SyntheticSpeaker::SyntheticSpeaker(SoundReader reader)
    : m_reader(std::move(reader))
{}

bool SyntheticSpeaker::write(const int16_t *frame)
{
    pace(m_due, SpeakerBacklog);
    if (m_reader)
        m_reader(frame, sound::FrameSamples);
    return true;
}

} // namespace pramox
