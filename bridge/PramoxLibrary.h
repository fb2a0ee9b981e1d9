#pragma once

#include "frameworks/libPramoxOSX/include/PramoxOSX.h"

#include <cstdint>
#include <functional>

// The classroom library's entry points as the facade reaches them. The program uses linked(), the
// library it is built with; tests hand the facade a room interface and entry points of their own.
struct PramoxLibrary
{
    IRoutine *routine = nullptr;
    std::function<IMultimediaManager *()> createMultimediaManager;
    std::function<IAudioEngine *()> createAudioEngine;
    std::function<bool(IVideoPreviewSink *)> initVideoPreview;
    std::function<bool(IDevice *, IRenderer *)> runVideoPreview;
    std::function<bool(IDevice *, int32_t, int32_t, int32_t, IRenderer *)> applyVideoDevice;
    std::function<void()> termVideoPreview;

    // The process's own client (RoutineInstance with 0) and the library's own functions.
    static PramoxLibrary linked();
};
