#pragma once

#include "frameworks/libPramoxOSX/include/BhvTask.h"
#include "frameworks/libPramoxOSX/include/IAudioEngine.h"
#include "frameworks/libPramoxOSX/include/IBhvUpload.h"
#include "frameworks/libPramoxOSX/include/IMultimediaManager.h"
#include "frameworks/libPramoxOSX/include/IRoutine.h"
#include "frameworks/libPramoxOSX/include/IVideoPreview.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>

// Entry points of the classroom library. Objects handed out live until the process ends.

// The process's own client with 0; null for any other value.
IRoutine *RoutineInstance(int32_t index);

// Delivers the own client's queued events to its sinks, on the calling thread, in order; answers
// how many were delivered. With nothing queued it returns at once, without allocating memory or
// entering the kernel, so a 10 ms timer may call it for the life of the process.
int32_t VxHeartBeat();

IMultimediaManager *CreateMultimediaManager();
IAudioEngine *CreateAudioEngine();

// Camera preview. The stand-in has no preview: these answer false.
bool InitVideoPreview(IVideoPreviewSink *sink);
bool RunVideoPreview(IDevice *device, IRenderer *renderer);
bool ApplyVideoDevice(
    IDevice *device, int32_t width, int32_t height, int32_t fps, IRenderer *renderer);
void TermVideoPreview();
