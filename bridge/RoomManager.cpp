/*
 * Puts one facade in front of the classroom library: calls go down through mRountine and the entry
 * points in m_library, and events come back through sinks bound to the facade. The event setters
 * store a receiver in its slot and register a sink from makeSink, which keeps it alive in m_sinks.
 * Opening the user's own microphone or camera goes through openGated, which asks for permission
 * first. The library's routine must not be null, since the methods call it unchecked.
 */
#include "bridge/RoomManager.h"

#include "bridge/DocEventOSX.h"
#include "bridge/FtOSX.h"
#include "bridge/HongBaoOSX.h"
#include "bridge/IAsEventOSX.h"
#include "bridge/IAudioEngineSinkOSX.h"
#include "bridge/IAudioEventOSX.h"
#include "bridge/IBhvRquestSinkOSX.h"
#include "bridge/IChatEventOSX.h"
#include "bridge/ILodEventOSX.h"
#include "bridge/IMultimediaManagerOSX.h"
#include "bridge/IRendererOSX.h"
#include "bridge/IRoomEventOSX.h"
#include "bridge/IVideoEventOSX.h"
#include "bridge/IVideoPreviewSinkEvent.h"
#include "bridge/IVoteEventOSX.h"
#include "bridge/MedalPraiseOSX.h"
#include "bridge/PermissionAlert.h"
#include "bridge/QAEventOSX.h"
#include "platform/PrivacyAuthorizer.h"

#include <cstdio>

namespace {

// Holder codes of the media token.
constexpr int32_t TokenScreenSharing = 1;
constexpr int32_t TokenMediaFile = 2;

} // namespace

// The instance is made at the first call, and just once even if several threads arrive together,
// since C++ guards the initialisation of local statics.
RoomManager *RoomManager::shareRoomManager()
{
    // Never destroyed: the library keeps calling the sinks until the process ends.
    static RoomManager *const instance = [] {
        std::fputs("INFO: create roomManager\n", stdout);
        std::fflush(stdout);
        return new RoomManager();
    }();
    return instance;
}

RoomManager::RoomManager()
    : RoomManager(PramoxLibrary::linked())
{}

// mRountine is read from m_library, not from the moved-from parameter, so m_library must be
// declared before it in the class. m_self exists to be watched: it dies with the facade, which is
// how askPermission tells that the facade has gone.
RoomManager::RoomManager(PramoxLibrary library)
    : m_library(std::move(library))
    , m_alertPresenter(&PermissionAlert::present)
    , m_self(std::make_shared<RoomManager *>(this))
    , mRountine(m_library.routine)
{}

RoomManager::~RoomManager() = default;

// Builds a sink bound to this facade and returns a plain pointer for the library. m_sinks holds
// the owning reference, so a sink replaced by a later registration stays alive.
template<typename Sink, typename... Args>
Sink *RoomManager::makeSink(Args &&...args)
{
    auto sink = std::make_shared<Sink>(this, std::forward<Args>(args)...);
    m_sinks.push_back(sink);
    return sink.get();
}

// --- start, join and leave --------------------------------------------------------------------

bool RoomManager::Init(const std::string &param)
{
    return mRountine->Init(param);
}

bool RoomManager::Join()
{
    return mRountine->Join();
}

bool RoomManager::leave(bool endClass)
{
    return mRountine->Leave(endClass);
}

// --- receivers ------------------------------------------------------------------------------------

ReceiverRegistration RoomManager::setRoomEvent(ReceiverHandle<roomDelegate> receiver)
{
    // The receiver goes in first, so an event raised as soon as the library has the sink already
    // finds it. An empty handle clears the slot, yet the sink is still registered. If the caller
    // assigns the result over an older registration, the older one is withdrawn after this store,
    // finds its own entry gone from the slot and changes nothing. The setters down to setFtEvent
    // follow the same steps.
    ReceiverRegistration registration = roomdelegate.store(std::move(receiver));
    mRoomEvent = makeSink<IRoomEventOSX>();
    mRountine->SetRoomEvent(mRoomEvent);
    return registration;
}

ReceiverRegistration RoomManager::setChatEvent(ReceiverHandle<chatDelegate> receiver)
{
    ReceiverRegistration registration = chatdelegate.store(std::move(receiver));
    chatEvent = makeSink<IChatEventOSX>();
    mRountine->SetChatEvent(chatEvent);
    return registration;
}

