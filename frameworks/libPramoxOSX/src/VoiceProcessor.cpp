/*
 * Runs captured and played sound through one webrtc processing object. process and playedFarEnd
 * cut their 20 ms frames into the 10 ms steps the library takes; the first rewrites the
 * microphone's samples, the second only shows the canceller what was played. After construction,
 * calls into the object hold m_mutex, since the two directions run on different threads. Without
 * the object, sound passes unchanged and the switches answer false.
 */
#include "frameworks/libPramoxOSX/src/VoiceProcessor.h"

#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <algorithm>

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

namespace pramox {

namespace {
constexpr int StepSamples = sound::SampleRate / 100; // 10 ms

void fill(webrtc::AudioFrame &step, const int16_t *samples)
{
    step.sample_rate_hz_ = sound::SampleRate;
    step.num_channels_ = 1;
    step.samples_per_channel_ = StepSamples;
    std::copy_n(samples, StepSamples, step.data_);
}
} // namespace

namespace {
// The echo canceller finds the echo's delay itself from both sounds (the buffers of the sound
// server move it as the machine's load changes) and keeps a filter long enough for a room's
// echo.
webrtc::AudioProcessing *createProcessing()
{
    webrtc::Config config;
    // Set takes ownership of the raw pointer, so nothing is deleted here.
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    return webrtc::AudioProcessing::Create(config);
}
} // namespace

VoiceProcessor::VoiceProcessor()
    : m_apm(createProcessing())
{
    if (!m_apm) {
        logLine("no voice processing: the microphone's sound is sent as captured");
        return;
    }
    m_apm->high_pass_filter()->Enable(true);
    // With drift compensation on, the library would expect a drift value before each ProcessStream
    // call, and process sets none.
    m_apm->echo_cancellation()->enable_drift_compensation(false);
    m_apm->echo_cancellation()->set_suppression_level(webrtc::EchoCancellation::kHighSuppression);
    m_apm->echo_cancellation()->Enable(true);
    m_apm->noise_suppression()->set_level(webrtc::NoiseSuppression::kModerate);
    m_apm->noise_suppression()->Enable(true);
    m_apm->gain_control()->set_mode(webrtc::GainControl::kAdaptiveDigital);
    // The level is a positive number of decibels below full scale: 6 means -6 dBFS.
    m_apm->gain_control()->set_target_level_dbfs(6);
    m_apm->gain_control()->Enable(true);
}

// Defined here because the header only forward declares AudioProcessing, and unique_ptr needs the
// full type to delete it.
VoiceProcessor::~VoiceProcessor() = default;

void VoiceProcessor::process(int16_t *frame)
{
    std::lock_guard lock(m_mutex);
    if (!m_apm)
        return;
    webrtc::AudioFrame step;
    // A frame has 960 samples and a step 480, so at takes 0 and 480.
    for (int at = 0; at < sound::FrameSamples; at += StepSamples) {
        fill(step, frame + at);
        // The library wants the delay set anew before each ProcessStream while the echo canceller
        // is on.
        m_apm->set_stream_delay_ms(m_delayMs);
        // A step the library refuses keeps its samples as captured.
        if (m_apm->ProcessStream(&step) == webrtc::AudioProcessing::kNoError)
            std::copy_n(step.data_, StepSamples, frame + at);
    }
}

void VoiceProcessor::playedFarEnd(const int16_t *frame)
{
    std::lock_guard lock(m_mutex);
    if (!m_apm)
        return;
    webrtc::AudioFrame step;
    for (int at = 0; at < sound::FrameSamples; at += StepSamples) {
        fill(step, frame + at);
        m_apm->AnalyzeReverseStream(&step);
    }
}

bool VoiceProcessor::setGainControl(bool on)
{
    std::lock_guard lock(m_mutex);
    return m_apm && m_apm->gain_control()->Enable(on) == webrtc::AudioProcessing::kNoError;
}

bool VoiceProcessor::setEchoCancellation(bool on)
{
    std::lock_guard lock(m_mutex);
    return m_apm && m_apm->echo_cancellation()->Enable(on) == webrtc::AudioProcessing::kNoError;
}

bool VoiceProcessor::gainControl() const
{
    std::lock_guard lock(m_mutex);
    return m_apm && m_apm->gain_control()->is_enabled();
}

} // namespace pramox
