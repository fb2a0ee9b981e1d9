/*
 * Runs the site program as a child process and collects the settings it prints. start makes a pipe
 * for each direction, spawns the child on them and reads its output line by line until "ready", a
 * failure or the deadline. The object then owns the child: the input pipe stays open while the
 * object lives, and the destructor closes it, waits for the child and reaps it. A start that fails
 * after the spawn ends the child through the same destructor.
 */
#include "frameworks/libPramoxOSX/classd/SiteProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr std::size_t SiteOutputBytes = 64 * 1024;
constexpr std::chrono::seconds SiteEndTime{5};

} // namespace

std::string SiteProcess::besideThisProgram()
{
    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        return "orvandale-site";
    self.resize(static_cast<std::size_t>(length));
    // "/opt/bin/orvandale-classd" becomes "/opt/bin/orvandale-site"; with no slash, npos + 1 wraps
    // to 0 and only the bare name is left.
    return self.substr(0, self.rfind('/') + 1) + "orvandale-site";
}

std::unique_ptr<SiteProcess>
SiteProcess::start(const std::string &program, std::chrono::milliseconds timeout, std::string &why)
{
    int input[2];
    int output[2];
    // Close-on-exec keeps the child from inheriting the write end of its own input; holding one,
    // it would never see that input end. The copies made by dup2 do not carry the flag.
    if (::pipe2(input, O_CLOEXEC) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return nullptr;
    }
    pramox::Fd inputRead(input[0]);
    pramox::Fd inputWrite(input[1]);
    if (::pipe2(output, O_CLOEXEC) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return nullptr;
    }
    pramox::Fd outputRead(output[0]);
    pramox::Fd outputWrite(output[1]);

    // The child gets the two pipe ends as its standard input and output, and no blocked signal
    // (this program blocks the stop signals for its own threads).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::string argument0 = program;
    std::string argument1 = "--until-input-ends";
    char *arguments[] = {argument0.data(), argument1.data(), nullptr};
    pid_t pid = -1;
    const int spawned
        = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        why = "cannot start " + program + ": " + std::strerror(spawned);
        return nullptr;
    }
    std::unique_ptr<SiteProcess> site(new SiteProcess);
    // Set at once, because every later return may run the destructor: with -1, its waitpid and
    // kill would address more than this child.
    site->m_pid = pid;
    site->m_input = std::move(inputWrite);
    site->m_output = std::move(outputRead);
    inputRead.reset();
    // While this process held a write end, read could not report the end of the output after the
    // child's death.
    outputWrite.reset();

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    for (;;) {
        std::size_t end = 0;
        while ((end = text.find('\n')) != std::string::npos) {
            const std::string line = text.substr(0, end);
            text.erase(0, end + 1);
            if (line == "ready")
                return site;
            // Splits at the first equals sign: "a=b=c" gives key "a" and value "b=c". A line
            // without one, or with an empty key, is skipped.
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && equals > 0)
                site->m_settings.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
        pollfd p{site->m_output.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, pramox::pollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            why = program + " did not say it was ready in time";
            return nullptr;
        }
        char buffer[4096];
        const ssize_t got = ::read(site->m_output.get(), buffer, sizeof buffer);
        // Complete lines have been taken out above, so the limit applies to a line that has not
        // ended yet.
        if (got <= 0 || text.size() > SiteOutputBytes) {
            why = program + " ended before it was ready";
            return nullptr;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

SiteProcess::~SiteProcess()
{
    m_input.reset();
    const auto deadline = std::chrono::steady_clock::now() + SiteEndTime;
    // waitpid gives 0 while the child runs; its pid, once reaped, or -1 on an error ends the loop.
    while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