ReceiverRegistration RoomManager::setDocEvent(ReceiverHandle<docDelegate> receiver)
{
    ReceiverRegistration registration = docdelegate.store(std::move(receiver));
    docEvent = makeSink<DocEventOSX>();
    mRountine->SetDocEvent(docEvent);
    return registration;
}

ReceiverRegistration RoomManager::setAudioEvent(ReceiverHandle<audioDelegate> receiver)
{
    ReceiverRegistration registration = audiodelegate.store(std::move(receiver));
    audioEvent = makeSink<IAudioEventOSX>();
    mRountine->SetAudioEvent(audioEvent);
    return registration;
}

ReceiverRegistration RoomManager::setVideoEvent(ReceiverHandle<videoDelegate> receiver)
{
    ReceiverRegistration registration = videodelegate.store(std::move(receiver));
    mVideoEvent = makeSink<IVideoEventOSX>();
    mRountine->SetVideoEvent(mVideoEvent);
    return registration;
}

ReceiverRegistration RoomManager::setVoteEvent(ReceiverHandle<voteDelegate> receiver)
{
    ReceiverRegistration registration = votedelegate.store(std::move(receiver));
    mVoteEvent = makeSink<IVoteEventOSX>();
    mRountine->SetVoteEvent(mVoteEvent);
    return registration;
}

ReceiverRegistration RoomManager::setLodEvent(ReceiverHandle<lodDelegate> receiver)
{
    ReceiverRegistration registration = loddelegate.store(std::move(receiver));
    lodEvent = makeSink<ILodEventOSX>();
    mRountine->SetLodEvent(lodEvent);
    return registration;
}

ReceiverRegistration RoomManager::setAsEvent(ReceiverHandle<asDelegate> receiver)
{
    ReceiverRegistration registration = asdelegate.store(std::move(receiver));
    asEvent = makeSink<IAsEventOSX>();
    mRountine->SetAsEvent(asEvent);
    return registration;
}

ReceiverRegistration RoomManager::setHongbaoEvent(ReceiverHandle<HongbaoDelegate> receiver)
{
    ReceiverRegistration registration = hongbaoDelegate.store(std::move(receiver));
    hongbaoEvent = makeSink<HongBaoOSX>();
    mRountine->SetHongbaoEvent(hongbaoEvent);
    return registration;
}

ReceiverRegistration RoomManager::setMedalPraiseEvent(ReceiverHandle<MedalPraiseDelegate> receiver)
{
    ReceiverRegistration registration = medalPraiseDelegate.store(std::move(receiver));
    medalPraiseEvent = makeSink<MedalPraiseOSX>();
    mRountine->SetMedalPraiseEvent(medalPraiseEvent);
    return registration;
}

ReceiverRegistration RoomManager::setQaEvent(ReceiverHandle<qaDelegate> receiver)
{
    ReceiverRegistration registration = qadelegate.store(std::move(receiver));
    qaEvent = makeSink<QAEventOSX>();
    mRountine->SetQaEvent(qaEvent);
    return registration;
}

ReceiverRegistration RoomManager::setFtEvent(ReceiverHandle<FtDelegate> receiver)
{
    ReceiverRegistration registration = ftDelegate.store(std::move(receiver));
    ftEvent = makeSink<FtOSX>();
    mRountine->SetFtEvent(ftEvent);
    return registration;
}

// One sink for the life of the facade. It is registered as soon as the library has a requester;
// a call made before that registers it at a later call, so the answers are never lost for good.
ReceiverRegistration
RoomManager::setIBhvRquestEvent(ReceiverHandle<IBhvRquestSinkDelegate> receiver)
{
    ReceiverRegistration registration = ibhvRquestSinkDelegate.store(std::move(receiver));
    if (!ibhvRquestSinkOSX)
        ibhvRquestSinkOSX = makeSink<IBhvRquestSinkOSX>();
    if (m_bhvRquestSinkRegistered)
        return registration;
    if (IBhvRequest *requester = mRountine->RoomGetBhvRequester()) {
        requester->RegisterSink(ibhvRquestSinkOSX);
        m_bhvRquestSinkRegistered = true;
    }
    return registration;
}

ReceiverRegistration
RoomManager::setDeviceManage(ReceiverHandle<IMultimediaManagerDelegate> receiver)
{
    return iMultimediaManagerDelegate.store(std::move(receiver));
}

