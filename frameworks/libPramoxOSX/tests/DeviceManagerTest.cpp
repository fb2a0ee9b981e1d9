/*
 * Drives a DeviceManager through its public calls and checks which devices it lists, which events
 * and levels reach its sink, and when microphone and speaker tests start and end. Levels arrive on
 * other threads, so RecordingSink stores them under a mutex and lets a test block until enough
 * have come. FakeSource takes its device lists from a State that the test edits and then announces
 * through the stored handler. A sink or State must outlive the manager's use of it, so it is
 * either declared before the manager or detached before it goes.
 */
#include "TestPaths.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/DeviceManager.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/src/TestTone.h"
#include "testsupport/TestWait.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace pramox;
using namespace std::chrono_literals;

namespace {

// The interval handed to each manager here, short so that levels come quickly. The quiet checks
// wait ten of these, 20 ms, long enough for several stray levels to show up.
constexpr auto Tick = 2ms;

// Records the manager's events; levels come from the manager's level threads.
class RecordingSink : public IMultimediaManagerSink
{
public:
    void OnDeviceAdd(IDevice *device) override { event("add " + device->GetName()); }
    void OnDeviceRemove(IDevice *device) override { event("remove " + device->GetName()); }
    void OnTestMicStop() override { event("mic stop"); }
    void OnMicLevelIndication(uint16_t level) override { level_(m_mic, level); }
    void OnSpeakerLevelIndication(uint16_t level) override { level_(m_speaker, level); }

    // Waits until n levels of that kind have come (or the deadline of a wait passed), and
    // answers the first n.
    std::vector<uint16_t> mic(size_t n) { return wait(m_mic, n); }
    std::vector<uint16_t> speaker(size_t n) { return wait(m_speaker, n); }
    size_t micCount()
    {
        std::lock_guard lock(m_mutex);
        return m_mic.size();
    }
    size_t speakerCount()
    {
        std::lock_guard lock(m_mutex);
        return m_speaker.size();
    }
    std::vector<std::thread::id> levelThreads()
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }
    // Device and stop events in the order they came, compared as a whole, so an extra, missing or
    // reordered event fails a test.
    std::vector<std::string> events;

private:
    void event(std::string text) { events.push_back(std::move(text)); }
    // Appends under the lock and notifies after releasing it, so a woken waiter does not block at
    // once on the mutex. The thread id is stored with the level to show later where it was
    // delivered.
    void level_(std::vector<uint16_t> &list, uint16_t level)
    {
        {
            std::lock_guard lock(m_mutex);
            list.push_back(level);
            m_threads.push_back(std::this_thread::get_id());
        }
        m_changed.notify_all();
    }
    // The list is m_mic or m_speaker, and both are only touched under m_mutex. If enough levels
    // are already there, it returns without waiting.
    std::vector<uint16_t> wait(std::vector<uint16_t> &list, size_t n)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(TestWait::deadlineMs()), [&] {
            return list.size() >= n;
        });
        // After a timeout the list may hold fewer than n levels. The min keeps the range inside
        // it, and the caller notices the shortfall by comparing contents or size.
        return {list.begin(), list.begin() + std::min(n, list.size())};
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint16_t> m_mic;
    std::vector<uint16_t> m_speaker;
    std::vector<std::thread::id> m_threads;
};

// A microphone with a constant level, so the scaled result can be foretold: 80 at volume 50 gives
// 40.
class FixedCapture : public MicrophoneCapture
{
public:
    uint16_t level() const override { return 80; }
};

class FakePlayback : public TonePlayback
{
public:
    explicit FakePlayback(uint16_t *volume)
        : m_volume(volume)
    {}
    // Leaves a value that no accepted volume can have, since volumes above 100 are refused. A test
    // can thus tell that the playback was destroyed.
    ~FakePlayback() override { *m_volume = 0xFFFF; }
    void setVolume(uint16_t volume) override { *m_volume = volume; }

private:
    // Points into the FakeSource::State of the test, which therefore has to live longer than the
    // playback.
    uint16_t *m_volume;
};

