#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>

// Receiver of the preview frames (the device test and settings windows), called on a library
// thread; the bytes are valid for the call only. Without a handler the answer is 1.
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
