#include "platform/AudioDeviceMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/tests/SoundServer.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <cmath>
#include <limits>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A sound system played by the test: default devices it names, and changes and the server's
// coming and going it reports from a thread of its own.
class ScriptedBackend : public AudioDeviceBackend
{
public:
    bool server = true;
    AudioDeviceState defaults[2]
        = {{"mic", 0.5, "analog-input"}, {"speakers", 0.8, "analog-output"}};

    bool start(Changed changed) override
    {
        m_changed = std::move(changed);
        return server;
    }
    std::optional<AudioDeviceState> defaultDevice(int kind) override
    {
        if (!server)
            return std::nullopt;
        return defaults[kind];
    }
    void setReachability(Reachability reachability) override
    {
        m_reachability = std::move(reachability);
    }
    // Reports the change from another thread, as the sound server's client does.
    void report(int kind, const AudioDeviceState &state)
    {
        if (m_changed)
            std::thread([this, kind, state] { m_changed(kind, state); }).join();
    }
    // The server goes away or comes back, as the client finds from its own thread.
    void reach(bool reachable)
    {
        server = reachable;
        if (m_reachability)
            std::thread([this, reachable] { m_reachability(reachable); }).join();
    }

private:
    Changed m_changed;
    Reachability m_reachability;
};

// Records the "AudioDeviceChange" notifications as "type:audio" and whether all came on the main
// thread.
struct PostedAudioChanges
{
    PostedAudioChanges()
    {
        NotificationCenter::defaultCenter().addObserver(
            &context, NotificationNames::AudioDeviceChange, [this](const QVariantMap &info) {
                posted.append(info.value("type").toString() + ":"
                              + QString::number(info.value("audio").toInt()));
                onMainThread
                    = onMainThread
                      && QThread::currentThread() == QCoreApplication::instance()->thread();
            });
    }

    // Waits until the change reported last has been posted: the changes reach the main thread
    // in the order they were reported, so every earlier one has been dealt with by then.
    bool postedLast(const QString &notification)
    {
        return TestWait::until([&] { return !posted.isEmpty() && posted.last() == notification; });
    }

    QObject context;
    QStringList posted;
    bool onMainThread = true;
};

class AudioDeviceMonitorTest
    : public ::testing::Test
    , public PostedAudioChanges
{
protected:
    void SetUp() override { AudioDeviceMonitor::shared().setBackend(backend); }
    void TearDown() override { AudioDeviceMonitor::shared().setBackend(nullptr); }

    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
};

// The monitor on the system's own backend, against a sound server of the test's own that the test
// starts, stops and starts again.
class AudioDeviceMonitorServerTest
    : public ::testing::Test
    , public PostedAudioChanges
{
protected:
    void SetUp() override
    {
        const QString missing = SoundServer::missingProgram();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString()
                         << " is not installed: the monitor is tried against a real sound server "
                            "(Debian's pulseaudio and pulseaudio-utils)";
        server.emplace();
        server->useFromThisProcess();
        AudioDeviceMonitor::shared().setBackend(nullptr);
    }
    void TearDown() override
    {
        AudioDeviceMonitor::shared().setBackend(nullptr);
        server.reset();
    }

    // The output volume the monitor reads, in whole percent.
    static long outputPercent()
    {
        return std::lround(AudioDeviceMonitor::shared().volume(AudioDeviceMonitor::Output) * 100);
    }

    std::optional<SoundServer> server;
};

} // namespace

TEST_F(AudioDeviceMonitorTest, ChangesOfTheWatchedDevicesArePostedOnTheMainThread)
{
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    monitor.watchDefaultDevice(AudioDeviceMonitor::Input);
    monitor.watchDefaultDevice(AudioDeviceMonitor::Output);

    backend->report(1, {"speakers", 0.6, "analog-output"});
    backend->report(0, {"mic", 0.5, "headset-input"});
    // Both at once, and a report that changes nothing.
    backend->report(1, {"speakers", 0.7, "headphones"});
    backend->report(1, {"speakers", 0.7, "headphones"});
    // The last change, after the one that changed nothing.
    backend->report(0, {"mic", 0.9, "headset-input"});
    ASSERT_TRUE(postedLast("volume:0"));

    EXPECT_EQ(posted, QStringList({"volume:1", "number:0", "volume:1", "number:1", "volume:0"}));
    EXPECT_TRUE(onMainThread);
}

