#pragma once

#include <cstdint>
#include <string>

// Frame description that goes with every video frame: camera frames the client hands to the
// library and preview frames the library hands to the client. 44 bytes.
struct VideoDisPlayParam
{
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_format = 0; // 12: three-plane 8-bit 4:2:0
    int32_t m_bytesPerRow = 0;
    int32_t m_fps = 0;
    int32_t m_reserved1 = 0;
    int32_t m_reserved2 = 0;
    int32_t m_reserved3 = 0;
    int32_t m_mirror = 0; // 1 mirrored
    int32_t m_flip = 0;   // 1 flipped
    float m_displayRatio = 0;
};
static_assert(sizeof(VideoDisPlayParam) == 44);

// Device type codes.
namespace DeviceType {
constexpr uint8_t Camera = 0;
constexpr uint8_t Microphone = 1;
constexpr uint8_t Speaker = 2;
} // namespace DeviceType

// A camera, microphone or speaker, owned by the multimedia manager.
class IDevice
{
public:
    virtual ~IDevice() = default;
    virtual std::string GetName() = 0; // UTF-8
    virtual std::string GetUniqueName() = 0;
    virtual uint8_t GetType() = 0; // DeviceType
    // Readies the device for a test; the client calls it before a microphone or speaker test.
    virtual int32_t Prepare() = 0;
};

// The library's sink for camera frames; the client's capture hands every frame to it,
// synchronously, on the capture thread.
class IVideoDataSink
{
public:
    virtual ~IVideoDataSink() = default;
    virtual int32_t
    OnVideoCaptureData(const VideoDisPlayParam *param, const uint8_t *data, int32_t length)
        = 0;
};

// Told by a camera enumerator when the set of cameras changes.
class IDeviceNotify
{
public:
    virtual ~IDeviceNotify() = default;
    virtual void OnDeviceChange() = 0;
};

// A camera enumerator the client may offer the preview.
class IAvDeviceEnum
{
public:
    virtual ~IAvDeviceEnum() = default;
    virtual int32_t Count() = 0;
    virtual bool GetDevice(int32_t index, std::string &shortName, std::string &uniqueName) = 0;
};
