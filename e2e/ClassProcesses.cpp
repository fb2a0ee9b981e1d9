/*
 * Runs the class service and the clients as real child processes and finds the clients' windows on
 * their X screen. The service writes its launch codes to a file in its folder; codeLine() reads
 * one back and a client takes it on standard input, so the service's start() has to succeed before
 * a client can be given a code. Each client's profile folder supplies its whole XDG environment,
 * and the same folder collects the output of every program started in it. Both classes own their
 * QProcess and end it on destruction, while the service's stop() reports whether a plain terminate
 * was enough.
 */
#include "e2e/ClassProcesses.h"

#include "TestPaths.h"
#include "testsupport/TestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>

namespace {

// Parents that mkpath() creates on the way keep their default permissions; only the last folder is
// narrowed to its owner. The XDG rules demand that of a runtime folder, which is one of those made
// here.
void makePrivateFolder(const QString &path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void endProcess(QProcess &process)
{
    // Also guards the kill() below: a QProcess that is not running has process id 0, and kill(0,
    // ...) would signal the test program's own process group.
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
    // A process stopped by freeze() acts on SIGTERM only once continued, hence the SIGCONT before
    // it. Without that the wait would run its full 15 s and end in a forced kill.
    process.terminate();
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(15000);
    }
}

} // namespace

ClassServiceProcess::ClassServiceProcess(const QString &folder)
    : m_folder(folder)
{
    makePrivateFolder(m_folder);
}

ClassServiceProcess::~ClassServiceProcess()
{
    if (m_process)
        endProcess(*m_process);
}

// The first start with port 0 lets the system choose. If the service then prints port 40123,
// m_port becomes 40123 and a later start() without a port asks for 40123 again, so clients can
// find the restarted service where it was.
bool ClassServiceProcess::start(int students, quint16 port)
{
    if (port != 0)
        m_port = port;
    // Codes of an earlier run must not be there for codeLine() to hand out.
    QFile::remove(m_folder + "/codes");
    m_process = std::make_unique<QProcess>();
    m_process->setStandardErrorFile(m_folder + "/service-errors.txt", QIODevice::Append);
    QStringList arguments{"--port",
                          QString::number(m_port),
                          "--students",
                          QString::number(students),
                          "--codes-file",
                          m_folder + "/codes",
                          "--key-file",
                          m_folder + "/key"};
    if (!m_runsSite)
        arguments << "--no-site";
    if (!m_mediaFolder.isEmpty())
        arguments << "--media-dir" << m_mediaFolder;
    if (m_holdsUploads)
        arguments << "--hold-uploads";
    m_process->start(QStringLiteral(ORV_E2E_SERVICE), arguments);
    QByteArray output;
    static const QRegularExpression listening(R"(listening on 127\.0\.0\.1:(\d+))");
    QRegularExpressionMatch match;
    // The service says where it listens once its codes are written.
    const bool up = TestWait::until([&] {
        // Output may arrive in pieces, so it is gathered and the whole of it searched again at
        // each turn.
        output += m_process->readAllStandardOutput();
        match = listening.match(QString::fromUtf8(output));
        return (match.hasMatch() && output.contains("launch codes in"))
               || m_process->state() == QProcess::NotRunning;
    });
    // The wait also ends when the process exits, so its success alone does not mean that the
    // service listens.
    if (!up || !match.hasMatch()) {
        m_why = "the class service did not start";
        return false;
    }
    m_port = static_cast<quint16>(match.captured(1).toUInt());
    return true;
}

// Does not escalate to a kill: a service that ignores the terminate gives false after the
// deadline, and the destructor deals with it.
bool ClassServiceProcess::stop()
{
    if (!m_process)
        return true;
    ::kill(static_cast<pid_t>(m_process->processId()), SIGCONT);
    m_process->terminate();
    return TestWait::until([this] { return m_process->state() == QProcess::NotRunning; });
}

// Needs a started service. The stopped process keeps its sockets open, so clients see silence, not
// a closed connection, and running() stays true.
void ClassServiceProcess::freeze()
{
    ::kill(static_cast<pid_t>(m_process->processId()), SIGSTOP);
}

void ClassServiceProcess::thaw()
{
    ::kill(static_cast<pid_t>(m_process->processId()), SIGCONT);
}

bool ClassServiceProcess::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

QByteArray ClassServiceProcess::codeLine(int line) const
{
    QFile file(m_folder + "/codes");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n').value(line - 1) + "\n";
}

// The screen is kept by reference and has to outlive the client.
ClientProcess::ClientProcess(const QString &name, const QString &profileRoot, XScreen &screen)
    : m_name(name)
    , m_profile(profileRoot + "/" + name)
    , m_screen(screen)
{
    for (const char *folder : {"config", "state", "cache", "data", "runtime"})
        makePrivateFolder(m_profile + "/" + folder);
}

ClientProcess::~ClientProcess()
{
    stop();
}

