#pragma once

#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "frameworks/libPramoxOSX/tests/ChildProgram.h"
#include "testsupport/TestWait.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// A sound server of the test's own (pulseaudio in a private folder, reached through its socket),
// with the devices the test loads: null sinks, whose monitor sources hear what they play, and a
// microphone fed from a pipe ("voice", when asked for). While it runs, PULSE_SERVER points this
// process, and the programs it starts, at it.
class TestSoundServer
{
public:
    static bool available() { return !QStandardPaths::findExecutable("pulseaudio").isEmpty(); }

    // Starts the server with null sinks of those names and, with voice, the piped microphone.
    bool start(const QStringList &sinks, bool voice)
    {
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        if (program.isEmpty() || !m_dir.isValid())
            return false;
        const QString socket = m_dir.filePath("native");
        m_fifo = voice ? m_dir.filePath("voice.fifo").toStdString() : std::string();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir.path());
        env.insert("XDG_RUNTIME_DIR", m_dir.path());
        m_process.setEnvironment(env);
        QStringList arguments{"-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--use-pid-file=no",
                              "--disable-shm=yes",
                              "-F",
                              "/dev/null",
                              "--load=module-native-protocol-unix auth-anonymous=1 socket="
                                  + socket};
        for (const QString &sink : sinks)
            arguments << "--load=module-null-sink sink_name=" + sink;
        if (voice)
            arguments << "--load=module-pipe-source source_name=voice format=s16le rate=48000 "
                         "channels=1 file="
                             + QString::fromStdString(m_fifo);
        if (!m_process.start(program, arguments))
            return false;
        const char *old = std::getenv("PULSE_SERVER");
        m_oldServer = old ? old : "";
        m_hadServer = old != nullptr;
        m_address = "unix:" + socket;
        setenv("PULSE_SERVER", m_address.toStdString().c_str(), 1);
        // The server is up once its socket (and the voice's pipe) are there.
        return TestWait::until([&] {
            return m_process.running() && QFileInfo::exists(socket)
                   && (m_fifo.empty() || QFileInfo::exists(QString::fromStdString(m_fifo)));
        });
    }

    ~TestSoundServer()
    {
        stopVoice();
        if (m_hadServer)
            setenv("PULSE_SERVER", m_oldServer.c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
        m_process.kill();
        m_process.waitForFinished(TestWait::deadlineMs());
    }

    // The address a client of this server is given (PULSE_SERVER).
    QString address() const { return m_address; }

    // Speaks a voice into the "voice" microphone, in real time, until stopped.
    void startVoice()
    {
        m_voice = std::jthread([fifo = m_fifo](std::stop_token stop) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            pramox::SpeechSignal voice(5);
            std::array<int16_t, pramox::sound::FrameSamples> frame;
            auto due = std::chrono::steady_clock::now();
            while (!stop.stop_requested()) {
                // The server stops reading the pipe while nobody records from "voice", and the
                // pipe then fills: wait for room a little at a time so that a stop is heard.
                pollfd room{fd, POLLOUT, 0};
                const int ready = ::poll(&room, 1, 50);
                if (ready < 0 || (ready > 0 && !(room.revents & POLLOUT)))
                    break;
                if (ready == 0) {
                    due = std::chrono::steady_clock::now();
                    continue;
                }
                voice.next(frame.data(), frame.size());
                if (::write(fd, frame.data(), sizeof frame) < 0)
                    break;
                due += std::chrono::milliseconds(pramox::sound::FrameMs);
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
    ChildProgram m_process;
    QString m_address;
    std::string m_fifo;
    std::string m_oldServer;
    bool m_hadServer = false;
    std::jthread m_voice;
};