// A device source without Qt whose lists the test changes, telling the manager as Qt would.
class FakeSource : public DeviceSource
{
public:
    // Kept outside the source because the manager takes ownership of the source. The test keeps
    // the State and through it still changes lists, fires the handler and reads what was played.
    struct State
    {
        // Indexed by device type, so only the types 0 to 2 have a list.
        std::vector<DeviceInfo> lists[3];
        std::function<void(uint8_t)> handler;
        // Length of the latest sound handed over for playing. It stays after the playback ends and
        // is overwritten by the next one.
        size_t playedSamples = 0;
        uint16_t playbackVolume = 0;
    };
    explicit FakeSource(State &state)
        : m_state(state)
    {}
    std::vector<DeviceInfo> devices(uint8_t type) override { return m_state.lists[type]; }
    void setChangeHandler(std::function<void(uint8_t)> handler) override
    {
        m_state.handler = std::move(handler);
    }
    // Only the device named "mic-real" opens; another name gets null, as for a microphone that
    // cannot be captured.
    std::unique_ptr<MicrophoneCapture> openMicrophone(const std::string &name) override
    {
        return name == "mic-real" ? std::make_unique<FixedCapture>() : nullptr;
    }
    // Ignores the device name and the sample rate; only the number of samples is recorded. The
    // returned playback reports its volume, and later its end, through the State.
    std::unique_ptr<TonePlayback>
    playSamples(const std::string &, std::vector<int16_t> samples, int32_t) override
    {
        m_state.playedSamples = samples.size();
        return std::make_unique<FakePlayback>(&m_state.playbackVolume);
    }

private:
    State &m_state;
};

struct DeviceManagerTest : ::testing::Test
{
    RecordingSink sink; // outlives the manager's level threads
    DeviceManager manager{makeSyntheticDeviceSource(), Tick};
    void SetUp() override { manager.SetSink(&sink); }
    IDevice *mic() { return manager.GetDevice(DeviceType::Microphone, 0); }
    IDevice *speaker() { return manager.GetDevice(DeviceType::Speaker, 0); }
};

} // namespace

// With the synthetic source each kind has exactly one device, at index 0, and preparing it answers
// 0 for success.
TEST_F(DeviceManagerTest, ListsOneSyntheticDeviceOfEachKind)
{
    const struct
    {
        uint8_t type;
        const char *name;
    } cases[] = {{DeviceType::Camera, "Test pattern camera"},
                 {DeviceType::Microphone, "Test microphone"},
                 {DeviceType::Speaker, "Test speaker"}};
    for (const auto &c : cases) {
        ASSERT_EQ(manager.DeviceCount(c.type), 1);
        IDevice *device = manager.GetDevice(c.type, 0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetName(), c.name);
        EXPECT_EQ(device->GetType(), c.type);
        EXPECT_FALSE(device->GetUniqueName().empty());
        EXPECT_EQ(device->Prepare(), 0);
    }
}

TEST_F(DeviceManagerTest, UnknownDevicesAnswerFailure)
{
    const struct
    {
        uint8_t type;
        // One below and one past the only valid index, then two types that do not exist.
        int32_t index;
    } missing[] = {{DeviceType::Microphone, -1}, {DeviceType::Microphone, 1}, {3, 0}, {255, 0}};
    for (const auto &m : missing)
        EXPECT_EQ(manager.GetDevice(m.type, m.index), nullptr) << int(m.type) << " " << m.index;
    EXPECT_EQ(manager.DeviceCount(3), 0);

    // A second manager with the same synthetic devices: its handles are refused by the first one,
    // so a matching name and type are not enough to start a test.
    DeviceManager other(makeSyntheticDeviceSource(), Tick);
    EXPECT_FALSE(manager.TestMic(nullptr));
    EXPECT_FALSE(manager.TestMic(speaker()));
    EXPECT_FALSE(manager.TestMic(other.GetDevice(DeviceType::Microphone, 0)));
    EXPECT_FALSE(manager.TestSpeaker(mic(), nullptr));
    EXPECT_FALSE(manager.TestSpeaker(other.GetDevice(DeviceType::Speaker, 0), nullptr));
    EXPECT_FALSE(manager.StopTestMic()); // nothing runs
    EXPECT_FALSE(manager.StopTestSpeaker());
    EXPECT_EQ(sink.micCount() + sink.speakerCount(), 0u);
}