// Worked out anew for each launch, so a sound server started in the profile between two launches
// counts for the second.
QProcessEnvironment ClientProcess::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_screen.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // A desk without a sound server of its own gets the synthetic devices; one with a sound
    // server (a flow about sound started it) is heard through it, as a user's desktop is.
    if (!QFileInfo::exists(m_profile + "/runtime/pulse/native"))
        environment.insert("ORV_SYNTHETIC_DEVICES", "1");
    else
        environment.remove("ORV_SYNTHETIC_DEVICES");
    environment.insert("XDG_CONFIG_HOME", m_profile + "/config");
    environment.insert("XDG_STATE_HOME", m_profile + "/state");
    environment.insert("XDG_CACHE_HOME", m_profile + "/cache");
    environment.insert("XDG_DATA_HOME", m_profile + "/data");
    environment.insert("XDG_RUNTIME_DIR", m_profile + "/runtime");
    environment.remove("WAYLAND_DISPLAY");
    // The test program sets this for its own web engine; a user's client starts without it and
    // must find its own way to start the engine.
    environment.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    // The test program reads the accessibility bus at this address; a user's session has no such
    // variable, and Qt's bridge given one never publishes the widgets: the client asks the session
    // bus for the accessibility bus, as it does on a desktop.
    environment.remove("AT_SPI_BUS_ADDRESS");
    return environment;
}

bool ClientProcess::start(const QByteArray &codeLine)
{
    m_process = startAnother(codeLine);
    // A program that only hands its link to a running client may have exited with 0 already, which
    // counts as a start.
    return m_process->state() != QProcess::NotRunning || m_process->exitCode() == 0;
}

// Leaves m_process alone, so running(), pid() and stop() still refer to the first program. The
// caller owns the new one, and dropping its QProcess kills it if it still runs.
std::unique_ptr<QProcess> ClientProcess::startAnother(const QByteArray &codeLine)
{
    return launch(environment(), codeLine);
}

std::unique_ptr<QProcess> ClientProcess::startBeside(const QByteArray &codeLine,
                                                     const QString &runtimeFolder)
{
    makePrivateFolder(runtimeFolder);
    QProcessEnvironment beside = environment();
    beside.insert("XDG_RUNTIME_DIR", runtimeFolder);
    return launch(beside, codeLine);
}

std::unique_ptr<QProcess> ClientProcess::launch(const QProcessEnvironment &environment,
                                                const QByteArray &codeLine)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(m_profile + "/output.txt", QIODevice::Append);
    process->setStandardErrorFile(m_profile + "/output.txt", QIODevice::Append);
    process->start(QStringLiteral(ORV_E2E_CLIENT), {"--code-stdin"});
    if (process->waitForStarted(60000)) {
        process->write(codeLine);
        // Closing the channel gives the client the end of its input after the code line.
        process->closeWriteChannel();
    }
    return process;
}

bool ClientProcess::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

// Nothing means no process or one still running at the deadline; -1 means a crash, which no normal
// exit code (0 to 255) can be mistaken for.
std::optional<int> ClientProcess::waitForExit()
{
    if (!m_process)
        return std::nullopt;
    if (!TestWait::until([this] { return m_process->state() == QProcess::NotRunning; }))
        return std::nullopt;
    if (m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

void ClientProcess::stop()
{
    if (m_process)
        endProcess(*m_process);
}

// Only the last 4000 bytes, so that a failure message stays readable; they may begin in the middle
// of a line.
QString ClientProcess::logs() const
{
    QString text;
    QFile output(m_profile + "/output.txt");
    if (output.open(QIODevice::ReadOnly))
        text += QString::fromUtf8(output.readAll().right(4000));
    return text;
}

// Windows are matched by instance name, not by process, so two clients on one screen are not told
// apart. The largest area wins, and then has to span half the screen: at 1920 wide, a lone 900
// pixel dialog is below 960 and gives nothing.
std::optional<XScreen::Window> ClientProcess::roomWindow() const
{
    std::optional<XScreen::Window> best;
    for (const XScreen::Window &window : m_screen.windows()) {
        if (!window.viewable || window.transient || window.instance != QLatin1String("orvandale"))
            continue;
        if (window.type != QLatin1String("NORMAL") && !window.type.isEmpty())
            continue;
        if (!best
            || window.frame.width() * window.frame.height()
                   > best->frame.width() * best->frame.height())
            best = window;
    }
    // The room window is never smaller than 640 × 360 and far larger than any dialog.
    if (best && best->frame.width() < m_screen.size().width() / 2)
        return std::nullopt;
    return best;
}

// While no room window is found, every mapped window of the client counts as small.
QList<XScreen::Window> ClientProcess::smallWindows() const
{
    const std::optional<XScreen::Window> room = roomWindow();
    QList<XScreen::Window> found;
    for (const XScreen::Window &window : m_screen.windows()) {
        if (window.viewable && window.instance == QLatin1String("orvandale")
            && (!room || window.id != room->id))
            found.append(window);
    }
    return found;
}
