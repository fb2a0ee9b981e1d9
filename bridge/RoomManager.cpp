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

RoomManager::RoomManager(PramoxLibrary library)
    : m_library(std::move(library))
    , m_alertPresenter(&PermissionAlert::present)
    , m_self(std::make_shared<RoomManager *>(this))
    , mRountine(m_library.routine)
{}

RoomManager::~RoomManager() = default;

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

void RoomManager::setRoomEvent(std::shared_ptr<roomDelegate> receiver)
{
    roomdelegate.store(std::move(receiver));
    mRoomEvent = makeSink<IRoomEventOSX>();
    mRountine->SetRoomEvent(mRoomEvent);
}

void RoomManager::setChatEvent(std::shared_ptr<chatDelegate> receiver)
{
    chatdelegate.store(std::move(receiver));
    chatEvent = makeSink<IChatEventOSX>();
    mRountine->SetChatEvent(chatEvent);
}

void RoomManager::setDocEvent(std::shared_ptr<docDelegate> receiver)
{
    docdelegate.store(std::move(receiver));
    docEvent = makeSink<DocEventOSX>();
    mRountine->SetDocEvent(docEvent);
}

void RoomManager::setAudioEvent(std::shared_ptr<audioDelegate> receiver)
{
    audiodelegate.store(std::move(receiver));
    audioEvent = makeSink<IAudioEventOSX>();
    mRountine->SetAudioEvent(audioEvent);
}

void RoomManager::setVideoEvent(std::shared_ptr<videoDelegate> receiver)
{
    videodelegate.store(std::move(receiver));
    mVideoEvent = makeSink<IVideoEventOSX>();
    mRountine->SetVideoEvent(mVideoEvent);
}

void RoomManager::setVoteEvent(std::shared_ptr<voteDelegate> receiver)
{
    votedelegate.store(std::move(receiver));
    mVoteEvent = makeSink<IVoteEventOSX>();
    mRountine->SetVoteEvent(mVoteEvent);
}

void RoomManager::setLodEvent(std::shared_ptr<lodDelegate> receiver)
{
    loddelegate.store(std::move(receiver));
    lodEvent = makeSink<ILodEventOSX>();
    mRountine->SetLodEvent(lodEvent);
}

void RoomManager::setAsEvent(std::shared_ptr<asDelegate> receiver)
{
    asdelegate.store(std::move(receiver));
    asEvent = makeSink<IAsEventOSX>();
    mRountine->SetAsEvent(asEvent);
}

void RoomManager::setHongbaoEvent(std::shared_ptr<HongbaoDelegate> receiver)
{
    hongbaoDelegate.store(std::move(receiver));
    hongbaoEvent = makeSink<HongBaoOSX>();
    mRountine->SetHongbaoEvent(hongbaoEvent);
}

void RoomManager::setMedalPraiseEvent(std::shared_ptr<MedalPraiseDelegate> receiver)
{
    medalPraiseDelegate.store(std::move(receiver));
    medalPraiseEvent = makeSink<MedalPraiseOSX>();
    mRountine->SetMedalPraiseEvent(medalPraiseEvent);
}

void RoomManager::setQaEvent(std::shared_ptr<qaDelegate> receiver)
{
    qadelegate.store(std::move(receiver));
    qaEvent = makeSink<QAEventOSX>();
    mRountine->SetQaEvent(qaEvent);
}

void RoomManager::setFtEvent(std::shared_ptr<FtDelegate> receiver)
{
    ftDelegate.store(std::move(receiver));
    ftEvent = makeSink<FtOSX>();
    mRountine->SetFtEvent(ftEvent);
}

// One sink for the life of the facade. It is registered as soon as the library has a requester;
// a call made before that registers it at a later call, so the answers are never lost for good.
void RoomManager::setIBhvRquestEvent(std::shared_ptr<IBhvRquestSinkDelegate> receiver)
{
    ibhvRquestSinkDelegate.store(std::move(receiver));
    if (!ibhvRquestSinkOSX)
        ibhvRquestSinkOSX = makeSink<IBhvRquestSinkOSX>();
    if (m_bhvRquestSinkRegistered)
        return;
    if (IBhvRequest *requester = mRountine->RoomGetBhvRequester()) {
        requester->RegisterSink(ibhvRquestSinkOSX);
        m_bhvRquestSinkRegistered = true;
    }
}

void RoomManager::setDeviceManage(std::shared_ptr<IMultimediaManagerDelegate> receiver)
{
    iMultimediaManagerDelegate.store(std::move(receiver));
}

void RoomManager::setAudioEngineSink(std::shared_ptr<IAudioEngineSinkDelegate> receiver)
{
    iAudioEngineSinkDelegate.store(std::move(receiver));
}

void RoomManager::setIVideoPreviewSinkDelegate(std::shared_ptr<IVideoPreviewSinkDelegate> receiver)
{
    videoPreviewSinkDelegate.store(std::move(receiver));
    if (!videoPreviewSink)
        videoPreviewSink = makeSink<IVideoPreviewSinkEvent>();
    if (m_library.initVideoPreview)
        m_library.initVideoPreview(videoPreviewSink);
}

void RoomManager::setIRendererEvent(std::shared_ptr<IRendererDelegate> receiver,
                                    IDevice *dev,
                                    int32_t /*nwidth*/,
                                    int32_t /*nHeight*/,
                                    int32_t /*fps*/)
{
    rendererDelegate.store(std::move(receiver));
    if (!rendererOSX)
        rendererOSX = makeSink<IRendererOSX>();
    if (m_library.runVideoPreview)
        m_library.runVideoPreview(dev, rendererOSX);
}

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
    if (!multimediaManager && m_library.createMultimediaManager)
        multimediaManager = m_library.createMultimediaManager();
    if (!multimediaManager)
        return false;
    if (!sink) {
        multimediaManagerOSX = makeSink<IMultimediaManagerOSX>();
        sink = multimediaManagerOSX;
    }
    return multimediaManager->SetSink(sink);
}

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
    m_alertPresenter = std::move(presenter);
}

void RoomManager::presentPermissionAlert(PermissionDevice device)
{
    if (m_alertPresenter)
        m_alertPresenter(device);
}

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

bool RoomManager::isMyUserId(int64_t userId)
{
    const UserInfo *me = mRountine->getMyUserInfo();
    return me && me->m_userId == userId;
}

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
    if (!isMyUserId(userId))
        return mRountine->RoomOpenUserAudio(userId);
    openGated(PermissionDevice::Microphone,
              [this, userId] { return mRountine->RoomOpenUserAudio(userId); },
              {});
    return true;
}

void RoomManager::RoomOpenUserAudio(int64_t userId, std::function<void(bool)> completion)
{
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
    if (!isMyUserId(userId))
        return mRountine->RoomOpenUserVideo(userId);
    openGated(PermissionDevice::Camera,
              [this, userId] { return mRountine->RoomOpenUserVideo(userId); },
              {});
    return true;
}