TEST_F(DeviceManagerTest, MicrophoneTestReportsTheCurveOnALevelThreadUntilStopped)
{
    ASSERT_TRUE(manager.TestMic(mic()));
    // Level n has to equal the curve at tick n, so the test must start at tick 0 and neither skip
    // nor repeat a tick.
    const std::vector<uint16_t> levels = sink.mic(21);
    std::vector<uint16_t> curve;
    for (uint64_t tick = 0; tick < 21; ++tick)
        curve.push_back(syntheticMicLevel(tick));
    EXPECT_EQ(levels, curve);
    // Levels must not be delivered from inside the calling thread, or a caller of TestMic would
    // get them re-entrantly.
    for (std::thread::id id : sink.levelThreads())
        EXPECT_NE(id, std::this_thread::get_id());

    EXPECT_TRUE(manager.StopTestMic());
    EXPECT_EQ(sink.events, (std::vector<std::string>{"mic stop"}));
    // Counted only after StopTestMic returned: from then on the number may not grow, so stopping
    // has to wait for a level still under way.
    const size_t count = sink.micCount();
    TestWait::quietFor(int((10 * Tick).count()));
    EXPECT_EQ(sink.micCount(), count);
}

TEST_F(DeviceManagerTest, VolumesScaleTheLevels)
{
    const struct
    {
        // The volume is a percentage: 50 turns the first microphone level 10 into 5 and the
        // speaker level 50 into 25. 101 is refused and leaves the full volume in force, hence 10
        // and 50 again.
        uint16_t volume;
        bool accepted;
        uint16_t firstMicLevel; // curve starts at 10
        uint16_t speakerLevel;  // tone peaks at 50
    } cases[] = {{100, true, 10, 50}, {50, true, 5, 25}, {0, true, 0, 0}, {101, false, 10, 50}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.volume);
        // A fresh sink and manager for each case, so that no volume carries over. The sink comes
        // first because it must be destroyed after the manager.
        RecordingSink s;
        DeviceManager m(makeSyntheticDeviceSource(), Tick);
        m.SetSink(&s);
        EXPECT_EQ(m.SetMicVolume(c.volume), c.accepted);
        EXPECT_EQ(m.SetSpeakerVolume(c.volume), c.accepted);
        ASSERT_TRUE(m.TestMic(m.GetDevice(DeviceType::Microphone, 0)));
        ASSERT_TRUE(m.TestSpeaker(m.GetDevice(DeviceType::Speaker, 0), nullptr));
        EXPECT_EQ(s.mic(1), std::vector<uint16_t>{c.firstMicLevel});
        EXPECT_EQ(s.speaker(3), std::vector<uint16_t>(3, c.speakerLevel));
    }
}

