/*
 * Starts the class service as a child process and holds it for the lifetime of one object. The
 * constructor makes a temporary folder, spawns the program with its standard output on a pipe,
 * waits there for the line about the codes, then reads them from the file. Nothing is thrown on
 * failure: the list of codes stays empty, so callers compare its size with the number they expect.
 * The destructor ends the child before it removes the folder.
 */
#pragma once

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// orvandale-classd for one class, with its codes in a private folder of its own.
class ServiceProcess
{
public:
    explicit ServiceProcess(int students)
    {
        char folder[] = "/tmp/orvandale-bench-XXXXXX";
        if (!::mkdtemp(folder))
            return;
        m_folder = folder;
        const std::string codes = m_folder + "/codes";
        std::string arguments[] = {ORV_CLASSD_PATH,
                                   "--port",
                                   "0",
                                   "--no-site",
                                   "--codes-file",
                                   codes,
                                   "--students",
                                   std::to_string(students)};
        // These pointers lead into the strings of arguments, which must stay alive and unchanged
        // until the spawn.
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int output[2];
        // Close-on-exec keeps both pipe ends out of the child; the copy that adddup2 makes as its
        // standard output does not inherit the flag.
        if (::pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const int spawned
            = ::posix_spawn(&m_pid, ORV_CLASSD_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        if (spawned != 0) {
            ::close(output[0]);
            // A failed spawn leaves the pid unspecified, and the destructor signals any positive
            // one.
            m_pid = -1;
            return;
        }
        // The program says where the codes are once they are written.
        std::string text;
        char buffer[512];
        // Searches all the text so far, as the phrase may be split between two reads. If the child
        // exits early, read returns 0, because this process has closed its own write end.
        while (text.find("launch codes in") == std::string::npos) {
            const ssize_t got = ::read(output[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(output[0]);
        std::ifstream file(codes);
        std::string role, id, code;
        while (file >> role >> id >> code)
            m_codes.push_back(code);
    }

    ~ServiceProcess()
    {
        // A pid of -1 must not reach kill, which would signal every process it may.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (!m_folder.empty()) {
            ::unlink((m_folder + "/codes").c_str());
            ::rmdir(m_folder.c_str());
        }
    }

    // The teacher's code first, then the students'.
    const std::vector<std::string> &codes() const { return m_codes; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_folder;
    std::vector<std::string> m_codes;
};
