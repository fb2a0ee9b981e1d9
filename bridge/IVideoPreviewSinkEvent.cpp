/*
 * Answers the camera preview's questions by asking the preview receiver held by the RoomManager,
 * looked up anew for each call. The fallbacks repeat the default answers of
 * IVideoPreviewSinkDelegate, so a missing receiver looks to the preview just like one that
 * overrides nothing; change both together.
 */
#include "bridge/IVideoPreviewSinkEvent.h"

#include "bridge/RoomManager.h"

IVideoPreviewSinkEvent::IVideoPreviewSinkEvent(RoomManager *manager)
    : m_manager(manager)
{}

IAvDeviceEnum *IVideoPreviewSinkEvent::CreateVideoEnum(IDeviceNotify *notify)
{
    const auto receiver = m_manager->videoPreviewSinkReceiver();
    return receiver ? receiver->CreateVideoEnum(notify) : nullptr;
}

void IVideoPreviewSinkEvent::DeleteVideoEnum(IAvDeviceEnum *deviceEnum)
{
    // Goes to the receiver set now; this class keeps no record of which receiver created the
    // enumerator.
    if (const auto receiver = m_manager->videoPreviewSinkReceiver())
        receiver->DeleteVideoEnum(deviceEnum);
}

bool IVideoPreviewSinkEvent::OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                                      const std::string &strUniqueName,
                                                      int32_t width,
                                                      int32_t height,
                                                      int32_t fps)
{
    const auto receiver = m_manager->videoPreviewSinkReceiver();
    // Unlike the class video adapter, which answers false here, a missing receiver counts as a
    // successful start.
    return receiver ? receiver->OnVideoStartCaptureVideo(sink, strUniqueName, width, height, fps)
                    : true;
}

bool IVideoPreviewSinkEvent::OnVideoStopCaptureVideo()
{
    const auto receiver = m_manager->videoPreviewSinkReceiver();
    return receiver ? receiver->OnVideoStopCaptureVideo() : true;
}

int32_t IVideoPreviewSinkEvent::OnVideoNumberOfCaptureDevices()
{
    const auto receiver = m_manager->videoPreviewSinkReceiver();
    // One camera is reported without a receiver, yet OnVideoGetDevice(0) then returns false and
    // leaves both names untouched, so a count of 1 does not promise a readable device.
    return receiver ? receiver->OnVideoNumberOfCaptureDevices() : 1;
}

bool IVideoPreviewSinkEvent::OnVideoGetDevice(int32_t index,
                                              std::string &strShortName,
                                              std::string &strUniqueName)
{
    const auto receiver = m_manager->videoPreviewSinkReceiver();
    return receiver ? receiver->OnVideoGetDevice(index, strShortName, strUniqueName) : false;
}
