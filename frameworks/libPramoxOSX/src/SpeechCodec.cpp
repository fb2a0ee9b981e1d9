/*
 * Wraps an Opus encoder and decoder for mono speech, one sound::FrameSamples frame per call. Each
 * object owns its codec state, which carries over from frame to frame, so a stream needs its own
 * object and its frames in order. If Opus cannot create the state, the object stays usable: the
 * encoder returns empty payloads and the decoder gives silence.
 */
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <algorithm>

#include <opus.h>

namespace pramox {

SpeechEncoder::SpeechEncoder()
{
    int error = OPUS_OK;
    m_encoder = opus_encoder_create(sound::SampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK || !m_encoder) {
        m_encoder = nullptr;
        return;
    }
    opus_encoder_ctl(m_encoder, OPUS_SET_BITRATE(sound::SpeechBitrate));
    opus_encoder_ctl(m_encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    opus_encoder_ctl(m_encoder, OPUS_SET_COMPLEXITY(5));
    // Redundancy for the next frame, so that the decoder can rebuild a lost one better.
    opus_encoder_ctl(m_encoder, OPUS_SET_INBAND_FEC(1));
    // Opus adds the redundancy only when it is told to expect some loss.
    opus_encoder_ctl(m_encoder, OPUS_SET_PACKET_LOSS_PERC(5));
}

SpeechEncoder::~SpeechEncoder()
{
    if (m_encoder)
        opus_encoder_destroy(m_encoder);
}

std::string SpeechEncoder::encode(const int16_t *frame)
{
    if (!m_encoder)
        return {};
    // The buffer caps a packet at the same size that decode() accepts.
    unsigned char buffer[sound::MaxPayloadBytes];
    const opus_int32 bytes = opus_encode(
        m_encoder, frame, sound::FrameSamples, buffer, static_cast<opus_int32>(sizeof buffer));
    // A negative result is an Opus error code; the caller sees an empty string for it.
    if (bytes <= 0)
        return {};
    return std::string(reinterpret_cast<const char *>(buffer), static_cast<std::size_t>(bytes));
}

// The delay in samples that the encoder itself adds; 0 without an encoder.
int32_t SpeechEncoder::lookaheadSamples() const
{
    opus_int32 lookahead = 0;
    if (m_encoder)
        opus_encoder_ctl(m_encoder, OPUS_GET_LOOKAHEAD(&lookahead));
    return lookahead;
}

SpeechDecoder::SpeechDecoder()
{
    int error = OPUS_OK;
    m_decoder = opus_decoder_create(sound::SampleRate, 1, &error);
    if (error != OPUS_OK || !m_decoder)
        m_decoder = nullptr;
}

SpeechDecoder::~SpeechDecoder()
{
    if (m_decoder)
        opus_decoder_destroy(m_decoder);
}

// The frame in out is filled either way: on false it holds silence, so it can be played as it is.
bool SpeechDecoder::decode(std::string_view payload, int16_t *out)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(payload.data());
    const opus_int32 length = static_cast<opus_int32>(payload.size());
    // A payload that holds more than one frame of sound is refused before it is decoded, so the
    // decoder never writes past the frame.
    if (m_decoder && !payload.empty() && payload.size() <= sound::MaxPayloadBytes
        && opus_decoder_get_nb_samples(m_decoder, bytes, length) == sound::FrameSamples
        && opus_decode(m_decoder, bytes, length, out, sound::FrameSamples, 0)
               == sound::FrameSamples)
        return true;
    std::fill_n(out, sound::FrameSamples, int16_t(0));
    return false;
}

// Stands in for a frame that did not arrive: given no packet, Opus extends the sound from its
// state after the previous frames. It therefore has to be called in the lost frame's place in the
// sequence.
void SpeechDecoder::conceal(int16_t *out)
{
    if (!m_decoder
        || opus_decode(m_decoder, nullptr, 0, out, sound::FrameSamples, 0) != sound::FrameSamples)
        std::fill_n(out, sound::FrameSamples, int16_t(0));
}

} // namespace pramox
