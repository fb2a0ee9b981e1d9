/*
 * Turns the program's audio, video, media file and screen share calls into requests to the class
 * service, and turns the service's events and the users' status bits into callbacks on the sinks.
 * A request mostly reports only whether the service agreed; the local effect follows in
 * userMediaChanged for microphones and cameras, and in deliverMedia for files and shares. The
 * state these paths share is in m_media, which mediaJoined fills from the users already present
 * and mediaLeft takes down. Between events, mediaBeat hands over share pictures, speaking levels
 * and file positions. A sink may be null, so it is tested before use.
 */
#include "frameworks/libPramoxOSX/src/AudioMessages.h"
#include "frameworks/libPramoxOSX/src/MediaMessages.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/src/TestTone.h"

#include <algorithm>

// Audio, video, media files and screen shares of a client. Microphones and cameras open and
// close through the service (the status bits of the user's record); the events about them
// (OnVideoJoin, OnAudioMicOpened …) follow from the records as they arrive. The own microphone's
// sound goes out while the class holds it open, and what the others say plays while the speaker
// is open (ClientSound); the speaking levels are measured on that sound.

namespace pramox {

namespace {
// Heart beats between two rounds of speaking levels (0.1 s at the pump's 10 ms) and between two
// positions of the playing media file (1 s).
constexpr uint64_t BeatsPerLevel = 10;
constexpr uint32_t BeatsPerPlaying = 100;
} // namespace

// --- audio -----------------------------------------------------------------------------------------

bool RoutineClient::AudioOpenMic()
{
    // Without a joined class nothing is sent. True means the service agreed, not that sound is
    // captured yet: the microphone opens in userMediaChanged, once the own record arrives with its
    // MicrophoneOpen bit set.
    return m_joined && ok(msg::UserAudio{.userId = myUserId(), .open = true});
}

bool RoutineClient::AudioCloseMic()
{
    return m_joined && ok(msg::UserAudio{.userId = myUserId(), .open = false});
}

bool RoutineClient::AudioOpenSpeaker()
{
    // The speaker is a local matter and the service is not asked. Opening an open speaker succeeds
    // again, but without a second event.
    if (!m_joined)
        return false;
    if (!m_media.speakerOpen) {
        m_media.speakerOpen = true;
        m_media.sound.openSpeaker(true);
        // The program hears of it when deliverMedia handles this event and calls
        // OnAudioSpeakerOpened.
        queueOwn(msg::EvSpeaker{.open = true});
    }
    return true;
}

bool RoutineClient::AudioCloseSpeaker()
{
    // Closing a closed speaker fails, whereas opening an open one succeeds.
    if (!m_joined || !m_media.speakerOpen)
        return false;
    m_media.speakerOpen = false;
    m_media.sound.openSpeaker(false);
    queueOwn(msg::EvSpeaker{.open = false});
    return true;
}

bool RoutineClient::AudioMuteMic(bool mute)
{
    if (!m_joined)
        return false;
    // The flag is kept here beside the sound's own because AudioIsMicMute answers from it and
    // mediaBeat reports level 0 while it is set. The status bit of the user's record stays as it
    // is, so a muted microphone still counts as open.
    m_media.micMuted = mute;
    m_media.sound.setMicMuted(mute);
    return true;
}

bool RoutineClient::AudioIsMicMute()
{
    return m_media.micMuted;
}

bool RoutineClient::AudioMuteSpeaker(bool mute)
{
    if (!m_joined)
        return false;
    // As with the microphone, the flag also makes mediaBeat report the loudspeaker's level as 0;
    // the levels of the single speakers are still reported as measured.
    m_media.speakerMuted = mute;
    m_media.sound.setSpeakerMuted(mute);
    return true;
}

bool RoutineClient::AudioIsSpeakerMute()
{
    return m_media.speakerMuted;
}

uint16_t RoutineClient::AudioGetMicVolume()
{
    return m_media.micVolume;
}

bool RoutineClient::AudioSetMicVolume(uint16_t volume)
{
    // A volume above MaxVolume is refused rather than cut to the limit, and the old one stays. No
    // class is needed, so the volume can be set before joining, and mediaLeft does not reset it.
    if (volume > MaxVolume)
        return false;
    m_media.micVolume = volume;
    m_media.sound.setMicVolume(volume);
    return true;
}

uint16_t RoutineClient::AudioGetSpeakerVolume()
{
    return m_media.speakerVolume;
}

bool RoutineClient::AudioSetSpeakerVolume(uint16_t volume)
{
    if (volume > MaxVolume)
        return false;
    m_media.speakerVolume = volume;
    m_media.sound.setSpeakerVolume(volume);
    return true;
}

// --- video -----------------------------------------------------------------------------------------

bool RoutineClient::VideoOpenCamera()
{
    // As with the microphone, capture starts only when the own record comes back with the
    // CameraOpen bit, in userMediaChanged.
    return m_joined && ok(msg::UserVideo{.userId = myUserId(), .open = true});
}

bool RoutineClient::VideoCloseCamera()
{
    return m_joined && ok(msg::UserVideo{.userId = myUserId(), .open = false});
}

bool RoutineClient::VideoDisplayVideo(int64_t userId)
{
    // AuxiliaryUserId has to be let through by itself: it stands for the playing media file, whose
    // user is made up in deliverMediaFile and is not looked up in the replica.
    if (!m_joined || (userId != AuxiliaryUserId && !m_replica.find(userId)))
        return false;
    m_media.mailbox->display(userId, true);
    return true;
}

bool RoutineClient::VideoUndisplayVideo(int64_t userId)
{
    // The user is not looked up here, so that the display of somebody who has already left the
    // class can still be ended.
    if (!m_joined)
        return false;
    m_media.mailbox->display(userId, false);
    return true;
}

bool RoutineClient::VideoActive(int64_t userId, bool)
{
    // Starts and stops nothing; the answer is only whether the user is known in the joined class.
    return m_joined && m_replica.find(userId) != nullptr;
}

bool RoutineClient::VideoSetParam(
    int64_t userId, int32_t nWidth, int32_t nHeight, int32_t nFPS, int32_t nQpType)
{
    // pictureSizeFault is true for a size that cannot be used. Rates from 1 to 60 pass, so 0 and
    // 61 are refused; nQpType is stored unchecked. A refused call leaves the earlier parameters in
    // place.
    if (!m_joined || !m_replica.find(userId)
        || pictureSizeFault(nWidth, nHeight, frameLimits::MaxCameraPixels) || nFPS < 1 || nFPS > 60)
        return false;
    // The first call for a user creates an entry with the default parameters, so the comparison
    // below is then made against the defaults.
    ClientMedia::VideoParam &param = m_media.videoParams[userId];
    // qpType is left out on purpose of the comparison: going from 15 to 30 frames a second
    // restarts a running own camera, while a new qpType alone is only stored.
    const bool resized = param.width != nWidth || param.height != nHeight || param.fps != nFPS;
    param = {nWidth, nHeight, nFPS, nQpType};
    // The program sets its own parameters at every layout of its tile: the camera restarts (and
    // the picture blanks) only for a new size or rate.
    if (resized && userId == myUserId() && m_media.camera.running())
        startOwnCamera();
    return true;
}

bool RoutineClient::VideoGetParam(
    int64_t userId, int32_t &nWidth, int32_t &nHeight, int32_t &nFPS, int32_t &nQpType)
{
    if (!m_joined || !m_replica.find(userId))
        return false;
    const auto it = m_media.videoParams.find(userId);
    // A user without stored parameters gets the defaults, the same ones startOwnCamera would use.
    // Looking with find keeps a mere question from adding an entry.
    const ClientMedia::VideoParam param
        = it == m_media.videoParams.end() ? ClientMedia::VideoParam() : it->second;
    nWidth = param.width;
    nHeight = param.height;
    nFPS = param.fps;
    nQpType = param.qpType;
    return true;
}

bool RoutineClient::VideoSetSyncDisplay(bool sync)
{
    return m_joined && ok(msg::VideoSyncDisplay{.sync = sync});
}

bool RoutineClient::VideoControlDevice(bool)
{
    return false;
}

void RoutineClient::startOwnCamera()
{
    // Reached when the own camera opens, when its size or rate changes, and after an auxiliary
    // capture has ended. Parameters set before the camera opened are picked up here, since
    // VideoSetParam stores them whether or not it runs.
    const auto it = m_media.videoParams.find(myUserId());
    const ClientMedia::VideoParam param
        = it == m_media.videoParams.end() ? ClientMedia::VideoParam() : it->second;
    // The own record may be absent from the replica; the camera then starts with an empty name.
    const UserInfo *me = m_replica.mine();
    // The sink is looked up at each ask and not captured, so the feed uses the sink that is set at
    // that moment. Without a video sink the ask is answered with false.
    const auto ask = [this](IVideoDataSink *sink, int32_t width, int32_t height, int32_t fps) {
        IVideoEvent *video = m_sinks.video;
        return video && video->OnVideoStartCaptureVideo(sink, std::string(), width, height, fps);
    };
    const auto release = [this] {
        if (IVideoEvent *video = m_sinks.video)
            video->OnVideoStopCaptureVideo();
    };
    // The video the class sees is mirrored and flipped as the user set up the camera.
    m_media.camera.setApplyMirrorFlip(true);
    m_media.camera.start(
        ask, release, me ? me->m_name : std::string(), param.width, param.height, param.fps);
}

// --- media files -------------------------------------------------------------------------------------

bool RoutineClient::LodStart(const std::string &id, uint32_t startTime, int32_t repeat)
{
    // Playing begins for the program when the service's EvLodStart reaches deliverMediaFile. The
    // same holds for skip, pause and stop below: each only asks, and its event changes the state.
    return m_joined && ok(msg::LodStart{.id = id, .startMs = startTime, .repeat = repeat});
}

bool RoutineClient::LodSkip(const std::string &id, uint32_t skipToTime)
{
    return m_joined && ok(msg::LodSkip{.id = id, .toMs = skipToTime});
}

bool RoutineClient::LodPause(const std::string &id)
{
    return m_joined && ok(msg::LodPause{.id = id});
}

bool RoutineClient::LodStop(const std::string &id)
{
    return m_joined && ok(msg::LodStop{.id = id});
}

bool RoutineClient::LodAdd(const std::string &id, const std::string &url)
{
    return m_joined && ok(msg::LodAdd{.id = id, .url = url});
}

bool RoutineClient::LodRemove(const std::string &id)
{
    return m_joined && ok(msg::LodRemove{.id = id});
}

// --- screen sharing ------------------------------------------------------------------------------------

bool RoutineClient::AsBegin(bool browser)
{
    if (!m_joined)
        return false;
    // Set before the call because the service's EvAsBegin may be the only sign of success:
    // deliverMedia starts the pictures for this client's share only while this flag is set.
    m_media.shareAsked = true;
    // Success is recognised by a ShareBegun in the answer. EvAsBegin for the same share can lead
    // to startSharing once more, so that method has to bear a second call.
    if (call(msg::AsBegin{.browser = browser}).find<msg::ShareBegun>()) {
        m_media.startSharing();
        return true;
    }
    // A busy service may answer after the call gave up, and the line refuses calls at once while
    // such an answer is awaited: the ask goes out once more without waiting (the service begins
    // one share and answers its sharer's second ask as the first), and the share's pictures start
    // when the service tells the class that this client shares.
    if (m_link && !m_lineLostInClass)
        m_link->post(msg::AsBegin{.browser = browser});
    // False means that the share was not confirmed in time. It may still begin, since shareAsked
    // stays set until AsEnd, the share's end or leaving the class.
    return false;
}

bool RoutineClient::AsEnd()
{
    if (!m_joined)
        return false;
    // Cleared before the call, so that an EvAsBegin still on its way cannot start the pictures
    // again after the user has ended the share.
    m_media.shareAsked = false;
    const bool ended = ok(msg::AsEnd{});
    // The user's end holds whatever the answer: pictures stop here, and an end whose answer did
    // not come in time goes out once more without waiting, so that the class's share ends too.
    if (!ended && m_link && !m_lineLostInClass)
        m_link->post(msg::AsEnd{});
    m_media.stopSharing();
    return ended;
}

void RoutineClient::AsForceKey()
{
    // Nobody waits for the answer: a slow one would only hold the caller and the calls after it.
    if (m_joined && m_link && !m_lineLostInClass)
        m_link->post(msg::AsForceKey{});
}

bool RoutineClient::AsBrowserEnd()
{
    return false;
}

bool RoutineClient::auxiliaryCamera(bool on)
{
    if (!m_joined)
        return false;
    // Turning on only asks: the capture starts in deliverMedia when EvDsBegin names this client as
    // the owner. Turning off stops the capture here as soon as the service agrees, without waiting
    // for EvDsEnd.
    if (on)
        return ok(msg::DsBegin{});
    if (!ok(msg::DsEnd{}))
        return false;
    stopAuxiliaryCamera();
    return true;
}

void RoutineClient::startAuxiliaryCamera()
{
    const UserInfo *me = m_replica.mine();
    // Without a function that lists the cameras the choice is made from an empty list.
    const std::string device
        = auxiliaryCameraName(m_cameraList ? m_cameraList() : std::vector<DeviceInfo>());
    // When no device is found the ask stays unset, and m_media is started with it all the same;
    // only a found device leads to a capture request.
    CameraFeed::Ask ask;
    if (!device.empty()) {
        ask = [this, device](IVideoDataSink *sink, int32_t width, int32_t height, int32_t fps) {
            IVideoEvent *video = m_sinks.video;
            return video && video->OnVideoStartCaptureVideo(sink, device, width, height, fps);
        };
    }
    const auto release = [this] {
        if (IVideoEvent *video = m_sinks.video)
            video->OnVideoStopCaptureVideo();
    };
    m_media.startAuxiliaryCamera(me ? me->m_name : std::string(), ask, release);
}

void RoutineClient::stopAuxiliaryCamera()
{
    // Has to be read before the stop below, which ends the capture it tells of.
    const bool captured = m_media.auxiliaryCameraCaptured();
    m_media.stopAuxiliaryCamera();
    // Stopping a capture stops every capture the client runs: the own camera's starts again.
    if (captured && m_media.camera.running())
        startOwnCamera();
}

// --- events ------------------------------------------------------------------------------------------

void RoutineClient::mediaJoined(const std::vector<UserInfo> &present)
{
    // The join confirmations go out before any user's video is announced, so a program can prepare
    // its views in them.
    if (IAudioEvent *audio = m_sinks.audio) {
        audio->OnAudioJoinConfirm(true);
        audio->OnAudioMicAvailable(true);
        audio->OnAudioSpeakerAvailable(true);
    }
    if (IVideoEvent *video = m_sinks.video) {
        video->OnVideoJoinConfirm(1);
        video->OnVideoCameraAvailiable(true);
    }
    if (IAsEvent *as = m_sinks.as)
        as->OnAsJoinConfirm(true);
    if (ILodEvent *lod = m_sinks.lod)
        lod->OnLodJoinConfirm(true);
    // The sound is told the own id before the loop below may open the own microphone.
    m_media.sound.setUserId(myUserId());
    for (const UserInfo &user : present) {
        // Microphones that were open before this client joined cause no status change later, so
        // they enter the talking list here. The own id goes in as well, because mediaBeat reports
        // the own level from the same list.
        if (user.m_status & UserStatus::MicrophoneOpen) {
            m_media.talking.push_back(user.m_userId);
            if (user.m_userId == myUserId())
                m_media.sound.openMicrophone(true);
        }
        if (user.m_userId == myUserId() || !(user.m_status & UserStatus::CameraOpen))
            continue;
        // The sink gets the replica's record, not the element of the list passed in, which belongs
        // to the caller.
        if (IVideoEvent *video = m_sinks.video)
            video->OnVideoJoin(m_replica.find(user.m_userId));
    }
}

void RoutineClient::mediaLeft()
{
    // Volumes and mutes are not touched and so carry over to the next class, while the video
    // parameters and the talking list are dropped below.
    m_media.camera.stop();
    m_media.stopSharing();
    m_media.shareAsked = false;
    m_media.stopAuxiliaryCamera();
    m_media.stopMediaFile();
    m_media.mailbox->clear();
    m_media.sound.stop();
    m_media.sound.clear();
    m_media.speakerOpen = false;
    // Needed for the pictures to end: mediaBeat looks at this flag before it checks whether the
    // client is joined.
    m_media.shareShown = false;
    m_media.mediaOn = false;
    m_media.videoParams.clear();
    m_media.talking.clear();
}

void RoutineClient::userMediaChanged(const UserInfo &user, uint32_t statusBefore)
{
    // Exclusive or leaves just the bits that differ: 01 before and 11 now give 10, so only the
    // second bit is acted on. A record that arrives again unchanged gives 0 and causes no
    // callbacks.
    const uint32_t changed = statusBefore ^ user.m_status;
    const bool mine = user.m_userId == myUserId();
    IVideoEvent *video = m_sinks.video;
    if (changed & UserStatus::CameraOpen) {
        if (user.m_status & UserStatus::CameraOpen) {
            // For the own camera the order is capture, OnVideoCameraOpened, then the OnVideoJoin
            // that other users get too. Closing mirrors it: the capture stops, then
            // OnVideoCameraClosed, then OnVideoLeave.
            if (mine) {
                startOwnCamera();
                if (video)
                    video->OnVideoCameraOpened();
            }
            if (video)
                video->OnVideoJoin(&user);
        } else {
            if (mine) {
                m_media.camera.stop();
                if (video)
                    video->OnVideoCameraClosed();
            }
            if (video)
                video->OnVideoLeave(user.m_userId);
        }
    }
    if (changed & UserStatus::MicrophoneOpen) {
        auto &talking = m_media.talking;
        // Removing first keeps each user in the list at most once. With 5 and 7 listed, a new
        // opening by 5 gives 7, 5 and not 5, 7, 5; a closing simply leaves 7.
        talking.erase(std::remove(talking.begin(), talking.end(), user.m_userId), talking.end());
        if (user.m_status & UserStatus::MicrophoneOpen)
            talking.push_back(user.m_userId);
        // The own microphone follows the record whoever changed it, so a closing that this client
        // did not ask for also ends the capture. For others, closing drops what the sound keeps
        // about them.
        if (mine)
            m_media.sound.openMicrophone(user.m_status & UserStatus::MicrophoneOpen);
        else if (!(user.m_status & UserStatus::MicrophoneOpen))
            m_media.sound.forget(user.m_userId);
    }
    IAudioEvent *audio = m_sinks.audio;
    // The opened and closed callbacks tell of the own microphone only; other users' microphones
    // show in the speaking levels.
    if (mine && audio && (changed & UserStatus::MicrophoneOpen)) {
        if (user.m_status & UserStatus::MicrophoneOpen)
            audio->OnAudioMicOpened();
        else
            audio->OnAudioMicClosed();
    }
}

bool RoutineClient::deliverMedia(const Message &event)
{
    // The result says whether the event was a media event, not whether anybody heard it: a known
    // type returns true even without a sink, and false leaves the event to the caller.
    IAsEvent *as = m_sinks.as;
    switch (event.type()) {
    case msg::EvSpeaker::Type:
        if (IAudioEvent *audio = m_sinks.audio) {
            if (event.as<msg::EvSpeaker>().open)
                audio->OnAudioSpeakerOpened();
            else
                audio->OnAudioSpeakerClosed();
        }
        return true;
    case msg::EvAudio::Type:
        // Lines hand sound to the client's sound before the queue; this is for one that did not.
        m_media.sound.receive(event.as<msg::EvAudio>().packet);
        return true;
    case msg::EvAsBegin::Type: {
        const auto &begin = event.as<msg::EvAsBegin>();
        m_media.shareShown = true;
        // Kept to tell the end of this share from the end of an earlier one, and to take only this
        // share's pictures from the mailbox in mediaBeat.
        m_media.shareSerial = begin.serial;
        // Being the sharer is not enough: after AsEnd has cleared shareAsked, a late begin must
        // not start the pictures again.
        if (begin.sharer == myUserId() && m_media.shareAsked)
            m_media.startSharing();
        if (as)
            as->OnAsBegin(begin.sharer);
        return true;
    }
    case msg::EvAsEnd::Type:
        // Only the end of the share begun last stops what this client sends. If share 5 has begun
        // and the end of share 4 arrives late, the sending for 5 goes on.
        if (m_media.shareSerial == event.as<msg::EvAsEnd>().serial) {
            m_media.stopSharing();
            m_media.shareAsked = false;
        }
        m_media.shareShown = false;
        m_media.mailbox->dropShare();
        if (as)
            as->OnAsEnd();
        return true;
    case msg::EvAsForceKey::Type:
        if (as)
            as->OnAsPushModeForceKey(nullptr);
        return true;
    case msg::EvVideoSyncDisplay::Type:
        if (IVideoEvent *video = m_sinks.video) {
            const auto &sync = event.as<msg::EvVideoSyncDisplay>();
            video->OnVideoSyncDisplay(sync.sync, sync.seated);
        }
        return true;
    case msg::EvDsBegin::Type: {
        const auto &begin = event.as<msg::EvDsBegin>();
        // The auxiliary camera uses the same flag, serial and mailbox as a screen share, so
        // mediaBeat hands its pictures out through OnAsData in the same way.
        m_media.shareShown = true;
        m_media.shareSerial = begin.serial;
        if (begin.owner == myUserId())
            startAuxiliaryCamera();
        if (as)
            as->OnDsBegin(begin.owner);
        return true;
    }
    case msg::EvDsEnd::Type:
        if (m_media.shareSerial == event.as<msg::EvDsEnd>().serial)
            stopAuxiliaryCamera();
        m_media.shareShown = false;
        m_media.mailbox->dropShare();
        if (as)
            as->OnDsEnd();
        return true;
    case msg::EvLodStart::Type:
        deliverMediaFile(event.type(), event.as<msg::EvLodStart>().file);
        return true;
    case msg::EvLodPlaying::Type:
        deliverMediaFile(event.type(), event.as<msg::EvLodPlaying>().file);
        return true;
    case msg::EvLodSkip::Type:
        deliverMediaFile(event.type(), event.as<msg::EvLodSkip>().file);
        return true;
    case msg::EvLodPause::Type:
        deliverMediaFile(event.type(), event.as<msg::EvLodPause>().file);
        return true;
    case msg::EvLodStop::Type:
        deliverMediaFile(event.type(), event.as<msg::EvLodStop>().file);
        return true;
    case msg::EvLodResourceAdd::Type:
        if (ILodEvent *lod = m_sinks.lod) {
            const msg::MediaFileState &file = event.as<msg::EvLodResourceAdd>().file;
            // Lives only for this callback, so a sink has to copy what it wants to keep.
            LiveodItem item;
            item.m_type = 2; // a file the class keeps
            item.m_id = file.id;
            item.m_name = file.name;
            item.m_totalTime = file.totalMs;
            lod->OnLodResourceAdd(&item);
        }
        return true;
    case msg::EvLodFailed::Type:
        if (ILodEvent *lod = m_sinks.lod)
            lod->OnLodFailed(event.as<msg::EvLodFailed>().text);
        return true;
    case msg::EvLodResourceRemove::Type:
        if (ILodEvent *lod = m_sinks.lod)
            lod->OnLodResourceRemove(event.as<msg::EvLodResourceRemove>().id);
        return true;
    default:
        return false;
    }
}

void RoutineClient::deliverMediaFile(MsgType type, const msg::MediaFileState &file)
{
    ClientMedia &m = m_media;
    // The item is a member because mediaBeat goes on reporting positions with it between events.
    // It is refilled for each event before the type is looked at, so a sink must not rely on the
    // pointer's contents after its callback.
    LiveodItem &item = m.mediaItem;
    item.m_type = 2; // a file the class keeps
    item.m_id = file.id;
    item.m_name = file.name;
    item.m_totalTime = file.totalMs;
    item.m_position = file.positionMs;
    item.m_repeat = file.repeat;
    m.mediaPlayer = file.player;
    ILodEvent *lod = m_sinks.lod;
    IVideoEvent *video = m_sinks.video;
    switch (type) {
    case msg::EvLodStart::Type: {
        // A start while a file is already on, such as another file or a resumed one, must not
        // announce the auxiliary user twice; OnVideoJoin comes only with the first start after a
        // stop.
        const bool first = !m.mediaOn;
        m.mediaOn = true;
        m.mediaPaused = false;
        m.playingBeats = 0;
        m.mailbox->display(AuxiliaryUserId, true);
        m.setMediaFile(item.m_position, false);
        if (lod)
            lod->OnLodStart(&item);
        if (first && video) {
            m.mediaUser.m_userId = AuxiliaryUserId;
            m.mediaUser.m_name = item.m_name;
            video->OnVideoJoin(&m.mediaUser);
        }
        return;
    }
    case msg::EvLodPlaying::Type:
        // The service's position replaces the one reckoned locally; a position alone does not end
        // a pause, so the paused state is passed on as it is.
        m.setMediaFile(item.m_position, m.mediaPaused);
        if (lod)
            lod->OnLodPlaying(&item);
        return;
    case msg::EvLodSkip::Type:
        m.setMediaFile(item.m_position, m.mediaPaused);
        if (lod)
            lod->OnLodSkip(&item);
        return;
    case msg::EvLodPause::Type:
        // While this is set, mediaBeat reports no positions. EvLodStart clears it, so playing on
        // after a pause needs a start event.
        m.mediaPaused = true;
        m.setMediaFile(item.m_position, true);
        if (lod)
            lod->OnLodPause(&item);
        return;
    case msg::EvLodStop::Type:
        // Lets the next start count as the first again, and so announce the auxiliary user.
        m.mediaOn = false;
        m.stopMediaFile();
        if (lod)
            lod->OnLodStop(&item);
        if (video)
            video->OnVideoLeave(AuxiliaryUserId);
        m.mailbox->display(AuxiliaryUserId, false);
        return;
    default:
        return;
    }
}

[[gnu::hot]] void RoutineClient::mediaBeat()
{
    ClientMedia &m = m_media;
    if (m.shareShown) {
        if (IAsEvent *as = m_sinks.as) {
            // At most one picture goes out per beat. It is let go after the callback, so the sink
            // has to copy the bytes it needs.
            if (PicturePtr picture = m.mailbox->takeShare(m.shareSerial))
                as->OnAsData(picture->bytes.data(),
                             static_cast<uint32_t>(picture->bytes.size()),
                             picture->width,
                             picture->height);
        }
    }
    if (!m_joined)
        return;

    // The tick is raised before the test, so from a tick of 0 the rounds fall on beats 10, 20, 30
    // and so on.
    if (++m.levelTick % BeatsPerLevel == 0) {
        // The loudest 20 ms of each sound since the last round: the microphone as captured (at
        // its volume), each speaker as decoded, the loudspeaker as it plays.
        const uint16_t micLevel = m.sound.takeMicLevel();
        // Both levels are taken even when no audio sink is set, so that a sink set later does not
        // first hear a peak from long ago.
        const ClientSound::SpeakerLevels heard = m.sound.takeSpeakerLevels();
        IAudioEvent *audio = m_sinks.audio;
        // The index and the size read anew at each turn matter: a callback that leads to a change
        // of the list would make an iterator invalid.
        for (size_t i = 0; audio && i < m.talking.size(); ++i) {
            const int64_t userId = m.talking[i];
            if (userId == myUserId()) {
                audio->OnAudioMicLevel(m.micMuted ? 0 : micLevel);
            } else {
                const auto it = heard.users.find(userId);
                // A user whose microphone is open but who was not heard in this round is reported
                // with 0, so that a level display falls back instead of keeping its last value.
                audio->OnAudioSpeakerLevel(it == heard.users.end() ? 0 : it->second, userId);
            }
        }
        if (audio && m.speakerOpen)
            audio->OnAudioSpeakerLevel(m.speakerMuted ? 0 : heard.loudest);
    }

    // Beats are counted only while the file plays, so a pause holds the count and the next report
    // comes after the rest of the 100 beats.
    if (m.mediaOn && !m.mediaPaused && ++m.playingBeats >= BeatsPerPlaying) {
        m.playingBeats = 0;
        LiveodItem &item = m.mediaItem;
        // With a length of 60000 and a reckoned position of 61500, a repeated file is reported at
        // 1500 and one played once at 60000. A length of 0 leaves the position as it is and also
        // keeps the remainder from dividing by zero.
        uint32_t position = m.mediaPosition();
        // The service's player ends the file or starts it again, and says so.
        if (item.m_totalTime != 0 && position >= item.m_totalTime)
            position = item.m_repeat != 0 ? position % item.m_totalTime : item.m_totalTime;
        item.m_position = position;
        if (m.mediaOn && m_sinks.lod)
            m_sinks.lod->OnLodPlaying(&item);
    }
}

} // namespace pramox
