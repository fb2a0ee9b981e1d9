#pragma once

#include "frameworks/libPramoxOSX/src/SoundDevices.h"

#include <memory>
#include <string>

struct pa_simple;

namespace pramox {

// The machine's microphone and loudspeaker through the sound server (PulseAudio, or PipeWire's
// server that answers the same), 48 kHz mono 16-bit in 20 ms frames, with the server's buffer
// kept to a few frames. A device name of "" is the server's default device. open answers null
// when no sound server or no such device is there.
class PulseMicrophone : public SoundSource
{
public:
    static std::unique_ptr<PulseMicrophone> open(const std::string &device);
    ~PulseMicrophone() override;
    bool read(int16_t *frame) override;

private:
    explicit PulseMicrophone(pa_simple *stream)
        : m_stream(stream)
    {}
    pa_simple *m_stream;
};

class PulseSpeaker : public SoundSink
{
public:
    static std::unique_ptr<PulseSpeaker> open(const std::string &device);
    ~PulseSpeaker() override;
    bool write(const int16_t *frame) override;

private:
    explicit PulseSpeaker(pa_simple *stream)
        : m_stream(stream)
    {}
    pa_simple *m_stream;
};

} // namespace pramox
