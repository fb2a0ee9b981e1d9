#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// Receiver of the class video events (the seat coordinator). Defaults are what an absent handler
// means: nothing, NO, or no capture devices. Called on the main thread, inside the heart beat,
// except where marked "library thread" below; there a QObject receiver is never called (the sink
// answers the default), and any other touches no widget. OnVideoCameraOpened arrives only after
// the camera permission has been asked.
class videoDelegate
{
public:
    virtual ~videoDelegate() = default;

    virtual void OnVideoJoinConfirm(int32_t /*result*/) {}
    virtual void OnVideoCameraAvailiable(bool /*available*/) {}
    virtual void OnVideoCameraOpened() {}
    virtual void OnVideoCameraClosed() {}
    virtual void OnVideoJoin(const UserInfo * /*user*/) {}
    virtual void OnVideoLeave(int64_t /*userId*/) {}
    virtual void OnVideoActived(const UserInfo * /*user*/, bool /*bActived*/) {}
    virtual void OnVideoDisplay(const UserInfo * /*user*/) {}
    virtual void OnVideoUndisplay(int64_t /*userId*/) {}
    virtual void OnVideoSyncDisplay(bool /*sync*/, const std::vector<int64_t> & /*users*/) {}
    // Library thread (the video thread): one decoded remote frame. The bytes are valid for the
    // call only; copy them into the frame hand-over (FrameSlots, video/FrameSlots.h), which hands
    // the newest to the main thread.
    virtual void OnVideoData4Render(int64_t /*userId*/,
                                    int32_t /*nWidth*/,
                                    int32_t /*nHeight*/,
                                    uint32_t /*dwFrameFormat*/,
                                    float /*fDisplayRatio*/,
                                    const uint8_t * /*pData*/,
                                    int32_t /*iLen*/)
    {}
    // Library thread: the capture requests and camera questions.
    virtual bool OnVideoStartCaptureVideo(IVideoDataSink * /*sink*/,
                                          const std::string & /*strUniqueName*/,
                                          int32_t /*width*/,
                                          int32_t /*height*/,
                                          int32_t /*fps*/)
    {
        return false;
    }
    virtual bool OnVideoStopCaptureVideo() { return false; }
    virtual int32_t OnVideoNumberOfCaptureDevices() { return 0; }
    virtual bool OnVideoGetDevice(int32_t /*index*/,
                                  std::string & /*strShortName*/,
                                  std::string & /*strUniqueName*/)
    {
        return false;
    }
};
