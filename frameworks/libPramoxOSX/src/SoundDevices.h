#pragma once

#include "frameworks/libPramoxOSX/src/SpeechSignal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace pramox {

// A microphone as the class's sound reads it: one 20 ms frame (sound::FrameSamples samples at
// 48 kHz mono) per read, which returns when the frame has been captured. Reads pace the
// capturing thread.
class SoundSource
{
public:
    virtual ~SoundSource() = default;
    // false when the device failed (the thread stops reading it).
    virtual bool read(int16_t *frame) = 0;
};

// A loudspeaker: takes one 20 ms frame per write, which returns when the device has room for the
// next. Writes pace the playing thread.
class SoundSink
{
public:
    virtual ~SoundSink() = default;
    virtual bool write(const int16_t *frame) = 0;
};

// What a synthetic speaker plays, handed to whoever reads it (a test, a recorder): the samples
// of each frame as it is played, on the playing thread.
using SoundReader = std::function<void(const int16_t *samples, std::size_t count)>;

// The synthetic microphone of a machine without sound: it speaks the user's own SpeechSignal in
// real time, one frame every 20 ms.
class SyntheticMicrophone : public SoundSource
{
public:
    explicit SyntheticMicrophone(int64_t userId);
    bool read(int16_t *frame) override;

private:
    SpeechSignal m_voice;
    std::chrono::steady_clock::time_point m_due;
};

// The synthetic loudspeaker: plays in real time, one frame every 20 ms, into the reader.
class SyntheticSpeaker : public SoundSink
{
public:
    explicit SyntheticSpeaker(SoundReader reader);
    bool write(const int16_t *frame) override;

private:
    SoundReader m_reader;
    std::chrono::steady_clock::time_point m_due;
};

} // namespace pramox
