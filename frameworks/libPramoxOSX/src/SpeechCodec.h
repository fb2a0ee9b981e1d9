#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct OpusEncoder;
struct OpusDecoder;

namespace pramox {

// The class's sound on the line: 48 kHz mono speech in frames of 20 ms.
namespace sound {
constexpr int32_t SampleRate = 48000;
constexpr int32_t FrameMs = 20;
constexpr int32_t FrameSamples = SampleRate * FrameMs / 1000;
// The speech rate the encoder aims at (bits per second).
constexpr int32_t SpeechBitrate = 28000;
// The largest encoded frame the line carries: far above what the speech rate makes (about 70
// bytes), far below what would let one speaker fill the line.
constexpr std::size_t MaxPayloadBytes = 400;
} // namespace sound

// Encodes 20 ms frames of speech with Opus at the speech rate, tuned for voice, with loss
// resilience on. Not thread-safe: one encoder per sending microphone.
class SpeechEncoder
{
public:
    SpeechEncoder();
    ~SpeechEncoder();
    SpeechEncoder(const SpeechEncoder &) = delete;
    SpeechEncoder &operator=(const SpeechEncoder &) = delete;

    bool valid() const { return m_encoder != nullptr; }
    // One frame of sound::FrameSamples samples into its payload; empty on failure.
    std::string encode(const int16_t *frame);
    // How many samples the encoder looks ahead: the delay it adds beyond the frame.
    int32_t lookaheadSamples() const;

private:
    OpusEncoder *m_encoder = nullptr;
};

// Decodes the payloads of one speaker, and makes up a frame for one that never came (Opus loss
// concealment), so that a lost packet does not leave a gap of silence.
class SpeechDecoder
{
public:
    SpeechDecoder();
    ~SpeechDecoder();
    SpeechDecoder(const SpeechDecoder &) = delete;
    SpeechDecoder &operator=(const SpeechDecoder &) = delete;

    bool valid() const { return m_decoder != nullptr; }
    // Decodes one payload into sound::FrameSamples samples at out; false (and silence at out)
    // for a payload that does not decode to exactly one frame.
    bool decode(std::string_view payload, int16_t *out);
    // Fills out with a made-up continuation of what was heard last.
    void conceal(int16_t *out);

private:
    OpusDecoder *m_decoder = nullptr;
};

} // namespace pramox
