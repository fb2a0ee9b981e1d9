#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// Video events of the class. Frames (OnVideoData4Render) come on a library thread; capture
// requests and camera questions on a thread of the library's choosing; the rest inside the
// client's heart beat.
class IVideoEvent
{
public:
    virtual ~IVideoEvent() = default;
    virtual void OnVideoJoinConfirm(int32_t result) = 0;
    virtual void OnVideoCameraAvailiable(bool available) = 0;
    virtual void OnVideoCameraOpened() = 0;
    virtual void OnVideoCameraClosed() = 0;
    virtual void OnVideoReserved1() = 0; // never sent
    virtual void OnVideoJoin(const UserInfo *user) = 0;
    virtual void OnVideoLeave(int64_t userId) = 0;
    virtual void OnVideoActived(const UserInfo *user, bool bActived) = 0;
    virtual void OnVideoDisplay(const UserInfo *user) = 0;
    virtual void OnVideoUndisplay(int64_t userId) = 0;
    virtual void OnVideoSyncDisplay(bool sync, const std::vector<int64_t> &users) = 0;
    // The bytes are valid during the call only.
    virtual void OnVideoData4Render(int64_t userId,
                                    int32_t nWidth,
                                    int32_t nHeight,
                                    uint32_t dwFrameFormat,
                                    float fDisplayRatio,
                                    const uint8_t *pData,
                                    int32_t iLen)
        = 0;
    virtual void OnVideoReserved2() = 0; // never sent
    virtual void OnVideoReserved3() = 0; // never sent
    virtual bool OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                          const std::string &strUniqueName,
                                          int32_t width,
                                          int32_t height,
                                          int32_t fps)
        = 0;
    virtual bool OnVideoStopCaptureVideo() = 0;
    virtual int32_t OnVideoNumberOfCaptureDevices() = 0;
    virtual bool
    OnVideoGetDevice(int32_t index, std::string &strShortName, std::string &strUniqueName)
        = 0;
};