TEST_F(DeviceManagerTest, SpeakerTestReportsTheToneUntilStopped)
{
    // A sound file that cannot be read does not fail the test: the levels are those of the tone.
    ASSERT_TRUE(manager.TestSpeaker(speaker(), "/nonexistent/testspeaker.pcm"));
    EXPECT_EQ(sink.speaker(5), std::vector<uint16_t>(5, DeviceManager::ToneLevel));
    manager.SetSpeakerVolume(20);
    // A level computed with the old volume may still arrive after the change. Waiting for two more
    // makes sure that the newest one read below uses volume 20, which turns 50 into 10.
    sink.speaker(sink.speakerCount() + 2);
    EXPECT_EQ(sink.speaker(sink.speakerCount()).back(), DeviceManager::ToneLevel / 5);

    EXPECT_TRUE(manager.StopTestSpeaker());
    const size_t count = sink.speakerCount();
    TestWait::quietFor(int((10 * Tick).count()));
    EXPECT_EQ(sink.speakerCount(), count);
    EXPECT_EQ(sink.micCount(), 0u);
}

TEST_F(DeviceManagerTest, DisabledKindsAreNotTested)
{
    manager.SetDeviceState(DeviceType::Microphone, false);
    EXPECT_FALSE(manager.TestMic(mic()));
    // Enabling the kind again does not start anything by itself; the test has to be asked for once
    // more.
    manager.SetDeviceState(DeviceType::Microphone, true);
    ASSERT_TRUE(manager.TestMic(mic()));
    ASSERT_TRUE(manager.TestSpeaker(speaker(), nullptr));
    sink.speaker(1);

    // Disabling the speakers stops the speaker test, and only that one.
    manager.SetDeviceState(DeviceType::Speaker, false);
    // False because disabling already ended the speaker test and nothing is left to stop.
    EXPECT_FALSE(manager.StopTestSpeaker());
    const size_t speakerLevels = sink.speakerCount();
    const size_t micLevels = sink.micCount();
    // Three further microphone levels give a speaker test that still ran the time to report,
    // before its count is compared.
    sink.mic(micLevels + 3);
    EXPECT_EQ(sink.speakerCount(), speakerLevels);
}

TEST(DeviceSourceTest, RealDevicesGiveTheirLevelAndPlayTheTone)
{
    FakeSource::State state;
    state.lists[DeviceType::Microphone] = {{"Desk microphone", "mic-real"}};
    state.lists[DeviceType::Speaker] = {{"Desk speaker", "speaker-real"}};
    RecordingSink sink;
    DeviceManager manager(std::make_unique<FakeSource>(state), Tick);
    manager.SetSink(&sink);
    // No cameras in the source: the synthetic camera stands in.
    EXPECT_EQ(manager.GetDevice(DeviceType::Camera, 0)->GetName(), "Test pattern camera");

    manager.SetMicVolume(50);
    ASSERT_TRUE(manager.TestMic(manager.GetDevice(DeviceType::Microphone, 0)));
    // The capture's level 80 scaled by volume 50 gives 40.
    EXPECT_EQ(sink.mic(3), std::vector<uint16_t>(3, 40));

    manager.SetSpeakerVolume(30);
    ASSERT_TRUE(manager.TestSpeaker(manager.GetDevice(DeviceType::Speaker, 0), nullptr));
    // Without a sound path the generated tone is played, whose length is that of the default
    // ToneShape.
    EXPECT_EQ(state.playedSamples, makeTestTone(ToneShape{}).size());
    // The volume set before the test began reaches the new playback; the next call shows that a
    // change is also passed on to one already running.
    EXPECT_EQ(state.playbackVolume, 30);
    manager.SetSpeakerVolume(70);
    EXPECT_EQ(state.playbackVolume, 70);
    EXPECT_TRUE(manager.StopTestSpeaker());
    EXPECT_EQ(state.playbackVolume, 0xFFFF); // the playback ended

    // The device check's "testspeaker" sound of the bundle: 1.6 s at 48 kHz.
    ASSERT_TRUE(
        manager.TestSpeaker(manager.GetDevice(DeviceType::Speaker, 0), ORV_TESTSPEAKER_SOUND_PATH));
    EXPECT_EQ(state.playedSamples, 76800u);
    EXPECT_TRUE(manager.StopTestSpeaker());
}

