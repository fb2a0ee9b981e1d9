#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "frameworks/libPramoxOSX/include/IAsEvent.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/CameraFeed.h"
#include "frameworks/libPramoxOSX/src/ClientSound.h"
#include "frameworks/libPramoxOSX/src/FrameMailbox.h"
#include "frameworks/libPramoxOSX/src/ServiceLink.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pramox {

class VideoPreview;

// A client's audio, video, media-file and screen-share state, and the threads that make its
// pictures: its camera (captured by the program or the test pattern), its auxiliary camera and
// the screen it shares. Pictures go to the service over the client's line on those threads;
// the line is swapped under a lock, so a picture never goes to a line that is gone.
class ClientMedia
{
public:
    static constexpr int32_t ShareFps = 10;
    static constexpr int32_t MediaFps = 15;
    static constexpr int32_t MediaWidth = 640;
    static constexpr int32_t MediaHeight = 360;

    ClientMedia();
    ~ClientMedia();

    void setLink(ServiceLink *link);
    bool send(FrameKind kind, const PicturePtr &picture);
    void setPreview(VideoPreview *preview) { m_preview = preview; }

    // Screen sharing of this client: asks the share sink for a picture ShareFps times a second.
    void setAsSink(IAsEvent *sink);
    void startSharing();
    void stopSharing();
    bool sharing() const { return m_sharePull.running(); }

    // The auxiliary camera of this client, sent on the share's path (and coded there): the
    // pictures the client captures when ask agrees (a second camera of the machine), else the
    // test pattern with the label; MediaWidth × MediaHeight at MediaFps.
    void startAuxiliaryCamera(const std::string &label,
                              const CameraFeed::Ask &ask,
                              CameraFeed::Release release);
    void stopAuxiliaryCamera();
    bool auxiliaryCameraCaptured() const { return m_auxiliaryCaptured; }

    // The clock of the media file that plays, as the last event set it: position (ms) from now
    // on, running while not paused. The file's pictures come from the class service's player.
    void setMediaFile(uint32_t position, bool paused);
    void stopMediaFile();
    // The position of the media file that plays, as this client counts it.
    uint32_t mediaPosition() const;

    // Stops every thread that makes pictures and forgets the line.
    void detach();

    std::shared_ptr<FrameMailbox> mailbox = std::make_shared<FrameMailbox>();
    CameraFeed camera;
    // The sound this client captures, sends, receives and plays.
    ClientSound sound;

    // Audio of this client.
    bool speakerOpen = false;
    bool micMuted = false;
    bool speakerMuted = false;
    uint16_t micVolume = 100;
    uint16_t speakerVolume = 100;
    uint64_t levelTick = 0;
    std::vector<int64_t> talking; // users whose microphone is open, in order of opening

    // Video parameters by user (the own ones size the camera).
    struct VideoParam
    {
        int32_t width = CameraFeed::DefaultWidth;
        int32_t height = CameraFeed::DefaultHeight;
        int32_t fps = CameraFeed::DefaultFps;
        int32_t qpType = 0;
    };
    std::map<int64_t, VideoParam> videoParams;

    // The screen share this client shows (the one of the last OnAsBegin), if any.
    bool shareShown = false;
    uint64_t shareSerial = 0;
    // This client asked for a share of its own and has not ended it: the service's OnAsBegin
    // naming this client starts its pictures, also when the answer to the ask came too late.
    bool shareAsked = false;

    // The media file of the class as the last event described it.
    bool mediaOn = false;
    LiveodItem mediaItem;
    UserInfo mediaUser; // the media file's stream as a user: AuxiliaryUserId
    int64_t mediaPlayer = 0;
    bool mediaPaused = false;
    uint32_t playingBeats = 0;

private:
    void painted(const PicturePtr &picture);

    mutable std::mutex m_mutex; // the line, the share sink, the media clock
    ServiceLink *m_link = nullptr;
    VideoPreview *m_preview = nullptr;
    IAsEvent *m_asSink = nullptr;
    std::string m_shareBuffer;

    uint32_t m_mediaPosition = 0;
    std::chrono::steady_clock::time_point m_mediaSince;
    bool m_mediaPaused = true;
    LevelThread m_sharePull;
    CameraFeed m_auxiliaryCamera;
    bool m_auxiliaryCaptured = false; // the client was asked to capture for it
};

} // namespace pramox
