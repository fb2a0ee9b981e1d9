#pragma once

// A user's desktop sound for the end-to-end flows: a sound server of the desk's own in the runtime
// folder of the user's profile, which the desk's client finds and uses as it would on a user's
// desktop, with a loudspeaker the test records and a microphone the test can speak into.

#include "testsupport/TestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace DeskSounds {

constexpr int Rate = 48000;
// The voice: bursts of two tones, 150 ms each with 100 ms between them.
constexpr double ToneA = 520;
constexpr double ToneB = 780;

// A user's sound server, in the runtime folder of the user's profile: a loudspeaker ("speaker",
// a null sink the test records through its monitor) and a microphone ("microphone": fed by the
// test when the user speaks, silent otherwise).
class DeskSound
{
public:
    // The machine has the sound server and the recorder the desks need.
    static bool available()
    {
        return !QStandardPaths::findExecutable("pulseaudio").isEmpty()
               && !QStandardPaths::findExecutable("parec").isEmpty();
    }

    bool start(const QString &runtime, bool speaks)
    {
        m_runtime = runtime;
        QDir().mkpath(runtime + "/pulse");
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = runtime + "/pulse/native";
        m_fifo = speaks ? (runtime + "/voice.fifo").toStdString() : std::string();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", runtime);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.remove("PULSE_SERVER");
        // Every sound server claims one name on its user's session bus and ends when another
        // holds it. The desks are users of their own, but the test program's session bus (the
        // accessibility bus's, once a class has run) would be shared by all of them, and every
        // desk after the first would lose its server: each desk's server gets no session bus.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/no-session-bus");
        m_server.setProcessEnvironment(env);
        QStringList arguments{"-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--use-pid-file=no",
                              "--disable-shm=yes",
                              "-F",
                              "/dev/null",
                              "--load=module-native-protocol-unix auth-anonymous=1 socket="
                                  + socket,
                              "--load=module-null-sink sink_name=speaker"};
        arguments << (speaks ? "--load=module-pipe-source source_name=microphone format=s16le "
                               "rate=48000 channels=1 file="
                                   + QString::fromStdString(m_fifo)
                             : QStringLiteral("--load=module-null-source source_name=microphone"));
        m_server.start(QStandardPaths::findExecutable("pulseaudio"), arguments);
        // The server makes its socket before its microphone's pipe: a voice that opened the
        // pipe before it was made would never speak.
        if (!m_server.waitForStarted(TestWait::deadlineMs()) || !TestWait::until([&] {
                return QFileInfo::exists(socket)
                       && (m_fifo.empty() || QFileInfo::exists(QString::fromStdString(m_fifo)));
            }))
            return false;
        m_recording = runtime + "/speaker.raw";
        env.insert("PULSE_SERVER", "unix:" + socket);
        m_recorder.setProcessEnvironment(env);
        m_recorder.start(QStandardPaths::findExecutable("parec"),
                         {"--device=speaker.monitor",
                          "--raw",
                          "--format=s16le",
                          "--rate=48000",
                          "--channels=1",
                          "--latency-msec=20",
                          m_recording});
        // The loudspeaker is heard once the recording grows: a server that ended after making
        // its socket records nothing, and the desk is not there.
        if (!m_recorder.waitForStarted(TestWait::deadlineMs()) || !TestWait::until([&] {
                return QFileInfo(m_recording).size() > 0 || m_server.state() == QProcess::NotRunning
                       || m_recorder.state() == QProcess::NotRunning;
            }))
            return false;
        if (m_server.state() == QProcess::NotRunning || m_recorder.state() == QProcess::NotRunning)
            return false;
        if (speaks)
            speak();
        return true;
    }

    ~DeskSound()
    {
        if (m_voice.joinable()) {
            m_voice.request_stop();
            m_voice.join();
        }
        for (QProcess *p : {&m_recorder, &m_server}) {
            p->kill();
            p->waitForFinished(TestWait::deadlineMs());
        }
    }

    // How much of what the loudspeaker played in the last second is at these tones (0..1; the
    // speaking desk's voice unless told), and how loud that is (root mean square).
    struct Heard
    {
        double toneShare = 0;
        double rms = 0;
    };
    Heard lastSecond(std::initializer_list<double> frequencies = {ToneA, ToneB}) const
    {
        QFile file(m_recording);
        if (!file.open(QIODevice::ReadOnly) || file.size() < 2 * Rate)
            return {};
        file.seek((file.size() / 2 - Rate) * 2);
        const QByteArray bytes = file.read(2 * Rate);
        const auto *s = reinterpret_cast<const int16_t *>(bytes.constData());
        const int n = int(bytes.size() / 2);
        double total = 0;
        for (int i = 0; i < n; ++i)
            total += double(s[i]) * s[i];
        Heard heard;
        heard.rms = n ? std::sqrt(total / n) : 0;
        if (total <= 0)
            return heard;
        // The energy at the tones (Goertzel over 10 ms blocks, in each of which a burst keeps its
        // phase), as a share of the whole.
        constexpr int Block = Rate / 100;
        double tones = 0;
        for (int from = 0; from + Block <= n; from += Block) {
            for (double f : frequencies) {
                const double c = 2 * std::cos(2 * std::numbers::pi * f / Rate);
                double s1 = 0, s2 = 0;
                for (int i = from; i < from + Block; ++i) {
                    const double s0 = s[i] + c * s1 - s2;
                    s2 = s1;
                    s1 = s0;
                }
                tones += (s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / Block;
            }
        }
        heard.toneShare = tones / total;
        return heard;
    }
    // The loudspeaker played the speaking desk's voice in the last second.
    bool hearsVoice() const
    {
        const Heard h = lastSecond();
        return h.rms > 300 && h.toneShare > 0.5;
    }
    // The loudspeaker played anything clearly louder than silence in the last second.
    bool hearsSound() const { return lastSecond().rms > 300; }

private:
    void speak()
    {
        m_voice = std::jthread([fifo = m_fifo](std::stop_token stop) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            std::vector<int16_t> frame(Rate / 50);
            auto due = std::chrono::steady_clock::now();
            for (int64_t at = 0; !stop.stop_requested();) {
                // The server stops reading the pipe while nobody records from the microphone,
                // and the pipe then fills: wait for room a little at a time so that a stop is
                // heard.
                pollfd room{fd, POLLOUT, 0};
                const int ready = ::poll(&room, 1, 50);
                if (ready < 0 || (ready > 0 && !(room.revents & POLLOUT)))
                    break;
                if (ready == 0) {
                    due = std::chrono::steady_clock::now();
                    continue;
                }
                for (int16_t &sample : frame) {
                    const int64_t inCycle = at % (Rate / 2); // two bursts and two gaps
                    const bool first = inCycle < Rate * 150 / 1000;
                    const bool second
                        = inCycle >= Rate / 4 && inCycle < Rate / 4 + Rate * 150 / 1000;
                    const double f = first ? ToneA : ToneB;
                    sample = first || second ? int16_t(
                                 8000 * std::sin(2 * std::numbers::pi * f * double(at) / Rate))
                                             : 0;
                    ++at;
                }
                if (::write(fd, frame.data(), frame.size() * 2) < 0)
                    break;
                due += std::chrono::milliseconds(20);
                std::this_thread::sleep_until(due);
            }
            ::close(fd);
        });
    }

    QString m_runtime;
    QString m_recording;
    std::string m_fifo;
    QProcess m_server;
    QProcess m_recorder;
    std::jthread m_voice;
};

} // namespace DeskSounds
