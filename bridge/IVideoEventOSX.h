/*
 * Declares the video counterpart of the room event adapter, built around a single RoomManager
 * pointer. Notices return void, while the capture and device calls return a result that the
 * receiver supplies.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IVideoEvent.h"

class RoomManager;

// Forwards the library's class video events to the facade's video receiver. Frames come on a
// library thread; the camera-opened event waits for the camera permission first.
class IVideoEventOSX final : public IVideoEvent
{
public:
    explicit IVideoEventOSX(RoomManager *manager);

    void OnVideoJoinConfirm(int32_t result) override;
    void OnVideoCameraAvailiable(bool available) override;
    void OnVideoCameraOpened() override;
    void OnVideoCameraClosed() override;
    // Reserved callbacks are overridden with empty bodies, so they are accepted and go no further.
    void OnVideoReserved1() override {}
    void OnVideoJoin(const UserInfo *user) override;
    void OnVideoLeave(int64_t userId) override;
    void OnVideoActived(const UserInfo *user, bool bActived) override;
    void OnVideoDisplay(const UserInfo *user) override;
    void OnVideoUndisplay(int64_t userId) override;
    void OnVideoSyncDisplay(bool sync, const std::vector<int64_t> &users) override;
    // pData is a plain pointer with its size in iLen; this signature hands over no ownership of
    // the frame.
    void OnVideoData4Render(int64_t userId,
                            int32_t nWidth,
                            int32_t nHeight,
                            uint32_t dwFrameFormat,
                            float fDisplayRatio,
                            const uint8_t *pData,
                            int32_t iLen) override;
    void OnVideoReserved2() override {}
    void OnVideoReserved3() override {}
    bool OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                  const std::string &strUniqueName,
                                  int32_t width,
                                  int32_t height,
                                  int32_t fps) override;
    bool OnVideoStopCaptureVideo() override;
    int32_t OnVideoNumberOfCaptureDevices() override;
    // The bool tells whether the device was found, and the two names come back through the
    // non-const references.
    bool
    OnVideoGetDevice(int32_t index, std::string &strShortName, std::string &strUniqueName) override;

private:
    // Not owned and set only in the constructor; the manager must outlive this object's use,
    // including a permission answer still pending.
    RoomManager *m_manager;
};