ReceiverRegistration
RoomManager::setAudioEngineSink(ReceiverHandle<IAudioEngineSinkDelegate> receiver)
{
    return iAudioEngineSinkDelegate.store(std::move(receiver));
}

ReceiverRegistration
RoomManager::setIVideoPreviewSinkDelegate(ReceiverHandle<IVideoPreviewSinkDelegate> receiver)
{
    ReceiverRegistration registration = videoPreviewSinkDelegate.store(std::move(receiver));
    // One sink is reused, while the library's init runs again at each call.
    if (!videoPreviewSink)
        videoPreviewSink = makeSink<IVideoPreviewSinkEvent>();
    // A hand-made PramoxLibrary may leave an entry point empty, and calling an empty std::function
    // throws.
    if (m_library.initVideoPreview)
        m_library.initVideoPreview(videoPreviewSink);
    return registration;
}

// The size and rate go unused because runVideoPreview takes only a device and a renderer;
// applyVideoDevice is the call that passes them on. An existing renderer is reused, including one
// that applyVideoDevice made.
ReceiverRegistration RoomManager::setIRendererEvent(ReceiverHandle<IRendererDelegate> receiver,
                                                    IDevice *dev,
                                                    int32_t /*nwidth*/,
                                                    int32_t /*nHeight*/,
                                                    int32_t /*fps*/)
{
    ReceiverRegistration registration = rendererDelegate.store(std::move(receiver));
    if (!rendererOSX)
        rendererOSX = makeSink<IRendererOSX>();
    if (m_library.runVideoPreview)
        m_library.runVideoPreview(dev, rendererOSX);
    return registration;
}

// Each call makes a new renderer, and m_sinks still holds the former one. With isOnStage set, the
// library gets a null renderer instead.
void RoomManager::applyVideoDevice(
    IDevice *dev, int32_t nwidth, int32_t nHeight, int32_t fps, bool isOnStage)
{
    rendererOSX = makeSink<IRendererOSX>();
    if (m_library.applyVideoDevice)
        m_library.applyVideoDevice(dev, nwidth, nHeight, fps, isOnStage ? nullptr : rendererOSX);
}

void RoomManager::TermVideoPreview()
{
    if (m_library.termVideoPreview)
        m_library.termVideoPreview();
}

// --- multimedia manager and audio engine -----------------------------------------------------------

bool RoomManager::InitMultimediaManagerSink(IMultimediaManagerSink *sink)
{
    // Created at the first call and kept, so later calls only set another sink. If creation fails
    // the pointer stays null and the next call tries again.
    if (!multimediaManager && m_library.createMultimediaManager)
        multimediaManager = m_library.createMultimediaManager();
    if (!multimediaManager)
        return false;
    // A sink from the caller is passed on without a reference in m_sinks, so keeping it alive is
    // up to the caller.
    if (!sink) {
        multimediaManagerOSX = makeSink<IMultimediaManagerOSX>();
        sink = multimediaManagerOSX;
    }
    return multimediaManager->SetSink(sink);
}

// Works like InitMultimediaManagerSink, but returns the number Init gives, or 0 when there is no
// engine to initialise.
int32_t RoomManager::InitIAudioEngineSink(IAudioEngineSink *sink, int32_t acp)
{
    if (!audioEngine && m_library.createAudioEngine)
        audioEngine = m_library.createAudioEngine();
    if (!audioEngine)
        return 0;
    if (!sink) {
        audioEngineSink = makeSink<IAudioEngineSinkOSX>();
        sink = audioEngineSink;
    }
    return audioEngine->Init(sink, acp);
}

// --- the media token ------------------------------------------------------------------------------

bool RoomManager::IsAsRunning()
{
    // The library reports one holder code at a time, so one answer cannot satisfy both this and
    // IsLodRunning: code 2 makes this false and IsLodRunning true, and a code other than 1 or 2
    // makes both false.
    return mRountine->RoomDetectToken() == TokenScreenSharing;
}

bool RoomManager::IsLodRunning()
{
    return mRountine->RoomDetectToken() == TokenMediaFile;
}

bool RoomManager::SetAsRunning()
{
    return mRountine->RoomGetToken(TokenScreenSharing);
}

bool RoomManager::SetLodRunning()
{
    return mRountine->RoomGetToken(TokenMediaFile);
}

bool RoomManager::ClearAsLodRunning()
{
    return mRountine->RoomReleaseToken();
}

// --- the permission gate ----------------------------------------------------------------------------