TEST_F(AudioDeviceMonitorTest, OnlyTheDeviceThatWasTheDefaultIsWatched)
{
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    // Nothing is watched before it is asked for.
    backend->report(1, {"speakers", 0.1, "analog-output"});
    monitor.watchDefaultDevice(AudioDeviceMonitor::Output);
    backend->defaults[1] = {"hdmi", 1.0, "hdmi-output"};
    // A second call keeps the first device.
    monitor.watchDefaultDevice(AudioDeviceMonitor::Output);
    backend->report(1, {"hdmi", 0.3, "hdmi-output"});
    backend->report(1, {"speakers", 0.2, "analog-output"});
    backend->report(1, {"speakers", 0.2, "headphones"});
    ASSERT_TRUE(postedLast("number:1"));
    EXPECT_EQ(posted, QStringList({"volume:1", "number:1"}));
}

// One rule for every reader: a reported volume outside 0 … 1, or none at all, reads as 0.
TEST_F(AudioDeviceMonitorTest, VolumesOutsideZeroToOneReadAsZero)
{
    const struct
    {
        double reported;
        float read;
    } cases[] = {{1.0, 1.0f},
                 {0.25, 0.25f},
                 {0.0, 0.0f},
                 {1.5, 0.0f},
                 {-0.1, 0.0f},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<double>::infinity(), 0.0f}};
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    for (const auto &c : cases) {
        backend->defaults[1].volume = c.reported;
        EXPECT_FLOAT_EQ(AudioDeviceMonitor::readableVolume(c.reported), c.read) << c.reported;
        EXPECT_FLOAT_EQ(monitor.volume(AudioDeviceMonitor::Output), c.read) << c.reported;
        EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), std::optional(c.read))
            << c.reported;
    }
    EXPECT_FLOAT_EQ(monitor.volume(7), 0.0f);
}

TEST_F(AudioDeviceMonitorTest, WithoutASoundServerNothingIsWatchedOrPosted)
{
    backend->server = false;
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    monitor.watchDefaultDevice(AudioDeviceMonitor::Output);
    EXPECT_FALSE(monitor.isWatching(AudioDeviceMonitor::Output));
    EXPECT_FLOAT_EQ(monitor.volume(AudioDeviceMonitor::Output), 0.0f);
    backend->report(1, {"speakers", 0.1, "analog-output"});
    // Reports reach the monitor through its event queue: a call queued after this one marks
    // when it has been dealt with.
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        &monitor, [reached] { *reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(TestWait::until([&] { return *reached; }));
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(AudioDeviceMonitorTest, SettingsStartFromTheDeviceVolumeOrFullWhenUnreadable)
{
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Input), std::optional(0.5f));
    backend->defaults[1].volume = 0;
    // A real silent device stays silent.
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), std::optional(0.0f));

    auto serverless = std::make_shared<ScriptedBackend>();
    serverless->server = false;
    monitor.setBackend(serverless);
    EXPECT_FLOAT_EQ(monitor.volume(AudioDeviceMonitor::Input), 0.0f);
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Input), std::optional(1.0f));
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), std::optional(1.0f));
}

// Once a server has answered, a device that cannot be read has an unknown volume, not full volume:
// the server going away posts "volume" for each watched device, and its coming back posts the
// volumes again, with whatever else changed in between.
TEST_F(AudioDeviceMonitorTest, TheServerGoingAndComingBackIsPosted)
{
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    monitor.watchDefaultDevice(AudioDeviceMonitor::Input);
    monitor.watchDefaultDevice(AudioDeviceMonitor::Output);

    backend->reach(false);
    ASSERT_TRUE(postedLast("volume:1"));
    EXPECT_EQ(posted, QStringList({"volume:0", "volume:1"}));
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), std::nullopt);
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Input), std::nullopt);
    EXPECT_FLOAT_EQ(monitor.volume(AudioDeviceMonitor::Output), 0.0f);

    // Back: the microphone as it was, the speakers quieter and on another port.
    backend->defaults[1] = {"speakers", 0.3, "headphones"};
    backend->reach(true);
    ASSERT_TRUE(postedLast("number:1"));
    EXPECT_EQ(posted, QStringList({"volume:0", "volume:1", "volume:0", "volume:1", "number:1"}));
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), std::optional(0.3f));
    EXPECT_TRUE(onMainThread);
}

