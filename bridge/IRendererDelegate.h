#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>

// Receiver of the preview frames (the device test and settings windows), called on the preview's
// thread; the bytes are valid for the call only. A QObject receiver gets no frames; any other
// copies them into the frame hand-over (FrameSlots, video/FrameSlots.h), which hands them to the
// main thread. Without a handler the answer is 1.
class IRendererDelegate
{
public:
    virtual ~IRendererDelegate() = default;

    virtual int32_t
    OnVideoData(const VideoDisPlayParam & /*param*/, const uint8_t * /*pData*/, int32_t /*iLen*/)
    {
        return 1;
    }
};
