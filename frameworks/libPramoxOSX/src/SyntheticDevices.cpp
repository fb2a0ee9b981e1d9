/*
 * Offers one made-up camera, microphone and speaker under fixed names; the list does not change,
 * so the change handler is dropped.
 */
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "frameworks/libPramoxOSX/src/DeviceSource.h"

namespace pramox {

namespace {

class SyntheticDeviceSource : public DeviceSource
{
public:
    std::vector<DeviceInfo> devices(uint8_t type) override
    {
        switch (type) {
        case DeviceType::Camera:
            return {{"Test pattern camera", SyntheticCameraName}};
        case DeviceType::Microphone:
            return {{"Test microphone", "synthetic-microphone"}};
        case DeviceType::Speaker:
            return {{"Test speaker", "synthetic-speaker"}};
        }
        // Other device types have no devices here.
        return {};
    }
    void setChangeHandler(std::function<void(uint8_t)>) override {}
    std::unique_ptr<MicrophoneCapture> openMicrophone(const std::string &) override
    {
        // Null even for the microphone listed above, so callers must check before they use it.
        return nullptr;
    }
    std::unique_ptr<TonePlayback>
    playSamples(const std::string &, std::vector<int16_t>, int32_t) override
    {
        // Nothing is played, and the samples are dropped.
        return nullptr;
    }
};

} // namespace

std::unique_ptr<DeviceSource> makeSyntheticDeviceSource()
{
    return std::make_unique<SyntheticDeviceSource>();
}

} // namespace pramox
