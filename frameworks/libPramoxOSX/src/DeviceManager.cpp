/*
 * Keeps the lists of cameras, microphones and speakers, tells a sink when they change, and runs
 * the microphone and speaker tests that report levels. A source supplies the devices; refresh
 * merges its answer into the lists and sends the events. Each test has its own LevelThread, whose
 * ticks reach the sink through indicate, under the sink lock, while the other events go through
 * notify without it. Stopping a test joins its thread before the capture or playback it uses is
 * released.
 */
#include "frameworks/libPramoxOSX/src/DeviceManager.h"

#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "frameworks/libPramoxOSX/src/TestTone.h"

#include <algorithm>
#include <fstream>

namespace pramox {

namespace {

constexpr std::streamoff MaxSoundFileBytes = 16 << 20;

bool validType(uint8_t type)
{
    return type <= DeviceType::Speaker;
}

} // namespace

void LevelThread::start(std::chrono::milliseconds interval, std::function<void(uint64_t)> tick)
{
    // The old thread must be joined first: assigning over a running std::thread ends the program,
    // and m_stopping is reset without the lock.
    stop();
    m_stopping = false;
    m_thread = std::thread([this, interval, tick = std::move(tick)] {
        std::unique_lock lock(m_mutex);
        for (uint64_t n = 0; !m_stopping; ++n) {
            // The lock is free during the tick, so stop can set the flag meanwhile. The first
            // tick, number 0, comes at once, and the interval counts from the end of each tick.
            lock.unlock();
            tick(n);
            lock.lock();
            m_wake.wait_for(lock, interval, [this] { return m_stopping; });
        }
    });
}

// Joins the thread, so it must not be called from inside a tick. Calling it again, or before any
// start, does nothing.
void LevelThread::stop()
{
    if (!m_thread.joinable())
        return;
    {
        // Under the lock the flag cannot change between the thread's look at it and its wait,
        // which would miss the wake and sleep a whole interval.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

class DeviceManager::Device : public IDevice
{
public:
    Device(DeviceManager &owner, DeviceInfo info, uint8_t type)
        : m_owner(owner)
        , m_info(std::move(info))
        , m_type(type)
    {}
    std::string GetName() override { return m_info.name; }
    std::string GetUniqueName() override { return m_info.uniqueName; }
    uint8_t GetType() override { return m_type; }
    int32_t Prepare() override
    {
        // The answer is 0 even where chooseForSound changes nothing, as for a camera or a device
        // that left the list.
        m_owner.chooseForSound(*this);
        return 0;
    }

    const std::string &uniqueName() const { return m_info.uniqueName; }
    uint8_t type() const { return m_type; }

private:
    DeviceManager &m_owner;
    DeviceInfo m_info;
    uint8_t m_type;
};

DeviceManager::DeviceManager(std::unique_ptr<DeviceSource> source,
                             std::chrono::milliseconds levelInterval,
                             std::shared_ptr<SoundDeviceChoice> soundChoice)
    : m_fallback(makeSyntheticDeviceSource())
    , m_soundChoice(soundChoice ? std::move(soundChoice) : std::make_shared<SoundDeviceChoice>())
    , m_levelInterval(levelInterval)
{
    // Comes after m_fallback is made, because refresh turns to it for a kind the source has no
    // devices of.
    setSource(std::move(source));
}

DeviceManager::~DeviceManager()
{
    stopMicTest();
    stopSpeakerTest();
    if (m_source)
        m_source->setChangeHandler(nullptr);
}

void DeviceManager::setSource(std::unique_ptr<DeviceSource> source)
{
    // The capture and playback came from the old source, so the tests end before it is destroyed.
    stopMicTest();
    stopSpeakerTest();
    if (m_source)
        m_source->setChangeHandler(nullptr);
    m_source = std::move(source);
    if (!m_source)
        m_source = makeSyntheticDeviceSource();
    m_source->setChangeHandler([this](uint8_t type) {
        if (validType(type))
            refresh(type);
    });
    for (uint8_t type = 0; type <= DeviceType::Speaker; ++type)
        refresh(type);
}

// Matches devices by unique name, so a known one keeps its Device object and its address. With A
// and B listed and B and C reported, B is kept, C is added, and A, left over in the old list, is
// removed.
void DeviceManager::refresh(uint8_t type)
{
    std::vector<DeviceInfo> now = m_source->devices(type);
    if (now.empty())
        now = m_fallback->devices(type);

    auto &list = m_devices[type];
    std::vector<std::unique_ptr<Device>> kept;
    std::vector<Device *> added;
    for (DeviceInfo &info : now) {
        // An entry already moved to kept is null, hence the check; a second device reported under
        // the same name gets an object of its own.
        auto old = std::find_if(list.begin(), list.end(), [&](const auto &d) {
            return d && d->uniqueName() == info.uniqueName;
        });
        if (old != list.end()) {
            kept.push_back(std::move(*old));
        } else {
            kept.push_back(std::make_unique<Device>(*this, std::move(info), type));
            added.push_back(kept.back().get());
        }
    }
    std::vector<Device *> removed;
    bool micTestStopped = false;
    for (auto &device : list) {
        if (!device)
            continue;
        // The test ends while its device is still owned here; its event waits until the lists are
        // whole.
        if (device.get() == m_testedMic) {
            stopMicTest();
            micTestStopped = true;
        }
        if (device.get() == m_testedSpeaker)
            stopSpeakerTest();
        const auto kind = type == DeviceType::Microphone ? SoundDeviceChoice::Microphone
                                                         : SoundDeviceChoice::Speaker;
        // For a camera, kind comes out as Speaker, so without the type test a removed camera could
        // clear the choice of a speaker with the same name.
        if (type != DeviceType::Camera && m_soundChoice->chosen(kind) == device->uniqueName())
            m_soundChoice->choose(kind, std::string());
        removed.push_back(device.get());
        // Ownership moves on instead of ending, so handles given out earlier, and the one in the
        // removal event, stay valid.
        m_removed.push_back(std::move(device));
    }
    list = std::move(kept);

    // The lists are whole again before any receiver may call back.
    if (micTestStopped)
        notify([](IMultimediaManagerSink &sink) { sink.OnTestMicStop(); });
    for (Device *device : removed)
        notify([device](IMultimediaManagerSink &sink) { sink.OnDeviceRemove(device); });
    for (Device *device : added)
        notify([device](IMultimediaManagerSink &sink) { sink.OnDeviceAdd(device); });
}

void DeviceManager::chooseForSound(const Device &device)
{
    // A device that left the list keeps its handle but is no choice.
    const auto &list = m_devices[device.type()];
    if (std::none_of(list.begin(), list.end(), [&](const auto &d) { return d.get() == &device; }))
        return;
    if (device.type() == DeviceType::Microphone)
        m_soundChoice->choose(SoundDeviceChoice::Microphone, device.uniqueName());
    else if (device.type() == DeviceType::Speaker)
        m_soundChoice->choose(SoundDeviceChoice::Speaker, device.uniqueName());
}

void DeviceManager::notify(const std::function<void(IMultimediaManagerSink &)> &event)
{
    // On the main thread, where SetSink runs too: no lock during the call, so the receiver may
    // stop a test or replace the sink from inside the event.
    IMultimediaManagerSink *sink = nullptr;
    {
        std::lock_guard lock(m_sinkMutex);
        sink = m_sink;
    }
    if (sink)
        event(*sink);
}

// Holds the lock during the call, unlike notify: once SetSink returns, no level event is still
// running on the sink it replaced.
void DeviceManager::indicate(const std::function<void(IMultimediaManagerSink &)> &event)
{
    std::lock_guard lock(m_sinkMutex);
    if (m_sink)
        event(*m_sink);
}

bool DeviceManager::SetSink(IMultimediaManagerSink *sink)
{
    std::lock_guard lock(m_sinkMutex);
    m_sink = sink;
    // A null sink is stored as well and ends the events; false only tells that none is set now.
    return sink != nullptr;
}

int32_t DeviceManager::DeviceCount(uint8_t type)
{
    return validType(type) ? static_cast<int32_t>(m_devices[type].size()) : 0;
}

IDevice *DeviceManager::GetDevice(uint8_t type, int32_t index)
{
    if (!validType(type) || index < 0 || index >= DeviceCount(type))
        return nullptr;
    return m_devices[type][static_cast<size_t>(index)].get();
}

DeviceManager::Device *DeviceManager::find(uint8_t type, IDevice *device) const
{
    if (!device || !validType(type))
        return nullptr;
    // The caller's pointer is only compared, never followed, so one that is no listed device just
    // gives null.
    for (const auto &d : m_devices[type]) {
        if (d.get() == device)
            return d.get();
    }
    return nullptr;
}

void DeviceManager::SetDeviceState(uint8_t type, bool enable)
{
    if (!validType(type))
        return;
    m_enabled[type] = enable;
    if (enable)
        return;
    // Ends the test without OnTestMicStop, which StopTestMic does send. Enabling again does not
    // restart it.
    if (type == DeviceType::Microphone)
        stopMicTest();
    if (type == DeviceType::Speaker)
        stopSpeakerTest();
}

bool DeviceManager::SetMicVolume(uint16_t volume)
{
    if (volume > MaxVolume)
        return false;
    m_micVolume = volume;
    return true;
}

bool DeviceManager::SetSpeakerVolume(uint16_t volume)
{
    if (volume > MaxVolume)
        return false;
    m_speakerVolume = volume;
    if (m_playback)
        m_playback->setVolume(volume);
    return true;
}

bool DeviceManager::TestMic(IDevice *device)
{
    Device *mic = find(DeviceType::Microphone, device);
    if (!mic || !m_enabled[DeviceType::Microphone])
        return false;
    // Comes after the checks, so a refused call leaves a running test alone.
    stopMicTest();
    chooseForSound(*mic);
    m_testedMic = mic;
    m_capture = m_source->openMicrophone(mic->uniqueName());
    // The thread borrows this pointer; stopMicTest joins the thread before it resets m_capture.
    // Without a capture, the level is made from the tick number.
    const MicrophoneCapture *capture = m_capture.get();
    m_micThread.start(m_levelInterval, [this, capture](uint64_t tick) {
        const uint16_t raw = capture ? capture->level() : syntheticMicLevel(tick);
        const auto level = static_cast<uint16_t>(raw * m_micVolume / MaxVolume);
        indicate([level](IMultimediaManagerSink &sink) { sink.OnMicLevelIndication(level); });
    });
    return true;
}

bool DeviceManager::TestSpeaker(IDevice *device, const char *lpszFile)
{
    Device *speaker = find(DeviceType::Speaker, device);
    if (!speaker || !m_enabled[DeviceType::Speaker])
        return false;
    stopSpeakerTest();
    auto samples = std::make_shared<const std::vector<int16_t>>(speakerTestSamples(lpszFile));
    if (samples->empty())
        return false;
    chooseForSound(*speaker);
    m_testedSpeaker = speaker;
    m_playback = m_source->playSamples(speaker->uniqueName(), *samples, ToneSampleRate);
    if (m_playback)
        m_playback->setVolume(m_speakerVolume);
    const auto block = static_cast<size_t>(ToneSampleRate * m_levelInterval.count() / 1000);
    // The function shares ownership of the samples, so they last as long as the thread reads them.
    m_speakerThread.start(m_levelInterval, [this, samples, block](uint64_t tick) {
        // The samples that play during this tick, wrapping round at the end.
        const size_t size = samples->size();
        // With 1000 samples and blocks of 300, tick 3 starts at 900: head is 100, and the other
        // 200 come from the beginning. A sound shorter than a block is measured once, whole.
        const size_t first = static_cast<size_t>(tick * block % size);
        const size_t count = std::min(block, size);
        const size_t head = std::min(count, size - first);
        const uint16_t peak = std::max(peakLevel(samples->data() + first, head),
                                       peakLevel(samples->data(), count - head));
        const auto level = static_cast<uint16_t>(peak * m_speakerVolume / MaxVolume);
        indicate([level](IMultimediaManagerSink &sink) { sink.OnSpeakerLevelIndication(level); });
    });
    return true;
}

void DeviceManager::stopMicTest()
{
    // Must not run with m_sinkMutex held: a tick may be waiting for it in indicate, and the join
    // would then never end.
    m_micThread.stop();
    m_capture.reset();
    m_testedMic = nullptr;
}

void DeviceManager::stopSpeakerTest()
{
    m_speakerThread.stop();
    m_playback.reset();
    m_testedSpeaker = nullptr;
}

bool DeviceManager::StopTestMic()
{
    if (!m_testedMic)
        return false;
    stopMicTest();
    notify([](IMultimediaManagerSink &sink) { sink.OnTestMicStop(); });
    return true;
}

bool DeviceManager::StopTestSpeaker()
{
    if (!m_testedSpeaker)
        return false;
    stopSpeakerTest();
    return true;
}

int32_t DeviceAudioEngine::Init(IAudioEngineSink *sink, int32_t)
{
    m_sink = sink;
    return -1;
}

int32_t DeviceAudioEngine::StartSpeaker()
{
    // Opens nothing; 0 only tells that a speaker is listed.
    return m_manager.DeviceCount(DeviceType::Speaker) > 0 ? 0 : -1;
}

int32_t DeviceAudioEngine::StartMic()
{
    return m_manager.DeviceCount(DeviceType::Microphone) > 0 ? 0 : -1;
}

int32_t DeviceAudioEngine::SetAgcFlag(bool enable)
{
    // Answers -1 both when the switch is refused and when no gain control was given.
    return m_gainControl && m_gainControl(enable) ? 0 : -1;
}

// Takes the whole file as raw 16-bit samples, low byte first, without looking for a header. A null
// or empty path, a failed read, or a size below 2 bytes or above MaxSoundFileBytes gives the test
// tone instead.
std::vector<int16_t> speakerTestSamples(const char *path)
{
    if (path && *path) {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = file ? std::streamoff(file.tellg()) : 0;
        if (size >= 2 && size <= MaxSoundFileBytes) {
            std::vector<char> bytes(static_cast<size_t>(size));
            file.seekg(0);
            if (file.read(bytes.data(), size)) {
                // An odd last byte is dropped: 5 bytes give 2 samples.
                std::vector<int16_t> samples(bytes.size() / 2);
                for (size_t i = 0; i < samples.size(); ++i) {
                    // Unsigned bytes keep a low byte of 0x80 or more from spreading its sign into
                    // the high one. 0x34 then 0x12 gives 0x1234, which is 4660.
                    const auto lo = static_cast<uint8_t>(bytes[2 * i]);
                    const auto hi = static_cast<uint8_t>(bytes[2 * i + 1]);
                    samples[i] = static_cast<int16_t>(uint16_t(lo | hi << 8));
                }
                return samples;
            }
        }
    }
    return makeTestTone(ToneShape{});
}

} // namespace pramox
