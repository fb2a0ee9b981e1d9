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

// Camera preview for the device windows. InitVideoPreview keeps the preview sink (false for
// none). RunVideoPreview asks that sink to capture the camera device (the synthetic camera, or a
// capture the sink refuses, gives the moving test pattern instead) and hands every picture to the
// renderer as a preview frame, on the capture or pattern thread; false for no device or one that
// is no camera. ApplyVideoDevice does the same at the given size and rate; TermVideoPreview stops
// the capture and lets the renderer go. The own client's camera pictures reach the renderer too.
bool InitVideoPreview(IVideoPreviewSink *sink);
bool RunVideoPreview(IDevice *device, IRenderer *renderer);
bool ApplyVideoDevice(
    IDevice *device, int32_t width, int32_t height, int32_t fps, IRenderer *renderer);
void TermVideoPreview();
