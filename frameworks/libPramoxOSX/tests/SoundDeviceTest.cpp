#include "frameworks/libPramoxOSX/src/ClientSound.h"
#include "frameworks/libPramoxOSX/src/SoundDeviceChoice.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "testsupport/TestWait.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// Which devices the class's sound takes, and how it follows the user's choice, with devices
// that stand in for the sound server's.

using namespace pramox;

namespace {

// The sound server's devices as the test sets them up: names that open, and which are open now.
class FakeOpener : public SoundDeviceOpener
{
public:
    explicit FakeOpener(std::set<std::string> present)
        : m_present(std::move(present))
    {}

    std::unique_ptr<SoundSource> microphone(const std::string &name) override;
    std::unique_ptr<SoundSink> speaker(const std::string &name) override;

    // Devices open now, microphones as "mic:NAME" and speakers as "out:NAME".
    std::vector<std::string> open()
    {
        std::lock_guard lock(m_mutex);
        return m_open;
    }
    bool isOpen(const std::string &device)
    {
        const auto now = open();
        return std::find(now.begin(), now.end(), device) != now.end();
    }
    // Makes that open device fail at its next read or write.
    void fail(const std::string &device)
    {
        std::lock_guard lock(m_mutex);
        m_failing.insert(device);
    }

private:
    friend class FakeDevice;
    bool opened(const std::string &device)
    {
        std::lock_guard lock(m_mutex);
        m_open.push_back(device);
        return true;
    }
    void closed(const std::string &device)
    {
        std::lock_guard lock(m_mutex);
        m_open.erase(std::find(m_open.begin(), m_open.end(), device));
    }
    bool failing(const std::string &device)
    {
        std::lock_guard lock(m_mutex);
        return m_failing.contains(device);
    }

    const std::set<std::string> m_present;
    std::mutex m_mutex;
    std::vector<std::string> m_open;
    std::set<std::string> m_failing;
};

// A device that takes or gives a frame every 2 ms (faster than real time keeps the test short).
class FakeDevice
    : public SoundSource
    , public SoundSink
{
public:
    FakeDevice(FakeOpener &owner, std::string name)
        : m_owner(owner)
        , m_name(std::move(name))
    {
        m_owner.opened(m_name);
    }
    ~FakeDevice() override { m_owner.closed(m_name); }
    bool read(int16_t *frame) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A 1 kHz square wave: loud enough to pass the voice processing.
        for (int i = 0; i < sound::FrameSamples; ++i)
            frame[i] = int16_t(i / 24 % 2 ? 8000 : -8000);
        return !m_owner.failing(m_name);
    }
    bool write(const int16_t *) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !m_owner.failing(m_name);
    }

private:
    FakeOpener &m_owner;
    const std::string m_name;
};

std::unique_ptr<SoundSource> FakeOpener::microphone(const std::string &name)
{
    if (!m_present.contains("mic:" + name))
        return nullptr;
    return std::make_unique<FakeDevice>(*this, "mic:" + name);
}

std::unique_ptr<SoundSink> FakeOpener::speaker(const std::string &name)
{
    if (!m_present.contains("out:" + name))
        return nullptr;
    return std::make_unique<FakeDevice>(*this, "out:" + name);
}

struct Devices
{
    std::shared_ptr<FakeOpener> opener;
    std::shared_ptr<SoundDeviceChoice> choice = std::make_shared<SoundDeviceChoice>();
    ClientSound sound;

    explicit Devices(std::set<std::string> present)
        : opener(std::make_shared<FakeOpener>(std::move(present)))
    {
        sound.setUserId(7);
        sound.setRealDevices([] { return true; });
        sound.setDeviceOpener(opener);
        sound.setDeviceChoice(choice);
    }
};

} // namespace

TEST(SoundDeviceTest, TheChosenDeviceElseTheDefaultElseTheSyntheticOne)
{
    const struct
    {
        const char *what;
        std::set<std::string> present;
        const char *chosen;
        std::vector<std::string> open; // none: the synthetic devices
    } cases[] = {
        {"chosen", {"mic:", "mic:usb", "out:", "out:usb"}, "usb", {"mic:usb", "out:usb"}},
        {"nothing chosen", {"mic:", "mic:usb", "out:", "out:usb"}, "", {"mic:", "out:"}},
        {"chosen one gone", {"mic:", "out:"}, "usb", {"mic:", "out:"}},
        {"no sound server", {}, "usb", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Devices setup(c.present);
        setup.choice->choose(SoundDeviceChoice::Microphone, c.chosen);
        setup.choice->choose(SoundDeviceChoice::Speaker, c.chosen);
        setup.sound.openMicrophone(true);
        setup.sound.openSpeaker(true);
        // The microphone delivers sound, from whichever device it took; the speaker's thread
        // opens its device in its own time.
        ASSERT_TRUE(TestWait::until([&] { return setup.sound.takeMicLevel() > 0; }));
        std::vector<std::string> open;
        TestWait::until([&] {
            open = setup.opener->open();
            std::sort(open.begin(), open.end());
            return open == c.open;
        });
        EXPECT_EQ(open, c.open);
        setup.sound.stop();
        EXPECT_TRUE(setup.opener->open().empty());
    }
}

TEST(SoundDeviceTest, AChoiceMadeInClassIsFollowedAndAFailingDeviceGivesWayToTheDefault)
{
    Devices setup({"mic:", "mic:desk", "mic:headset", "out:", "out:desk", "out:headset"});
    setup.choice->choose(SoundDeviceChoice::Microphone, "desk");
    setup.choice->choose(SoundDeviceChoice::Speaker, "desk");
    setup.sound.openMicrophone(true);
    setup.sound.openSpeaker(true);
    // Somebody speaks all along, at the devices' pace: the speaker plays (it rests while nobody
    // is heard, and only takes up a new choice once it plays again).
    std::jthread line([&setup](std::stop_token stop) {
        SpeechEncoder encoder;
        const std::array<int16_t, sound::FrameSamples> frame{};
        for (uint32_t n = 0; !stop.stop_requested(); ++n) {
            setup.sound.receive(
                AudioPacket{9, n, n * uint32_t(sound::FrameSamples), encoder.encode(frame.data())});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    ASSERT_TRUE(TestWait::until(
        [&] { return setup.opener->isOpen("mic:desk") && setup.opener->isOpen("out:desk"); }));

    // The settings choose the headset while the class goes on.
    setup.choice->choose(SoundDeviceChoice::Microphone, "headset");
    setup.choice->choose(SoundDeviceChoice::Speaker, "headset");
    ASSERT_TRUE(TestWait::until([&] {
        return setup.opener->open() == std::vector<std::string>{"mic:headset", "out:headset"}
               || setup.opener->open() == std::vector<std::string>{"out:headset", "mic:headset"};
    }));

    // The headset is pulled out: both threads go on with the default devices.
    setup.opener->fail("mic:headset");
    setup.opener->fail("out:headset");
    ASSERT_TRUE(TestWait::until([&] {
        return setup.opener->isOpen("mic:") && setup.opener->isOpen("out:")
               && setup.opener->open().size() == 2;
    }));
    setup.sound.takeMicLevel();
    EXPECT_TRUE(TestWait::until([&] { return setup.sound.takeMicLevel() > 0; }));
    line.request_stop();
    line.join();
    setup.sound.stop();
}