TEST(DeviceSourceTest, DeviceChangesOfTheSourceReachTheSink)
{
    FakeSource::State state;
    state.lists[DeviceType::Microphone] = {{"Mic A", "a"}};
    RecordingSink sink;
    DeviceManager manager(std::make_unique<FakeSource>(state), Tick);
    manager.SetSink(&sink);
    IDevice *a = manager.GetDevice(DeviceType::Microphone, 0);

    // The new microphone is put in front of the known one, so the manager has to match devices by
    // identity and not by position. Only Mic B is reported as added.
    state.lists[DeviceType::Microphone] = {{"Mic B", "b"}, {"Mic A", "a"}};
    state.handler(DeviceType::Microphone);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"add Mic B"}));
    ASSERT_EQ(manager.DeviceCount(DeviceType::Microphone), 2);
    EXPECT_EQ(manager.GetDevice(DeviceType::Microphone, 1), a); // kept, in the source's order

    // Removing the microphone under test ends its test.
    ASSERT_TRUE(manager.TestMic(a));
    sink.mic(1);
    state.lists[DeviceType::Microphone] = {{"Mic B", "b"}};
    state.handler(DeviceType::Microphone);
    // The test ends before the removal is reported, so a sink never hears of a removed device that
    // is still being tested.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"add Mic B", "mic stop", "remove Mic A"}));
    EXPECT_EQ(a->GetName(), "Mic A"); // a removed device stays valid
    EXPECT_FALSE(manager.TestMic(a));

    // With the last one gone, the synthetic microphone stands in.
    sink.events.clear();
    state.lists[DeviceType::Microphone].clear();
    state.handler(DeviceType::Microphone);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"remove Mic B", "add Test microphone"}));
    EXPECT_EQ(manager.DeviceCount(DeviceType::Microphone), 1);

    // A change the list does not show, or of an unknown kind, reports nothing.
    sink.events.clear();
    state.handler(DeviceType::Speaker);
    state.handler(7);
    EXPECT_TRUE(sink.events.empty());
}

TEST(DeviceManagerLifetimeTest, DestroyingTheManagerDuringTestsStopsThem)
{
    // Lives outside the inner block, so it can still be counted after the manager was destroyed in
    // the middle of both tests.
    RecordingSink sink;
    {
        DeviceManager manager(makeSyntheticDeviceSource(), Tick);
        manager.SetSink(&sink);
        ASSERT_TRUE(manager.TestMic(manager.GetDevice(DeviceType::Microphone, 0)));
        ASSERT_TRUE(manager.TestSpeaker(manager.GetDevice(DeviceType::Speaker, 0), nullptr));
        sink.mic(2);
        sink.speaker(2);
    }
    const size_t levels = sink.micCount() + sink.speakerCount();
    TestWait::quietFor(int((10 * Tick).count()));
    EXPECT_EQ(sink.micCount() + sink.speakerCount(), levels);
}

TEST(DeviceManagerLifetimeTest, NoLevelReachesASinkOnceItIsReplaced)
{
    RecordingSink second;
    DeviceManager manager(makeSyntheticDeviceSource(), Tick);
    auto first = std::make_unique<RecordingSink>();
    manager.SetSink(first.get());
    ASSERT_TRUE(manager.TestMic(manager.GetDevice(DeviceType::Microphone, 0)));
    // Two levels show that the level thread is busy delivering at the moment the sink is replaced.
    first->mic(2);
    // The running test carries on with the new sink. The call may return only when no delivery to
    // the old one is in progress, since that one is freed next.
    manager.SetSink(&second);
    first.reset(); // a level delivered to it now would touch freed memory
    // The wait answers fewer levels after its deadline, so the size is what proves that they
    // reached the second sink.
    EXPECT_EQ(second.mic(2).size(), 2u);
}

