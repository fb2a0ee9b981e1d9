#pragma once

#include "frameworks/libPramoxOSX/src/Socket.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// The site stand-in (the program orvandale-site) as a child of the class service program. Its
// standard input is a pipe from this process: the pipe ends when this process ends, however it
// ends, and the site stand-in ends with it. It prints the site settings the class service pushes
// to its clients, one "key=value" line each, then "ready".
class SiteProcess
{
public:
    // Starts the program and reads its settings; null, with why, when it cannot start or is not
    // ready before the timeout.
    static std::unique_ptr<SiteProcess>
    start(const std::string &program, std::chrono::milliseconds timeout, std::string &why);
    // Ends the pipe and waits for the site stand-in to end (it is killed when it lingers).
    ~SiteProcess();
    SiteProcess(const SiteProcess &) = delete;
    SiteProcess &operator=(const SiteProcess &) = delete;

    const std::vector<std::pair<std::string, std::string>> &settings() const { return m_settings; }

    // The program beside the running one.
    static std::string besideThisProgram();

private:
    SiteProcess() = default;

    pid_t m_pid = -1;
    pramox::Fd m_input;  // the child's standard input
    pramox::Fd m_output; // the child's standard output, kept open so that it never writes into
                         // a closed pipe
    std::vector<std::pair<std::string, std::string>> m_settings;
};
