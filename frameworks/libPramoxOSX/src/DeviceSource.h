#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pramox {

// One camera, microphone or speaker as a device source sees it. The unique name tells devices
// apart across changes of the list.
struct DeviceInfo
{
    std::string name; // UTF-8, shown to the user
    std::string uniqueName;
};

// A running microphone capture: the newest peak level, 0 to 100, before the manager's volume.
// Read from the manager's level thread.
class MicrophoneCapture
{
public:
    virtual ~MicrophoneCapture() = default;
    virtual uint16_t level() const = 0;
};

// A running playback of 16-bit mono samples, repeated until the object is destroyed.
class TonePlayback
{
public:
    virtual ~TonePlayback() = default;
    virtual void setVolume(uint16_t volume) = 0; // 0 to 100
};

// Where the multimedia manager finds its devices. Created, used and destroyed on one thread (the
// main thread); the change handler is called on that thread too.
class DeviceSource
{
public:
    virtual ~DeviceSource() = default;
    virtual std::vector<DeviceInfo> devices(uint8_t type) = 0; // DeviceType
    // Called with the device type whose list may have changed.
    virtual void setChangeHandler(std::function<void(uint8_t type)> handler) = 0;
    // Capture from that microphone; null when the source has no such microphone, and the manager
    // then reports its synthetic level curve.
    virtual std::unique_ptr<MicrophoneCapture> openMicrophone(const std::string &uniqueName) = 0;
    // Play the samples on that speaker; null when the source cannot, and the manager then only
    // reports the levels of the samples it would be playing.
    virtual std::unique_ptr<TonePlayback>
    playSamples(const std::string &uniqueName, std::vector<int16_t> samples, int32_t sampleRate)
        = 0;
};

// The unique name of the synthetic source's camera, the test pattern.
inline constexpr const char *SyntheticCameraName = "synthetic-camera";

// One camera, one microphone and one speaker that exist on every machine; no capture, no
// playback.
std::unique_ptr<DeviceSource> makeSyntheticDeviceSource();

// The machine's devices through Qt Multimedia. Null without a Qt application object, or when
// called on another thread than the application's.
std::unique_ptr<DeviceSource> makeQtDeviceSource();

} // namespace pramox
