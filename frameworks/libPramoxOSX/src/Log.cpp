#include "frameworks/libPramoxOSX/src/Log.h"

#include <cstdarg>
#include <cstdio>

namespace pramox {

void logLine(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "libPramoxOSX: %s\n", line);
}

} // namespace pramox
