#pragma once

#include <cstdint>
#include <string>

// Screen-sharing events. OnAsCaptureData asks the sharer for the next frame, on a library thread;
// the others come inside the client's heart beat.
class IAsEvent
{
public:
    virtual ~IAsEvent() = default;
    virtual void OnAsJoinConfirm(bool success) = 0;
    virtual void OnAsBegin(int64_t userId) = 0;
    virtual void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) = 0;
    virtual void OnAsEnd() = 0;
    virtual void OnDsBegin(int64_t userId) = 0;
    virtual void OnDsEnd() = 0;
    // Fills data with the shared frame and width and height with its size.
    virtual bool OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign)
        = 0;
    virtual int32_t OnAsReserved1() = 0; // never asked; a sink answers -1
    virtual int32_t OnAsReserved2() = 0; // never asked; a sink answers 0
    virtual int32_t OnAsReserved3() = 0; // never asked; a sink answers 0
    virtual bool OnAsPushModeForceKey(void *sign) = 0;
};
