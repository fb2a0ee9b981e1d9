#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// A program a test starts, with what it writes to its standard output and error kept apart.
// It is started with posix_spawn, whose child runs no code of this process before the program
// replaces it; a start that runs this process's code in a child sharing its memory leaves the
// ThreadSanitizer's view of the starting thread's locks wrong, and the run then reports races
// that are none. The program is killed, if it still runs, when this goes.
class ChildProgram
{
public:
    ChildProgram() = default;
    ChildProgram(const ChildProgram &) = delete;
    ChildProgram &operator=(const ChildProgram &) = delete;
    ~ChildProgram()
    {
        kill();
        if (m_pid > 0 && !m_finished)
            ::waitpid(m_pid, nullptr, 0);
        closePipes();
    }

    // The environment the program gets; this process's own at its start when none is set.
    void setEnvironment(const QProcessEnvironment &environment)
    {
        m_environment = environment.toStringList();
        m_ownEnvironment = true;
    }
    // Limits the file descriptors the program may hold (the shell sets the limit, then runs it).
    void setOpenFileLimit(int descriptors) { m_openFileLimit = descriptors; }

    // Starts the program; false when it could not be started.
    bool start(const QString &program, const QStringList &arguments = {})
    {
        if (m_pid > 0)
            return false;
        std::vector<std::string> argv;
        if (m_openFileLimit > 0) {
            argv = {"/bin/sh",
                    "-c",
                    "ulimit -n " + std::to_string(m_openFileLimit) + " && exec \"$0\" \"$@\""};
        }
        argv.push_back(QFile::encodeName(program).toStdString());
        for (const QString &argument : arguments)
            argv.push_back(argument.toLocal8Bit().toStdString());
        std::vector<char *> argp;
        for (std::string &a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);

        std::vector<std::string> env;
        std::vector<char *> envp;
        if (m_ownEnvironment) {
            for (const QString &entry : m_environment)
                env.push_back(entry.toLocal8Bit().toStdString());
            for (std::string &e : env)
                envp.push_back(e.data());
            envp.push_back(nullptr);
        }

        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(err, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // The program starts with every signal at its default and none blocked, whatever the
        // test's threads did with theirs.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int failed = ::posix_spawn(&pid,
                                         argp[0],
                                         &actions,
                                         &attributes,
                                         argp.data(),
                                         m_ownEnvironment ? envp.data() : environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        if (failed != 0) {
            ::close(out[0]);
            ::close(err[0]);
            return false;
        }
        m_pid = pid;
        m_out = out[0];
        m_err = err[0];
        ::fcntl(m_out, F_SETFL, ::fcntl(m_out, F_GETFL) | O_NONBLOCK);
        ::fcntl(m_err, F_SETFL, ::fcntl(m_err, F_GETFL) | O_NONBLOCK);
        return true;
    }

    long long processId() const { return m_pid; }
    bool running()
    {
        reap(false);
        return m_pid > 0 && !m_finished;
    }

    // Waits until the program ended, reading its output meanwhile (a full pipe would stop it);
    // false when it still runs after timeoutMs.
    bool waitForFinished(int timeoutMs)
    {
        if (m_pid <= 0)
            return false;
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!reap(false)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            waitForOutput(std::min<int>(20, remainingMs(deadline)));
        }
        // What it wrote last is in the pipes still.
        while (readPipes()) {
        }
        return true;
    }

    // Waits until the program wrote something more or ended; false when neither came in time.
    bool waitForReadyRead(int timeoutMs)
    {
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (readPipes())
                return true;
            if (m_out < 0 && m_err < 0)
                return false;
            if (reap(false)) {
                return readPipes();
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            waitForOutput(std::min<int>(20, remainingMs(deadline)));
        }
    }

    bool canReadLine()
    {
        readPipes();
        return m_stdout.contains('\n');
    }
    // The next whole line of standard output, its newline included; empty when none is whole.
    QByteArray readLine()
    {
        readPipes();
        const qsizetype end = m_stdout.indexOf('\n');
        if (end < 0)
            return {};
        const QByteArray line = m_stdout.left(end + 1);
        m_stdout.remove(0, end + 1);
        return line;
    }
    // What the program wrote so far and was not read yet.
    QByteArray readAllStandardOutput()
    {
        readPipes();
        return std::exchange(m_stdout, {});
    }
    QByteArray readAllStandardError()
    {
        readPipes();
        return std::exchange(m_stderr, {});
    }

    // The program's exit code; -1 while it runs or when a signal ended it.
    int exitCode()
    {
        reap(false);
        return m_finished && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

    void terminate() { signal(SIGTERM); }
    void kill() { signal(SIGKILL); }

private:
    void signal(int number)
    {
        if (m_pid > 0 && !reap(false))
            ::kill(m_pid, number);
    }

    // True once the program has ended (and was waited for).
    bool reap(bool block)
    {
        if (m_pid <= 0 || m_finished)
            return m_finished;
        int status = 0;
        const pid_t got = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
        if (got == m_pid) {
            m_finished = true;
            m_status = status;
        }
        return m_finished;
    }

    static int remainingMs(std::chrono::steady_clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return int(std::max<long long>(0, left.count()));
    }

    // Waits up to timeoutMs for output on either pipe.
    void waitForOutput(int timeoutMs)
    {
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        ::poll(fds, 2, timeoutMs);
    }

    // Reads what the pipes hold now; true when anything came. A pipe at its end is closed.
    bool readPipes() { return readPipe(m_out, m_stdout) | readPipe(m_err, m_stderr); }
    static bool readPipe(int &fd, QByteArray &into)
    {
        bool got = false;
        char buffer[4096];
        while (fd >= 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                into.append(buffer, n);
                got = true;
            } else if (n == 0) {
                ::close(fd);
                fd = -1;
            } else if (errno != EINTR) {
                break;
            }
        }
        return got;
    }

    void closePipes()
    {
        for (int *fd : {&m_out, &m_err}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

    QStringList m_environment;
    bool m_ownEnvironment = false;
    int m_openFileLimit = 0;
    pid_t m_pid = 0;
    bool m_finished = false;
    int m_status = 0;
    int m_out = -1;
    int m_err = -1;
    QByteArray m_stdout;
    QByteArray m_stderr;
};
