#include "platform/AudioDeviceMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

namespace {

// A sound system played by the test: default devices it names, and changes it reports from a
// thread of its own.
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
    // Reports the change from another thread, as the sound server's client does.
    void report(int kind, const AudioDeviceState &state)
    {
        if (m_changed)
            std::thread([this, kind, state] { m_changed(kind, state); }).join();
    }

private:
    Changed m_changed;
};

class AudioDeviceMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioDeviceMonitor::shared().setBackend(backend);
        NotificationCenter::defaultCenter().addObserver(
            &context, NotificationNames::AudioDeviceChange, [this](const QVariantMap &info) {
                posted.append(info.value("type").toString() + ":"
                              + QString::number(info.value("audio").toInt()));
                onMainThread
                    = onMainThread
                      && QThread::currentThread() == QCoreApplication::instance()->thread();
            });
    }
    void TearDown() override { AudioDeviceMonitor::shared().setBackend(nullptr); }

    // Waits until the change reported last has been posted: the changes reach the main thread
    // in the order they were reported, so every earlier one has been dealt with by then.
    bool postedLast(const QString &notification)
    {
        return TestWait::until([&] { return !posted.isEmpty() && posted.last() == notification; });
    }

    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    QObject context;
    QStringList posted;
    bool onMainThread = true;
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

TEST_F(AudioDeviceMonitorTest, VolumesOutsideZeroToOneReadAsZero)
{
    const struct
    {
        double reported;
        float read;
    } cases[] = {{1.0, 1.0f}, {0.25, 0.25f}, {0.0, 0.0f}, {1.5, 0.0f}, {-0.1, 0.0f}};
    for (const auto &c : cases) {
        backend->defaults[1].volume = c.reported;
        EXPECT_FLOAT_EQ(AudioDeviceMonitor::shared().volume(AudioDeviceMonitor::Output), c.read)
            << c.reported;
    }
    EXPECT_FLOAT_EQ(AudioDeviceMonitor::shared().volume(7), 0.0f);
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
    EXPECT_FLOAT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Input), 0.5f);
    backend->defaults[1].volume = 0;
    // A real silent device stays silent.
    EXPECT_FLOAT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), 0.0f);

    auto serverless = std::make_shared<ScriptedBackend>();
    serverless->server = false;
    monitor.setBackend(serverless);
    EXPECT_FLOAT_EQ(monitor.volume(AudioDeviceMonitor::Input), 0.0f);
    EXPECT_FLOAT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Input), 1.0f);
    EXPECT_FLOAT_EQ(monitor.volumeForSettings(AudioDeviceMonitor::Output), 1.0f);
}
