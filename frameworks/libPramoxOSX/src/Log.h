#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pramox {

// The library's log: one plain line on stderr, prefixed "[libPramoxOSX] ". Called from any
// thread. Launch codes and keys never go into a line.
void logLine(std::string_view line);
// logLine with a printf format.
void logFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Tests read the lines through this function instead of stderr; a null function restores stderr.
void setLogSinkForTests(std::function<void(const std::string &)> sink);

} // namespace pramox
