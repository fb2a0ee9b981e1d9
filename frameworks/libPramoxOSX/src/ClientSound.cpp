#include "frameworks/libPramoxOSX/src/ClientSound.h"

#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SoundLevel.h"
#include "frameworks/libPramoxOSX/src/SoundThreadPriority.h"

#include <algorithm>
#include <chrono>

namespace pramox {

namespace {
int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

ClientSound::ClientSound() = default;

ClientSound::~ClientSound()
{
    stop();
}

void ClientSound::setLink(ServiceLink *link)
{
    std::lock_guard lock(m_linkMutex);
    m_link = link;
}

void ClientSound::openMicrophone(bool open)
{
    if (m_micOpen.exchange(open) == open)
        return;
    if (open) {
        if (m_capturing.joinable()) {
            m_capturing.request_stop();
            m_capturing.join();
        }
        m_capturing = std::jthread(
            [this, real = realDevices()](std::stop_token stop) { capture(stop, real); });
    } else {
        m_capturing.request_stop();
        if (m_capturing.joinable())
            m_capturing.join();
        m_micPeak = 0;
    }
}

void ClientSound::openSpeaker(bool open)
{
    if (m_speakerOpen.exchange(open) == open)
        return;
    if (open) {
        if (m_playing.joinable()) {
            m_playing.request_stop();
            m_playing.join();
        }
        m_playing = std::jthread(
            [this, real = realDevices()](std::stop_token stop) { play(stop, real); });
    } else {
        m_playing.request_stop();
        if (m_playing.joinable())
            m_playing.join();
        m_farEndFed = false;
        const JitterBuffer::Counts c = m_mixer->counts();
        if (c.played > 0)
            logFormat(
                "the speaker played %llu frames of sound, made up %llu lost ones, ran dry %llu "
                "times (%llu of them while this client's own sound was held up), dropped %llu "
                "late ones and skipped %llu to keep the delay down",
                static_cast<unsigned long long>(c.played),
                static_cast<unsigned long long>(c.concealed),
                static_cast<unsigned long long>(c.underruns),
                static_cast<unsigned long long>(c.listenerUnderruns),
                static_cast<unsigned long long>(c.late),
                static_cast<unsigned long long>(c.trimmed));
        m_mixer->clear();
        std::lock_guard lock(m_levelMutex);
        m_speakerPeaks = {};
    }
}

void ClientSound::stop()
{
    openMicrophone(false);
    openSpeaker(false);
}

void ClientSound::receive(const AudioPacket &packet)
{
    if (!m_speakerOpen)
        return;
    {
        std::lock_guard lock(m_lossMutex);
        if (m_lineLoss && m_lineLoss(packet))
            return;
    }
    m_mixer->push(packet, steadyMs());
    // The lock orders this packet before a resting thread's look at the mixer, or after its wait
    // began: the wake is never lost.
    {
        std::lock_guard lock(m_restMutex);
    }
    m_wake.notify_one();
}

void ClientSound::setLineLoss(LineLoss loss)
{
    std::lock_guard lock(m_lossMutex);
    m_lineLoss = std::move(loss);
}

uint16_t ClientSound::takeMicLevel()
{
    return m_micPeak.exchange(0);
}

ClientSound::SpeakerLevels ClientSound::takeSpeakerLevels()
{
    std::lock_guard lock(m_levelMutex);
    SpeakerLevels levels = std::move(m_speakerPeaks);
    m_speakerPeaks = {};
    return levels;
}

void ClientSound::setSpeakerReader(SoundReader reader)
{
    std::lock_guard lock(m_readerMutex);
    m_reader = std::move(reader);
}

void ClientSound::setRealDevices(std::function<bool()> real)
{
    std::lock_guard lock(m_readerMutex);
    m_realDevices = std::move(real);
}

void ClientSound::setDeviceChoice(std::shared_ptr<const SoundDeviceChoice> choice)
{
    std::lock_guard lock(m_readerMutex);
    m_choice = std::move(choice);
}

void ClientSound::setDeviceOpener(std::shared_ptr<SoundDeviceOpener> opener)
{
    std::lock_guard lock(m_readerMutex);
    m_opener = std::move(opener);
}

bool ClientSound::realDevices()
{
    std::lock_guard lock(m_readerMutex);
    return m_realDevices && m_realDevices();
}

namespace {

// The choice of one kind of device as a sound thread follows it.
class Following
{
public:
    Following(std::shared_ptr<const SoundDeviceChoice> choice, SoundDeviceChoice::Kind kind)
        : m_choice(std::move(choice))
        , m_kind(kind)
    {}
    // The chosen device's name, noting which choice it is.
    std::string take()
    {
        if (!m_choice)
            return {};
        m_version = m_choice->version(m_kind);
        return m_choice->chosen(m_kind);
    }
    bool changed() const { return m_choice && m_choice->version(m_kind) != m_version; }

private:
    const std::shared_ptr<const SoundDeviceChoice> m_choice;
    const SoundDeviceChoice::Kind m_kind;
    uint64_t m_version = 0;
};

} // namespace

void ClientSound::capture(std::stop_token stop, bool real)
{
    raiseThisSoundThread();
    std::shared_ptr<SoundDeviceOpener> opener;
    std::shared_ptr<const SoundDeviceChoice> choice;
    {
        std::lock_guard lock(m_readerMutex);
        if (real)
            opener = m_opener;
        choice = m_choice;
    }
    Following following(choice, SoundDeviceChoice::Microphone);
    std::unique_ptr<SoundSource> microphone
        = openClassMicrophone(opener.get(), following.take(), m_userId);
    SpeechEncoder encoder;
    if (!encoder.valid()) {
        logLine("the microphone's sound cannot be encoded; nothing is sent");
        return;
    }
    AudioMixer::Frame frame;
    uint32_t sequence = 0;
    uint32_t timestamp = 0;
    while (!stop.stop_requested()) {
        if (opener && following.changed()) {
            microphone.reset();
            microphone = openClassMicrophone(opener.get(), following.take(), m_userId);
        }
        if (!microphone->read(frame.data())) {
            logLine("the microphone stopped delivering sound; the default one takes over");
            microphone.reset();
            microphone = openClassMicrophone(opener.get(), std::string(), m_userId);
            continue;
        }
        // A synthetic voice is clean already; a real microphone's sound is cleaned, against the
        // silence of a speaker that plays nothing when the playing thread does not say what it
        // plays (the canceller would otherwise take its last sound, long gone, for the far end).
        if (!dynamic_cast<SyntheticMicrophone *>(microphone.get())) {
            if (!m_farEndFed)
                m_voice.playedFarEnd(AudioMixer::Frame{}.data());
            m_voice.process(frame.data());
        }
        applyVolume(frame.data(), frame.size(), m_micVolume);
        // The frame's time and number go on while muted, so listeners see the gap for what it is.
        const uint32_t frameTimestamp = timestamp;
        timestamp += sound::FrameSamples;
        if (m_micMuted)
            continue;
        const uint16_t level = soundLevel(frame.data(), frame.size());
        uint16_t peak = m_micPeak.load();
        while (level > peak && !m_micPeak.compare_exchange_weak(peak, level)) {
        }
        AudioPacket packet{m_userId, sequence++, frameTimestamp, encoder.encode(frame.data())};
        if (packet.payload.empty())
            continue;
        std::lock_guard lock(m_linkMutex);
        if (m_link)
            m_link->sendAudio(packet);
    }
}

void ClientSound::play(std::stop_token stop, bool real)
{
    raiseThisSoundThread();
    SoundReader reader;
    std::shared_ptr<SoundDeviceOpener> opener;
    std::shared_ptr<const SoundDeviceChoice> choice;
    {
        std::lock_guard lock(m_readerMutex);
        reader = m_reader;
        if (real)
            opener = m_opener;
        choice = m_choice;
    }
    Following following(choice, SoundDeviceChoice::Speaker);
    std::unique_ptr<SoundSink> speaker = openClassSpeaker(opener.get(), following.take(), reader);
    AudioMixer::Frame frame;
    // The player's own beat, a frame every 20 ms from the first after a rest. A frame mixed more
    // than a frame's time after its turn comes from a thread the machine held up; once that is
    // further behind than a speaker catches up, the beat starts afresh.
    using Clock = std::chrono::steady_clock;
    constexpr Clock::duration FrameTime = std::chrono::milliseconds(sound::FrameMs);
    Clock::time_point due{};
    while (!stop.stop_requested()) {
        if (m_mixer->speakers() == 0) {
            // Nothing to play: no mixing and no writing until a packet comes. The device's own
            // buffer plays out and stops; the next frames written start it again from silence,
            // since the mixer holds a new stream back until its buffer is filled.
            m_farEndFed = false;
            std::unique_lock lock(m_restMutex);
            m_speakerResting = true;
            m_wake.wait(lock, stop, [this] { return m_mixer->speakers() > 0; });
            m_speakerResting = false;
            due = {};
            continue;
        }
        if (opener && following.changed()) {
            speaker.reset();
            speaker = openClassSpeaker(opener.get(), following.take(), reader);
        }
        const Clock::time_point now = Clock::now();
        const bool behind = due != Clock::time_point{} && now - due > FrameTime;
        if (due == Clock::time_point{} || now - due > 5 * FrameTime)
            due = now;
        due += FrameTime;
        const AudioMixer::Levels levels = m_mixer->mix(frame, behind);
        {
            std::lock_guard lock(m_levelMutex);
            for (const auto &[user, level] : levels.users) {
                uint16_t &peak = m_speakerPeaks.users[user];
                peak = std::max(peak, level);
            }
            m_speakerPeaks.loudest = std::max(m_speakerPeaks.loudest, levels.loudest);
        }
        // What a real speaker plays may come back through the microphone: the echo canceller
        // hears it.
        const bool heardBack = !dynamic_cast<SyntheticSpeaker *>(speaker.get());
        m_farEndFed = heardBack;
        if (heardBack)
            m_voice.playedFarEnd(frame.data());
        if (!speaker->write(frame.data())) {
            logLine("the speaker stopped taking sound; the default one takes over");
            speaker.reset();
            speaker = openClassSpeaker(opener.get(), std::string(), reader);
        }
    }
}

} // namespace pramox
