/*
 * Writes log lines to stderr, or to a test's function while one is set. One mutex covers both the
 * function and the writing.
 */
#include "frameworks/libPramoxOSX/src/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace pramox {

namespace {

std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::string &)> &logSink()
{
    static std::function<void(const std::string &)> sink;
    return sink;
}

} // namespace

void logLine(std::string_view line)
{
    const std::string text = "[libPramoxOSX] " + std::string(line);
    // The sink runs under this lock, so it must not log or replace itself.
    std::lock_guard lock(logMutex());
    if (logSink()) {
        logSink()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

void logFormat(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    // Text past 511 characters is cut off, the line still ends in a null.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    logLine(line);
}

void setLogSinkForTests(std::function<void(const std::string &)> sink)
{
    std::lock_guard lock(logMutex());
    logSink() = std::move(sink);
}

} // namespace pramox
