#pragma once

namespace pramox {

// One line on standard error, prefixed "libPramoxOSX: ", for input the library drops. Never
// given a launch code, a token or frame bytes.
void logLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace pramox