// A device asked for while no server answered is watched from the first time one does; until
// then the settings start from full volume, as on a machine without a mixer.
TEST_F(AudioDeviceMonitorTest, AServerReachedLaterBeginsTheWatching)
{
    auto late = std::make_shared<ScriptedBackend>();
    late->server = false;
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    monitor.setBackend(late);
    monitor.watchDefaultDevice(AudioDeviceMonitor::Output);
    EXPECT_FALSE(monitor.isWatching(AudioDeviceMonitor::Output));
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), std::optional(1.0f));

    late->reach(true);
    ASSERT_TRUE(postedLast("volume:1"));
    EXPECT_TRUE(monitor.isWatching(AudioDeviceMonitor::Output));
    // The input was never asked for.
    EXPECT_FALSE(monitor.isWatching(AudioDeviceMonitor::Input));
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), std::optional(0.8f));
    late->report(1, {"speakers", 0.2, "analog-output"});
    ASSERT_TRUE(TestWait::until([&] { return posted.size() == 2; }));
    EXPECT_EQ(posted, QStringList({"volume:1", "volume:1"}));
}

// A server that starts after the program is found once it answers: its sink is watched from then
// on, and its volume is read as the server has it.
TEST_F(AudioDeviceMonitorServerTest, AServerThatStartsLaterIsWatchedOnceItAnswers)
{
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    monitor.watchDefaultDevice(AudioDeviceMonitor::Output);
    EXPECT_FALSE(monitor.isWatching(AudioDeviceMonitor::Output));
    // No server has answered yet: the settings start from full volume.
    EXPECT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), std::optional(1.0f));

    ASSERT_TRUE(server->start());
    ASSERT_TRUE(server->setSinkVolume(30));
    ASSERT_TRUE(TestWait::until(
        [&] { return monitor.isWatching(AudioDeviceMonitor::Output) && outputPercent() == 30; }));
    ASSERT_TRUE(TestWait::until([&] { return posted.contains("volume:1"); }));
    EXPECT_EQ(std::lround(monitor.volumeForSettings(AudioDeviceMonitor::Output).value_or(-1) * 100),
              30);

    // Later changes of the sink are posted as well.
    ASSERT_TRUE(server->setSinkVolume(60));
    ASSERT_TRUE(TestWait::until([&] { return outputPercent() == 60; }));
    ASSERT_TRUE(postedLast("volume:1"));
    EXPECT_TRUE(onMainThread);
}

// A server that goes away and comes back is watched again: meanwhile the volume is unknown, and
// the sink's volume set after the restart is read and its change posted.
TEST_F(AudioDeviceMonitorServerTest, AfterARestartTheSinkIsWatchedAgain)
{
    AudioDeviceMonitor &monitor = AudioDeviceMonitor::shared();
    ASSERT_TRUE(server->start());
    monitor.watchDefaultDevice(AudioDeviceMonitor::Output);
    ASSERT_TRUE(monitor.isWatching(AudioDeviceMonitor::Output));
    EXPECT_EQ(outputPercent(), 100);

    server->stop();
    ASSERT_TRUE(
        TestWait::until([&] { return !monitor.volumeForSettings(AudioDeviceMonitor::Output); }));
    EXPECT_FALSE(monitor.defaultDevice(AudioDeviceMonitor::Output));
    ASSERT_TRUE(postedLast("volume:1"));
    posted.clear();

    ASSERT_TRUE(server->start());
    ASSERT_TRUE(server->setSinkVolume(30));
    ASSERT_TRUE(TestWait::until([&] { return outputPercent() == 30; }));
    ASSERT_TRUE(TestWait::until([&] { return posted.contains("volume:1"); }));
    EXPECT_TRUE(monitor.isWatching(AudioDeviceMonitor::Output));
    EXPECT_TRUE(onMainThread);
}
