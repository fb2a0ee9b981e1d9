/*
 * Reads processor time, run-queue wait, memory, threads and log lines of a process from Linux's
 * /proc, and picks quantiles from samples. Each call opens its files anew and keeps nothing, so
 * times are running totals and a caller takes the difference of two calls for an interval.
 */
#include "bench/classload/ProcessFigures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace classload {

namespace {

double ticksOf(const std::string &statPath)
{
    std::ifstream stat(statPath);
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    // The command name may itself hold spaces and parentheses, so fields are counted from the last
    // one. An unreadable file leaves the text empty and ends here with 0.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // After the command name in parentheses: state, then 10 fields, then user and system time.
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i)
        fields >> skip;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / double(::sysconf(_SC_CLK_TCK));
}

} // namespace

double processorSeconds(pid_t pid)
{
    return ticksOf("/proc/" + std::to_string(pid) + "/stat");
}

double threadProcessorSeconds(pid_t pid, pid_t thread)
{
    return ticksOf("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/stat");
}

double runQueueSeconds(pid_t pid)
{
    double seconds = 0;
    // Only threads alive now are summed: one that ends takes its wait with it, so a later call can
    // return less.
    for (pid_t thread : threadsOf(pid)) {
        std::ifstream schedstat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread)
                                + "/schedstat");
        double running = 0;
        double waiting = 0;
        // The second field is the wait in nanoseconds. A thread gone since the listing fails to
        // read and adds nothing.
        if (schedstat >> running >> waiting)
            seconds += waiting / 1e9;
    }
    return seconds;
}

double loadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    double load = 0;
    loadavg >> load;
    return load;
}

double residentMiB(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0;
    // The first field, total size, is overwritten by the second, the resident pages.
    statm >> pages >> pages;
    return double(pages) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::vector<pid_t> threadsOf(pid_t pid)
{
    std::vector<pid_t> threads;
    std::error_code error;
    // With the error code, a process that is gone gives an empty list instead of an exception.
    for (const auto &entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        threads.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    std::sort(threads.begin(), threads.end());
    return threads;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, made zero-based: for 4 values, q 0.5 gives ceil(2) - 1 = 1, the second
    // smallest. At q 0 nothing is subtracted, which would wrap the unsigned index.
    const auto at
        = static_cast<std::size_t>(std::ceil(q * double(values.size()))) - (q > 0 ? 1 : 0);
    return values[std::min(at, values.size() - 1)];
}

std::string lastLogLine(pid_t pid, const std::string &text)
{
    // A pipe or a terminal is not read: what it holds belongs to its reader.
    const std::string path = "/proc/" + std::to_string(pid) + "/fd/2";
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    // Opening the path gives a separate read position, so reading from the start does not move the
    // process's own.
    std::ifstream log(path);
    std::string line;
    std::string last;
    while (std::getline(log, line)) {
        if (line.find(text) != std::string::npos)
            last = line;
    }
    return last;
}

} // namespace classload