void RoomManager::setAlertPresenter(AlertPresenter presenter)
{
    // Replaces PermissionAlert::present; with an empty presenter a refusal shows no alert.
    m_alertPresenter = std::move(presenter);
}

void RoomManager::presentPermissionAlert(PermissionDevice device)
{
    if (m_alertPresenter)
        m_alertPresenter(device);
}

// The handler holds a weak reference to m_self, so once the facade is destroyed the answer is
// dropped and callbacks that captured the facade's address do not run.
void RoomManager::askPermission(PermissionDevice device, std::function<void(bool)> answered)
{
    // Answers come later on the main thread, where a facade is also destroyed, so the check
    // cannot race.
    std::weak_ptr<RoomManager *> self = m_self;
    auto handler = [self, answered = std::move(answered)](bool granted) {
        if (!self.expired() && answered)
            answered(granted);
    };
    if (device == PermissionDevice::Camera)
        PrivacyAuthorizer::authorCamera(std::move(handler));
    else
        PrivacyAuthorizer::authorMicphone(std::move(handler));
}

// Also false while the library has no record of the user; callers then take the path for other
// users.
bool RoomManager::isMyUserId(int64_t userId)
{
    const UserInfo *me = mRountine->getMyUserInfo();
    return me && me->m_userId == userId;
}

// On consent, runs open and hands its result to completion; on refusal, presents the alert and
// completes with false. A false alone therefore does not tell a refusal from a failure to open,
// and if the facade is destroyed before the answer, completion is not called. open must hold a
// callable; completion may be empty.
void RoomManager::openGated(PermissionDevice device,
                            std::function<bool()> open,
                            std::function<void(bool)> completion)
{
    askPermission(
        device,
        [this, device, open = std::move(open), completion = std::move(completion)](bool granted) {
            if (granted) {
                const bool opened = open();
                if (completion)
                    completion(opened);
                return;
            }
            presentPermissionAlert(device);
            if (completion)
                completion(false);
        });
}

// True says only that permission was asked for: the answer comes later and, with no completion,
// the library's result is not reported.
bool RoomManager::AudioOpenMic()
{
    openGated(PermissionDevice::Microphone, [this] { return mRountine->AudioOpenMic(); }, {});
    return true;
}

void RoomManager::AudioOpenMicWithCompletion(std::function<void(bool)> completion)
{
    openGated(
        PermissionDevice::Microphone,
        [this] { return mRountine->AudioOpenMic(); },
        std::move(completion));
}

// Like AudioOpenMic, returns true before the camera is known to open.
bool RoomManager::VideoOpenCamera()
{
    openGated(PermissionDevice::Camera, [this] { return mRountine->VideoOpenCamera(); }, {});
    return true;
}

void RoomManager::VideoOpenCameraWithCompletion(std::function<void(bool)> completion)
{
    openGated(
        PermissionDevice::Camera,
        [this] { return mRountine->VideoOpenCamera(); },
        std::move(completion));
}

bool RoomManager::RoomOpenUserAudio(int64_t userId)
{
    // Only the user's own id passes the gate. With own id 7, a call with 9 returns the library's
    // answer, while a call with 7 returns true without waiting for the microphone to open.
    if (!isMyUserId(userId))
        return mRountine->RoomOpenUserAudio(userId);
    openGated(PermissionDevice::Microphone,
              [this, userId] { return mRountine->RoomOpenUserAudio(userId); },
              {});
    return true;
}

void RoomManager::RoomOpenUserAudio(int64_t userId, std::function<void(bool)> completion)
{
    // For another user the completion runs before this method returns, but for the user's own id
    // it waits for the permission answer, so callers must cope with both orders.
    if (!isMyUserId(userId)) {
        const bool opened = mRountine->RoomOpenUserAudio(userId);
        if (completion)
            completion(opened);
        return;
    }
    openGated(
        PermissionDevice::Microphone,
        [this, userId] { return mRountine->RoomOpenUserAudio(userId); },
        std::move(completion));
}

bool RoomManager::RoomOpenUserVideo(int64_t userId)
{
    // Follows RoomOpenUserAudio with the camera as the device: for the user's own id, true means
    // asked, not opened.
    if (!isMyUserId(userId))
        return mRountine->RoomOpenUserVideo(userId);
    openGated(PermissionDevice::Camera,
              [this, userId] { return mRountine->RoomOpenUserVideo(userId); },
              {});
    return true;
}
