#include "frameworks/libPramoxOSX/src/ClientSound.h"
#include "frameworks/libPramoxOSX/src/PulseDevices.h"
#include "frameworks/libPramoxOSX/src/SoundLevel.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "testsupport/TestWait.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

// The class's sound on a sound server the test starts: two null sinks ("roomA", "roomB", each
// with a monitor source that hears what it plays) and a microphone fed with a voice from a pipe
// ("voice"). The sound plays on, and captures from, the device chosen, also after a change.

using namespace pramox;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

class SoundServer
{
public:
    bool start()
    {
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        if (program.isEmpty() || !m_dir.isValid())
            return false;
        const QString socket = m_dir.filePath("native");
        m_fifo = m_dir.filePath("voice.fifo").toStdString();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir.path());
        env.insert("XDG_RUNTIME_DIR", m_dir.path());
        m_process.setProcessEnvironment(env);
        m_process.start(program,
                        {"-n",
                         "--daemonize=no",
                         "--exit-idle-time=-1",
                         "--use-pid-file=no",
                         "--disable-shm=yes",
                         "-F",
                         "/dev/null",
                         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                         "--load=module-null-sink sink_name=roomA",
                         "--load=module-null-sink sink_name=roomB",
                         "--load=module-pipe-source source_name=voice format=s16le rate=48000 "
                         "channels=1 file="
                             + QString::fromStdString(m_fifo)});
        if (!m_process.waitForStarted(TestWait::deadlineMs()))
            return false;
        const char *old = std::getenv("PULSE_SERVER");
        m_oldServer = old ? old : "";
        m_hadServer = old != nullptr;
        setenv("PULSE_SERVER", ("unix:" + socket).toStdString().c_str(), 1);
        // The server is up once its socket and the voice's pipe are there.
        return TestWait::until([&] {
            return m_process.state() == QProcess::Running && QFileInfo::exists(socket)
                   && QFileInfo::exists(QString::fromStdString(m_fifo));
        });
    }

    ~SoundServer()
    {
        stopVoice();
        if (m_hadServer)
            setenv("PULSE_SERVER", m_oldServer.c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
        m_process.kill();
        m_process.waitForFinished(TestWait::deadlineMs());
    }

    // Speaks a voice into the "voice" microphone, in real time, until stopped.
    void startVoice()
    {
        m_voice = std::jthread([fifo = m_fifo](std::stop_token stop) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            SpeechSignal voice(5);
            std::array<int16_t, sound::FrameSamples> frame;
            auto due = Clock::now();
            while (!stop.stop_requested()) {
                voice.next(frame.data(), frame.size());
                if (::write(fd, frame.data(), sizeof frame) < 0)
                    break;
                due += std::chrono::milliseconds(sound::FrameMs);
                std::this_thread::sleep_until(due);
            }
            ::close(fd);
        });
    }
    void stopVoice()
    {
        if (m_voice.joinable()) {
            m_voice.request_stop();
            m_voice.join();
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    std::string m_fifo;
    std::string m_oldServer;
    bool m_hadServer = false;
    std::jthread m_voice;
};

// Listens to what a sink plays through its monitor: the loudest level of the last frames read.
class Monitor
{
public:
    explicit Monitor(const std::string &sink)
        : m_source(PulseMicrophone::open(sink + ".monitor"))
    {
        if (!m_source)
            return;
        m_thread = std::jthread([this](std::stop_token stop) {
            std::array<int16_t, sound::FrameSamples> frame;
            while (!stop.stop_requested() && m_source->read(frame.data())) {
                const uint16_t level = soundLevel(frame.data(), frame.size());
                uint16_t peak = m_peak.load();
                while (level > peak && !m_peak.compare_exchange_weak(peak, level)) {
                }
                ++m_frames;
            }
        });
    }
    bool valid() const { return m_source != nullptr; }
    // The loudest level since the last call, once a frame has come since then; -1 until then.
    int take()
    {
        if (m_frames.exchange(0) == 0)
            return -1;
        return m_peak.exchange(0);
    }

private:
    std::unique_ptr<PulseMicrophone> m_source;
    std::atomic<uint16_t> m_peak{0};
    std::atomic<int> m_frames{0};
    std::jthread m_thread; // last: stops before the source goes
};

// Waits until a level above 0 comes (heard), or ten frames in a row at 0 (quiet).
bool heard(Monitor &monitor)
{
    return TestWait::until([&] { return monitor.take() > 0; });
}
bool quiet(const std::function<int()> &take)
{
    int silent = 0;
    return TestWait::until([&] {
        const int level = take();
        if (level > 0)
            silent = 0;
        else if (level == 0)
            ++silent;
        return silent >= 10;
    });
}

struct SoundServerTest : ::testing::Test
{
    SoundServer server;
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty())
            GTEST_SKIP() << "no pulseaudio on this machine";
        ASSERT_TRUE(server.start());
    }
};

} // namespace

TEST_F(SoundServerTest, ThePlayedSoundGoesToTheChosenSpeakerAndFollowsAChange)
{
    Monitor roomA("roomA");
    Monitor roomB("roomB");
    ASSERT_TRUE(roomA.valid() && roomB.valid());
    auto choice = std::make_shared<SoundDeviceChoice>();
    choice->choose(SoundDeviceChoice::Speaker, "roomB");
    ClientSound sound;
    sound.setRealDevices([] { return true; });
    sound.setDeviceChoice(choice);
    sound.openSpeaker(true);

    // A speaker's voice comes over the line, a packet every 20 ms.
    std::jthread line([&sound](std::stop_token stop) {
        SpeechSignal voice(9);
        SpeechEncoder encoder;
        std::array<int16_t, sound::FrameSamples> frame;
        auto due = Clock::now();
        for (uint32_t n = 0; !stop.stop_requested(); ++n) {
            voice.next(frame.data(), frame.size());
            sound.receive(
                AudioPacket{9, n, n * uint32_t(sound::FrameSamples), encoder.encode(frame.data())});
            due += std::chrono::milliseconds(sound::FrameMs);
            std::this_thread::sleep_until(due);
        }
    });

    ASSERT_TRUE(heard(roomB));
    EXPECT_TRUE(quiet([&] { return roomA.take(); }));

    choice->choose(SoundDeviceChoice::Speaker, "roomA");
    ASSERT_TRUE(heard(roomA));
    EXPECT_TRUE(quiet([&] { return roomB.take(); }));
    line.request_stop();
    line.join();
    sound.stop();
}

TEST_F(SoundServerTest, TheMicrophoneCapturesFromTheChosenSourceAndFollowsAChange)
{
    server.startVoice();
    auto choice = std::make_shared<SoundDeviceChoice>();
    choice->choose(SoundDeviceChoice::Microphone, "voice");
    ClientSound sound;
    sound.setRealDevices([] { return true; });
    sound.setDeviceChoice(choice);
    sound.openMicrophone(true);
    ASSERT_TRUE(TestWait::until([&] { return sound.takeMicLevel() > 0; }));

    // A silent source: nothing plays on roomA.
    choice->choose(SoundDeviceChoice::Microphone, "roomA.monitor");
    EXPECT_TRUE(quiet([&] { return int(sound.takeMicLevel()); }));
    choice->choose(SoundDeviceChoice::Microphone, "voice");
    EXPECT_TRUE(TestWait::until([&] { return sound.takeMicLevel() > 0; }));
    sound.stop();
}
