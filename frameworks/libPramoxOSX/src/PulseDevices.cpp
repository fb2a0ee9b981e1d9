/*
 * Records and plays sound through blocking PulseAudio streams, one frame per call. Both open
 * functions go through openStream, which fixes format and buffering and logs a failure. An object
 * is made only around a working stream, which it owns and frees, so its methods use m_stream
 * without a null check.
 */
#include "frameworks/libPramoxOSX/src/PulseDevices.h"

#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace pramox {

namespace {
// At 48 kHz, 20 ms are 960 samples or 1920 bytes; the three frames queued for playback are then 60
// ms.
constexpr uint32_t FrameBytes = sound::FrameSamples * sizeof(int16_t);

pa_simple *openStream(pa_stream_direction_t direction, const std::string &device)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(sound::SampleRate), 1};
    pa_buffer_attr attr;
    // The value -1 leaves the choice to the server.
    attr.maxlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    // Playback keeps about three frames queued at the server; capture hands over each frame.
    attr.tlength = 3 * FrameBytes;
    attr.minreq = FrameBytes;
    attr.fragsize = FrameBytes;
    int error = 0;
    pa_simple *stream
        = pa_simple_new(nullptr,
                        "Orvandale",
                        direction,
                        device.empty() ? nullptr : device.c_str(),
                        direction == PA_STREAM_RECORD ? "class microphone" : "class sound",
                        &spec,
                        nullptr,
                        &attr,
                        &error);
    if (!stream)
        logLine(std::string("the sound server gives no ")
                + (direction == PA_STREAM_RECORD ? "microphone" : "speaker") + ": "
                + pa_strerror(error));
    return stream;
}
} // namespace

std::unique_ptr<PulseMicrophone> PulseMicrophone::open(const std::string &device)
{
    pa_simple *stream = openStream(PA_STREAM_RECORD, device);
    // make_unique cannot reach the private constructor, hence the plain new.
    return stream ? std::unique_ptr<PulseMicrophone>(new PulseMicrophone(stream)) : nullptr;
}

PulseMicrophone::~PulseMicrophone()
{
    pa_simple_free(m_stream);
}

// Waits until the whole frame is filled; the buffer must hold FrameSamples samples.
bool PulseMicrophone::read(int16_t *frame)
{
    int error = 0;
    return pa_simple_read(m_stream, frame, FrameBytes, &error) == 0;
}

std::unique_ptr<PulseSpeaker> PulseSpeaker::open(const std::string &device)
{
    pa_simple *stream = openStream(PA_STREAM_PLAYBACK, device);
    return stream ? std::unique_ptr<PulseSpeaker>(new PulseSpeaker(stream)) : nullptr;
}

PulseSpeaker::~PulseSpeaker()
{
    // Sound still queued is dropped, not played out.
    pa_simple_free(m_stream);
}

// Returns once the frame is queued, which is before it is heard.
bool PulseSpeaker::write(const int16_t *frame)
{
    int error = 0;
    return pa_simple_write(m_stream, frame, FrameBytes, &error) == 0;
}

} // namespace pramox
