#pragma once

#include "frameworks/libPramoxOSX/include/IAsEvent.h"
#include "frameworks/libPramoxOSX/include/IAudioEvent.h"
#include "frameworks/libPramoxOSX/include/ILodEvent.h"
#include "frameworks/libPramoxOSX/include/IRoutine.h"
#include "frameworks/libPramoxOSX/include/IVideoEvent.h"
#include "frameworks/libPramoxOSX/include/IVideoPreview.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Records a client's audio, video, media-file and share events as lines of text and keeps the
// newest frame of every user; frames come on library threads, so everything is locked. A
// capture request is answered with `capture` and the library's sink kept in `captureSink`; a
// share request is answered with the `screen` picture (3 bytes a pixel, bottom row first).
class MediaRecorder
    : public IVideoEvent
    , public IAudioEvent
    , public ILodEvent
    , public IAsEvent
    , public IRenderer
{
public:
    struct Frame
    {
        int32_t width = 0;
        int32_t height = 0;
        uint32_t format = 0;
        std::vector<uint8_t> bytes;
        int count = 0;
    };

    void attach(IRoutine &client);
    // Stops the client's events and frames reaching this recorder; a frame being handed over
    // finishes first. A recorder that dies before its client detaches first.
    void detach(IRoutine &client);

    std::vector<std::string> lines() const;
    bool has(const std::string &line) const;
    std::vector<std::string> matching(const std::string &prefix) const;
    void clear();

    // The newest frame of that user (preview frames under user 0), and how many came.
    Frame frame(int64_t userId) const;
    int frames(int64_t userId) const;
    // Waits for frames of that user beyond the count given; false when the test's deadline for a
    // wait (TestWait::deadlineMs) passed first.
    bool waitForFrames(int64_t userId, int beyond = 0) const;

    // What the next share requests get: the bytes and the size to report.
    void setScreen(std::string bytes, int32_t width, int32_t height);
    // How many share requests have come.
    int shareRequests() const;
    IVideoDataSink *sink() const;

    bool capture = false; // set before the camera opens

    // IVideoEvent
    void OnVideoJoinConfirm(int32_t result) override;
    void OnVideoCameraAvailiable(bool available) override;
    void OnVideoCameraOpened() override;
    void OnVideoCameraClosed() override;
    void OnVideoReserved1() override {}
    void OnVideoJoin(const UserInfo *user) override;
    void OnVideoLeave(int64_t userId) override;
    void OnVideoActived(const UserInfo *, bool) override {}
    void OnVideoDisplay(const UserInfo *) override {}
    void OnVideoUndisplay(int64_t) override {}
    // "OnVideoSyncDisplay 1 2001,3001"
    void OnVideoSyncDisplay(bool sync, const std::vector<int64_t> &users) override;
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
    int32_t OnVideoNumberOfCaptureDevices() override { return 1; }
    bool OnVideoGetDevice(int32_t, std::string &, std::string &) override { return false; }

    // IAudioEvent
    void OnAudioJoinConfirm(bool success) override;
    void OnAudioMicAvailable(bool) override {}
    void OnAudioMicOpened() override;
    void OnAudioMicClosed() override;
    void OnAudioMicLevel(uint16_t level) override;
    void OnAudioMicVolume(uint16_t) override {}
    void OnAudioSpeakerAvailable(bool) override {}
    void OnAudioReserved1() override {}
    void OnAudioSpeakerOpened() override;
    void OnAudioSpeakerClosed() override;
    void OnAudioSpeakerLevel(uint16_t level) override;
    void OnAudioSpeakerLevel(uint16_t level, int64_t userId) override;
    void OnAudioSpeakerVolume(uint16_t) override {}
    void OnAudioStreamPlayStatus(int32_t) override {}

    // ILodEvent
    void OnLodJoinConfirm(bool success) override;
    void OnLodFailed(const std::string &error) override;
    void OnLodStart(LiveodItem *item) override;
    void OnLodSkip(LiveodItem *item) override;
    void OnLodPause(LiveodItem *item) override;
    void OnLodStop(LiveodItem *item) override;
    void OnLodPlaying(LiveodItem *item) override;
    void OnLodResourceAdd(LiveodItem *item) override;
    void OnLodResourceRemove(const std::string &id) override;

    // IAsEvent
    void OnAsJoinConfirm(bool success) override;
    void OnAsBegin(int64_t userId) override;
    void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) override;
    void OnAsEnd() override;
    void OnDsBegin(int64_t userId) override;
    void OnDsEnd() override;
    bool OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign) override;
    int32_t OnAsReserved1() override { return -1; }
    int32_t OnAsReserved2() override { return 0; }
    int32_t OnAsReserved3() override { return 0; }
    bool OnAsPushModeForceKey(void *sign) override;

    // IRenderer
    int32_t
    OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen) override;

private:
    void add(std::string line);
    void keep(int64_t userId,
              int32_t width,
              int32_t height,
              uint32_t format,
              const uint8_t *data,
              int32_t length);
    void item(const char *event, const LiveodItem *item);

    IVideoDataSink *m_captureSink = nullptr;
    std::string m_screen;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int m_shareRequests = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_frameCame;
    std::vector<std::string> m_lines;
    std::map<int64_t, Frame> m_frames;
};
