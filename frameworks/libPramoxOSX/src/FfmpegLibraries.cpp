/*
 * Opens the FFmpeg libraries at run time and fills one process-wide table with the addresses of
 * the functions the decoder uses. calls() runs load() once, whichever thread comes first, and then
 * hands out the same pointer. The table is given out whole or not at all.
 */
#include "frameworks/libPramoxOSX/src/FfmpegLibraries.h"

#include "frameworks/libPramoxOSX/src/Log.h"

#include <mutex>
#include <string>

#include <dlfcn.h>

namespace pramox::ffmpeg {

namespace {

// The sonames of the versions the decoder was built against.
std::string soname(const char *library, int major)
{
    return "lib" + std::string(library) + ".so." + std::to_string(major);
}

const Calls *load()
{
    static Calls loaded;
    // Libraries come before those that depend on them: avutil first, avformat, which needs
    // avcodec, last.
    const std::string names[] = {
        soname("avutil", LIBAVUTIL_VERSION_MAJOR),
        soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
        soname("swscale", LIBSWSCALE_VERSION_MAJOR),
        soname("avcodec", LIBAVCODEC_VERSION_MAJOR),
        soname("avformat", LIBAVFORMAT_VERSION_MAJOR),
    };
    void *libraries[std::size(names)] = {};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        libraries[i] = ::dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!libraries[i]) {
            logFormat("media files cannot play: %s", ::dlerror());
            return nullptr;
        }
    }
    const auto find = [&](const char *name) -> void * {
        for (void *library : libraries) {
            if (void *function = ::dlsym(library, name))
                return function;
        }
        logFormat("media files cannot play: FFmpeg has no %s", name);
        return nullptr;
    };
    // A missing function does not end the search, so the log names every one that is absent.
    bool complete = true;
#define ORV_FFMPEG_FIND(name)                                                                      \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(find(#name));                            \
    complete = complete && loaded.name;
    ORV_FFMPEG_CALLS(ORV_FFMPEG_FIND)
#undef ORV_FFMPEG_FIND
    return complete ? &loaded : nullptr;
}

} // namespace

const Calls *calls()
{
    static std::once_flag once;
    static const Calls *loaded = nullptr;
    // A null result is kept as well: later calls neither try again nor log again.
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}

} // namespace pramox::ffmpeg
