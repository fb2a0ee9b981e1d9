#pragma once

#include "testsupport/TestEnvironment.h"
#include "testsupport/TestWait.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

// A PulseAudio server of the test's own, started and stopped by the test: one null sink, "orvtest",
// and the native protocol on a socket in a temporary folder. Its runtime, state and configuration
// folders lie in that folder too, and it reaches no message bus, so no other sound server and no
// file of the user's takes part. The clients of this process find it through PULSE_SERVER while
// the server is in use (useFromThisProcess), and the earlier values come back with the server's
// end.
class SoundServer
{
public:
    static constexpr const char *SinkName = "orvtest";

    // Both the server and its control program are needed; empty when either is missing.
    static QString missingProgram()
    {
        for (const char *program : {"pulseaudio", "pactl"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QString::fromLatin1(program);
        return {};
    }

    SoundServer()
        : m_folder(TestEnvironment::root() + "/pulse-XXXXXX")
    {
        for (const char *sub : {"runtime", "state", "config"}) {
            QDir(m_folder.path()).mkpath(QString::fromLatin1(sub));
            QFile::setPermissions(m_folder.filePath(QString::fromLatin1(sub)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    ~SoundServer()
    {
        stop();
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

    QString socketPath() const { return m_folder.filePath("native"); }

    // The sound clients this process makes from now on connect to this server.
    void useFromThisProcess()
    {
        setForThisProcess("PULSE_SERVER", ("unix:" + socketPath()).toLocal8Bit());
        setForThisProcess("PULSE_COOKIE", m_folder.filePath("cookie").toLocal8Bit());
        setForThisProcess("PULSE_RUNTIME_PATH", m_folder.filePath("runtime").toLocal8Bit());
    }

    // Starts the server and waits until it takes connections.
    bool start()
    {
        m_process.setProcessEnvironment(environment());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStandardPaths::findExecutable("pulseaudio"),
            {"-n",
             "--daemonize=no",
             "--system=no",
             "--use-pid-file=no",
             "--exit-idle-time=-1",
             "--realtime=no",
             "--high-priority=no",
             "--log-target=stderr",
             "--log-level=error",
             QStringLiteral("--load=module-null-sink sink_name=%1").arg(SinkName),
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socketPath()});
        if (!m_process.waitForStarted(TestWait::deadlineMs()))
            return false;
        // The sink is loaded before the protocol: once the socket answers, the sink is there.
        return TestWait::until([this] {
                   if (m_process.state() != QProcess::Running)
                       return true;
                   QLocalSocket probe;
                   probe.connectToServer(socketPath());
                   return probe.waitForConnected(100);
               })
               && m_process.state() == QProcess::Running;
    }

    // Ends the server and waits until it has gone.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(TestWait::deadlineMs())) {
            m_process.kill();
            m_process.waitForFinished(TestWait::deadlineMs());
        }
    }

    // The sink's volume, in percent of full volume, set through the server's control program.
    bool setSinkVolume(int percent)
    {
        return control({"set-sink-volume", SinkName, QString::number(percent) + "%"});
    }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString root = m_folder.path();
        environment.insert("HOME", root);
        environment.insert("XDG_CONFIG_HOME", root + "/config");
        environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
        environment.insert("PULSE_RUNTIME_PATH", root + "/runtime");
        environment.insert("PULSE_STATE_PATH", root + "/state");
        environment.insert("PULSE_COOKIE", root + "/cookie");
        environment.insert("PULSE_SERVER", "unix:" + socketPath());
        // No message bus: a bus address that leads nowhere, and no display to start one for.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/no-bus");
        environment.remove("DISPLAY");
        return environment;
    }

    bool control(const QStringList &arguments)
    {
        QProcess pactl;
        pactl.setProcessEnvironment(environment());
        pactl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pactl.start(QStandardPaths::findExecutable("pactl"), arguments);
        return pactl.waitForFinished(TestWait::deadlineMs())
               && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }

    void setForThisProcess(const char *name, const QByteArray &value)
    {
        const QByteArray key(name);
        bool saved = false;
        for (const auto &entry : m_saved)
            saved = saved || entry.first == key;
        if (!saved)
            m_saved.emplace_back(key,
                                 qEnvironmentVariableIsSet(name)
                                     ? std::optional<QByteArray>(qgetenv(name))
                                     : std::nullopt);
        qputenv(name, value);
    }

    QTemporaryDir m_folder;
    QProcess m_process;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};
