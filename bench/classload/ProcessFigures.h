#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

// Figures of a process (or of one of its threads) as /proc gives them.
namespace classload {

// Processor time (user and system) in seconds; 0 for a process that is gone.
double processorSeconds(pid_t pid);
double threadProcessorSeconds(pid_t pid, pid_t thread);
// Seconds the process's threads, summed, waited for a processor while ready to run (the
// scheduler's run-queue wait); 0 where the kernel keeps no such figure.
double runQueueSeconds(pid_t pid);
// The machine's load average over the last minute.
double loadAverage();
// Resident memory in MiB; 0 for a process that is gone.
double residentMiB(pid_t pid);
// The ids of the process's threads now.
std::vector<pid_t> threadsOf(pid_t pid);
// The last line of the process's log (its standard error, where that is a file) that holds
// `text`; empty when none, or when the log is no file.
std::string lastLogLine(pid_t pid, const std::string &text);

// The value at fraction q (0…1) of the sorted values; 0 for none. Sorts its copy.
double quantile(std::vector<double> values, double q);

} // namespace classload