namespace {
// Reads the setting from the own client instead of the engine, so the check covers the way from
// one to the other. It also answers false if the instance is not a RoutineClient, which the later
// check for true rules out.
bool ownSoundGainControl()
{
    auto *own = dynamic_cast<pramox::RoutineClient *>(RoutineInstance(0));
    return own && own->sound().gainControl();
}
} // namespace

TEST(DeviceManagerLifetimeTest, StandInEntryPointsUseTheSyntheticDevicesWhenAsked)
{
    useSyntheticDevices(true);
    IMultimediaManager *manager = CreateMultimediaManager();
    for (uint8_t type : {DeviceType::Camera, DeviceType::Microphone, DeviceType::Speaker})
        EXPECT_EQ(manager->DeviceCount(type), 1);
    EXPECT_EQ(CreateAudioEngine()->StartMic(), 0);
    EXPECT_EQ(CreateAudioEngine()->StartSpeaker(), 0);
    // The gain control of the own client's voice processing switches, and the engine says so.
    EXPECT_EQ(CreateAudioEngine()->SetAgcFlag(false), 0);
    EXPECT_FALSE(ownSoundGainControl());
    EXPECT_EQ(CreateAudioEngine()->SetAgcFlag(true), 0);
    EXPECT_TRUE(ownSoundGainControl());

    // Switching sources while a test runs stops the test.
    RecordingSink sink;
    manager->SetSink(&sink);
    ASSERT_TRUE(manager->TestMic(manager->GetDevice(DeviceType::Microphone, 0)));
    sink.mic(1);
    // Asking for the synthetic devices a second time still counts as a switch. The manager pointer
    // obtained before stays usable afterwards.
    useSyntheticDevices(true);
    EXPECT_FALSE(manager->StopTestMic());
    // The manager is not destroyed here while the sink is a local of this test, so it has to be
    // detached before the test returns.
    manager->SetSink(nullptr);
}

TEST(DeviceManagerSoundChoiceTest, TheTestedOrPreparedDeviceBecomesTheClassSoundsUntilItGoes)
{
    FakeSource::State state;
    state.lists[DeviceType::Microphone] = {{"Desk", "mic-desk"}, {"Headset", "mic-real"}};
    state.lists[DeviceType::Speaker] = {{"Monitor", "out-monitor"}, {"Headset", "out-headset"}};
    // Shared with the manager, which writes the choice while the test reads it.
    auto choice = std::make_shared<SoundDeviceChoice>();
    DeviceManager manager(std::make_unique<FakeSource>(state), Tick, choice);
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Microphone), "");
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Speaker), "");

    // The device check tests the headset; the settings later prepare the desk microphone.
    ASSERT_TRUE(manager.TestMic(manager.GetDevice(DeviceType::Microphone, 1)));
    ASSERT_TRUE(manager.TestSpeaker(manager.GetDevice(DeviceType::Speaker, 1), nullptr));
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Microphone), "mic-real");
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Speaker), "out-headset");
    // The version changes with a new choice, so a reader can notice it without comparing names.
    const uint64_t before = choice->version(SoundDeviceChoice::Microphone);
    manager.GetDevice(DeviceType::Microphone, 0)->Prepare();
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Microphone), "mic-desk");
    EXPECT_NE(choice->version(SoundDeviceChoice::Microphone), before);
    manager.GetDevice(DeviceType::Camera, 0)->Prepare(); // a camera is no sound device
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Speaker), "out-headset");

    // The headset is unplugged: the sound goes back to the default speaker, and the handle the
    // user still holds chooses nothing.
    IDevice *headset = manager.GetDevice(DeviceType::Speaker, 1);
    state.lists[DeviceType::Speaker] = {{"Monitor", "out-monitor"}};
    state.handler(DeviceType::Speaker);
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Speaker), "");
    headset->Prepare();
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Speaker), "");
    // Losing the speaker resets only the speaker's choice; the microphone's is kept separately.
    EXPECT_EQ(choice->chosen(SoundDeviceChoice::Microphone), "mic-desk");
}
