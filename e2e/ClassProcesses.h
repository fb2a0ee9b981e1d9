#pragma once

#include "e2e/XScreen.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The class service (orvandale-classd) run as its own process, with its codes file and its kept
// key in a private folder. The launch codes never leave this object and the clients' standard
// input: no message, log line or command line shows one.
class ClassServiceProcess
{
public:
    explicit ClassServiceProcess(const QString &folder);
    ~ClassServiceProcess();

    // Starts the service for a teacher and `students` students, on `port` (0: any free port, the
    // one it takes is kept for a later start). False with why() when it does not come up.
    bool start(int students, quint16 port = 0);
    // Runs the site stand-in beside the service from the next start on (flows need none unless
    // they browse its pages).
    void setRunsSite(bool runs) { m_runsSite = runs; }
    // Gives the class the media files of this folder (--media-dir) from the next start on; none
    // by default.
    void setMediaFolder(const QString &folder) { m_mediaFolder = folder; }
    // Holds every document upload under way from the next start on (--hold-uploads).
    void setHoldsUploads(bool holds) { m_holdsUploads = holds; }
    // Ends it as Ctrl-C would; true once it has exited.
    bool stop();
    // Freezes and thaws it: its clients' line goes quiet, as a cut cable makes it.
    void freeze();
    void thaw();
    bool running() const;

    quint16 port() const { return m_port; }
    // The running service's process id, 0 when none runs.
    qint64 pid() const { return m_process ? m_process->processId() : 0; }
    QString why() const { return m_why; }
    // Line n (1 the teacher's, 2 the first student's) of the codes file, for a client's input.
    QByteArray codeLine(int line) const;

private:
    QString m_folder;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_why;
    bool m_runsSite = false;
    QString m_mediaFolder;
    bool m_holdsUploads = false;
};

// One client process in a profile of its own (settings, logs, caches, data and runtime folder),
// on its own screen, with the test-pattern camera and scripted sound devices.
class ClientProcess
{
public:
    ClientProcess(const QString &name, const QString &profileRoot, XScreen &screen);
    ~ClientProcess();

    // Starts the client with a code line on its standard input (--code-stdin), as a class link
    // handed over privately. A second start in the same profile while the first runs is how a
    // later class link reaches a running client.
    bool start(const QByteArray &codeLine);
    // A second program started in this profile with this code line: it hands the link to the
    // running one (or starts afresh when none runs). Returns the new process.
    std::unique_ptr<QProcess> startAnother(const QByteArray &codeLine);
    // A program started as the README's steps start a second client of the same desktop user:
    // this profile in every way but the runtime folder, which is `runtimeFolder`.
    std::unique_ptr<QProcess> startBeside(const QByteArray &codeLine, const QString &runtimeFolder);
    bool running() const;
    // The running process's id (what the accessibility tree knows it by), 0 when none runs.
    qint64 pid() const { return m_process ? m_process->processId() : 0; }
    // Waits for the process to end by itself; its exit code, or nothing when it did not end.
    std::optional<int> waitForExit();
    void stop();

    XScreen &screen() { return m_screen; }
    QString name() const { return m_name; }
    QString logs() const;

    // The room window: the client's largest normal top-level window, when mapped.
    std::optional<XScreen::Window> roomWindow() const;
    // A mapped dialog-like window (transient, or smaller than the room) of the client.
    QList<XScreen::Window> smallWindows() const;

private:
    QProcessEnvironment environment() const;
    std::unique_ptr<QProcess> launch(const QProcessEnvironment &environment,
                                     const QByteArray &codeLine);

    QString m_name;
    QString m_profile;
    XScreen &m_screen;
    std::unique_ptr<QProcess> m_process;
};
