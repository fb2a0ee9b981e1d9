#include "frameworks/libPramoxOSX/src/SoundDevices.h"

#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <thread>

namespace pramox {

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds FrameTime{sound::FrameMs};

// Waits for the next frame's time; a thread that fell far behind (a stall) starts afresh
// instead of catching up in a burst.
void pace(Clock::time_point &due)
{
    const Clock::time_point now = Clock::now();
    if (due.time_since_epoch().count() == 0 || now - due > 5 * FrameTime)
        due = now;
    std::this_thread::sleep_until(due);
    due += FrameTime;
}
} // namespace

SyntheticMicrophone::SyntheticMicrophone(int64_t userId)
    : m_voice(userId, sound::SampleRate)
{}

bool SyntheticMicrophone::read(int16_t *frame)
{
    // The frame is complete at the end of its 20 ms.
    pace(m_due);
    m_voice.next(frame, sound::FrameSamples);
    return true;
}

SyntheticSpeaker::SyntheticSpeaker(SoundReader reader)
    : m_reader(std::move(reader))
{}

bool SyntheticSpeaker::write(const int16_t *frame)
{
    pace(m_due);
    if (m_reader)
        m_reader(frame, sound::FrameSamples);
    return true;
}

} // namespace pramox
