#pragma once

#include "bridge/AsDelegate.h"
#include "bridge/AudioDelegate.h"
#include "bridge/ChatDelegate.h"
#include "bridge/DocDelegate.h"
#include "bridge/FtDelegate.h"
#include "bridge/HongbaoDelegate.h"
#include "bridge/IAudioEngineSinkDelegate.h"
#include "bridge/IBhvRquestSinkDelegate.h"
#include "bridge/IMultimediaManagerDelegate.h"
#include "bridge/IRendererDelegate.h"
#include "bridge/IVideoPreviewSinkDelegate.h"
#include "bridge/LodDelegate.h"
#include "bridge/MedalPraiseDelegate.h"
#include "bridge/PermissionDevice.h"
#include "bridge/PramoxLibrary.h"
#include "bridge/QaDelegate.h"
#include "bridge/ReceiverSlot.h"
#include "bridge/RoomDelegate.h"
#include "bridge/VideoDelegate.h"
#include "bridge/VoteDelegate.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DocEventOSX;
class FtOSX;
class HongBaoOSX;
class IAsEventOSX;
class IAudioEngineSinkOSX;
class IAudioEventOSX;
class IBhvRquestSinkOSX;
class IChatEventOSX;
class ILodEventOSX;
class IMultimediaManagerOSX;
class IRendererOSX;
class IRoomEventOSX;
class IVideoEventOSX;
class IVideoPreviewSinkEvent;
class IVoteEventOSX;
class MedalPraiseOSX;
class QAEventOSX;

// The one door to the classroom library. Each operation is one call of the library operation of
// the same name: text crosses as UTF-8 (a QString argument is converted, a null one becomes the
// empty text), the library's result comes back unchanged, and records the library returns belong
// to it and are read at once. Events come back through one sink per area, which forwards them to
// the receiver registered for that area.
//
// The program uses the one instance of shareRoomManager(), on the main thread; it lives until the
// process ends, as do its sinks, which the library may hold to the end. getUserFromId may also be
// called on the thread that delivers video frames.
class RoomManager
{
public:
    using AlertPresenter = std::function<void(PermissionDevice)>;

    // The process's facade over the linked library; made at the first call.
    static RoomManager *shareRoomManager();

    // A facade over the process's own client of the linked library.
    RoomManager();
    // A facade over other entry points (tests). The library may call the sinks until it is told
    // otherwise, so only destroy an instance whose library no longer calls it.
    explicit RoomManager(PramoxLibrary library);
    ~RoomManager();
    RoomManager(const RoomManager &) = delete;
    RoomManager &operator=(const RoomManager &) = delete;

    // --- start, join and leave ----------------------------------------------------------------
    bool Init(const std::string &param);
    bool Join();
    bool leave(bool endClass);

    // --- receivers -------------------------------------------------------------------------------
    // Each operation puts the receiver in its area's slot at once, in place of the one there, and
    // answers its registration: keep that for as long as the receiver should hear the area's
    // events. A receiver comes as a std::shared_ptr (the facade holds it strongly) or as a QObject
    // pointer (held through a QPointer guard); null empties the slot. The thread that calls each
    // receiver is given beside its slot below.
    [[nodiscard]] ReceiverRegistration setRoomEvent(ReceiverHandle<roomDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setChatEvent(ReceiverHandle<chatDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setDocEvent(ReceiverHandle<docDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setAudioEvent(ReceiverHandle<audioDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setVideoEvent(ReceiverHandle<videoDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setVoteEvent(ReceiverHandle<voteDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setLodEvent(ReceiverHandle<lodDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setAsEvent(ReceiverHandle<asDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setHongbaoEvent(ReceiverHandle<HongbaoDelegate> receiver);
    [[nodiscard]] ReceiverRegistration
    setMedalPraiseEvent(ReceiverHandle<MedalPraiseDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setQaEvent(ReceiverHandle<qaDelegate> receiver);
    [[nodiscard]] ReceiverRegistration setFtEvent(ReceiverHandle<FtDelegate> receiver);
    [[nodiscard]] ReceiverRegistration
    setIBhvRquestEvent(ReceiverHandle<IBhvRquestSinkDelegate> receiver);
    [[nodiscard]] ReceiverRegistration
    setDeviceManage(ReceiverHandle<IMultimediaManagerDelegate> receiver);
    [[nodiscard]] ReceiverRegistration
    setAudioEngineSink(ReceiverHandle<IAudioEngineSinkDelegate> receiver);
    [[nodiscard]] ReceiverRegistration
    setIVideoPreviewSinkDelegate(ReceiverHandle<IVideoPreviewSinkDelegate> receiver);
    // The size and frame rate are not used: the preview runs the camera as it is.
    [[nodiscard]] ReceiverRegistration setIRendererEvent(ReceiverHandle<IRendererDelegate> receiver,
                                                         IDevice *dev,
                                                         int32_t nwidth,
                                                         int32_t nHeight,
                                                         int32_t fps);
    // Renders into a new renderer sink (forwarding to the current renderer receiver), or into
    // none while the user is on a seat.
    void
    applyVideoDevice(IDevice *dev, int32_t nwidth, int32_t nHeight, int32_t fps, bool isOnStage);
    // Stops the preview camera and drops the renderer it drew into; the device check and the
    // settings windows call it when their preview ends.
    void TermVideoPreview();

    // The receivers as the sinks read them: atomically, with a strong reference for the call.
    std::shared_ptr<roomDelegate> roomReceiver() const { return roomdelegate.load(); }
    std::shared_ptr<videoDelegate> videoReceiver() const { return videodelegate.load(); }
    std::shared_ptr<voteDelegate> voteReceiver() const { return votedelegate.load(); }
    std::shared_ptr<lodDelegate> lodReceiver() const { return loddelegate.load(); }
    std::shared_ptr<asDelegate> asReceiver() const { return asdelegate.load(); }
    std::shared_ptr<chatDelegate> chatReceiver() const { return chatdelegate.load(); }
    std::shared_ptr<audioDelegate> audioReceiver() const { return audiodelegate.load(); }
    std::shared_ptr<docDelegate> docReceiver() const { return docdelegate.load(); }
    std::shared_ptr<HongbaoDelegate> hongbaoReceiver() const { return hongbaoDelegate.load(); }
    std::shared_ptr<MedalPraiseDelegate> medalPraiseReceiver() const
    {
        return medalPraiseDelegate.load();
    }
    std::shared_ptr<FtDelegate> ftReceiver() const { return ftDelegate.load(); }
    std::shared_ptr<qaDelegate> qaReceiver() const { return qadelegate.load(); }
    std::shared_ptr<IMultimediaManagerDelegate> multimediaManagerReceiver() const
    {
        return iMultimediaManagerDelegate.load();
    }
    std::shared_ptr<IAudioEngineSinkDelegate> audioEngineSinkReceiver() const
    {
        return iAudioEngineSinkDelegate.load();
    }
    std::shared_ptr<IVideoPreviewSinkDelegate> videoPreviewSinkReceiver() const
    {
        return videoPreviewSinkDelegate.load();
    }
    std::shared_ptr<IRendererDelegate> rendererReceiver() const { return rendererDelegate.load(); }
    std::shared_ptr<IBhvRquestSinkDelegate> bhvRquestSinkReceiver() const
    {
        return ibhvRquestSinkDelegate.load();
    }

    // --- the media token that screen sharing and media files take in turn -----------------------
    bool IsAsRunning();
    bool IsLodRunning();
    bool SetAsRunning();
    bool SetLodRunning();
    bool ClearAsLodRunning();

    // --- participants and presenter --------------------------------------------------------------
    const UserInfo *getUserFromId(int64_t userId);
    const UserInfo *getMyUserInfo();
    int64_t RoomGetPresentor();
    bool RoomSetPresentor(int64_t userId);
    // Never blocks the ejected user's address.
    bool RoomEjectUser(int64_t userId);
    bool RoomEjectUser(int64_t userId, bool blockIP);
    bool RoomSetAnnoPri(int64_t userId);
    bool RoomCancelAnnoPri(int64_t userId);
    bool RoomSetUserTopmost(int64_t userId, bool top);
    bool RoomUpgradeUserClient(int64_t userId);
    bool RoomRename(int64_t userId, const std::string &newName);
    bool RoomGrantHost(int64_t userId);

    // --- users' audio and video (the own microphone and camera open through the permission gate:
    // the gated forms answer YES at once and open the device later, when access is granted) ------
    bool RoomOpenUserAudio(int64_t userId);
    void RoomOpenUserAudio(int64_t userId, std::function<void(bool)> completion);
    bool RoomCloseUserAudio(int64_t userId);
    bool RoomOpenUserVideo(int64_t userId);
    bool RoomCloseUserVideo(int64_t userId);
    bool RoomInvateUserAudio(int64_t userId, bool cancel);
    bool RoomInvateUserVideo(int64_t userId, bool cancel);
    bool RoomInvateUserAudioVideo(int64_t userId, bool cancel);

    // --- room data and room state ----------------------------------------------------------------
    bool RoomSetData(const QString &key, int64_t value);
    bool RoomSetDataKey(const QString &key, const std::string &value);
    bool RoomLock(bool lock);
    bool RoomRecord(const STATE &state);
    bool RoomPublish(const STATE &state);
    bool SetRecordRemindInfo(bool show, uint32_t dwLastTime);
    void RoomNewEntranceBitSet(int32_t bit);
    bool RoomNewEntranceBitGet(int32_t bit);
    uint32_t RoomGetSvrTime();
    bool RoomClassAlarm();
    bool RoomStartLessonTimer();
    uint32_t RoomGetLessonTime();
    bool RoomPauseLessonTimer();
    bool ResumeLessonTimer();
    bool RoomPushUserList2Web(bool push);
    bool RoomSetFakeUserBaseQuantity(uint32_t quantity);
    uint32_t RoomGetFakeUserBaseQuantity();
    bool RoomSetWebLayout(int32_t layout);
    int32_t RoomDetectToken();
    bool RoomGetToken(int32_t code);

    // --- hands and roll call ---------------------------------------------------------------------
    bool RoomHandup(const QString &data);
    bool RoomHanddown(bool all);
    int32_t RoomRollcall(int32_t duration);
    bool RoomRollcallAck();
    bool IsRollCalling();
    bool RoomSaveRollcallResult();
    bool PushNotSignRollcall(const std::set<int64_t> &users);

    // --- messages to the whole class -------------------------------------------------------------
    bool RoomNotifyBroadcastMsg(const std::string &msg, bool bBuffer);
    bool RoomBroadcastCmd(const std::map<std::string, std::string> &cmd, bool bBuffer);
    bool Navigate(const std::string &url);

    // --- data centres and layout -----------------------------------------------------------------
    bool RoomIDCGetList(std::vector<IDCInfo> &list);
    bool RoomIDCGetCurrent(std::string &idcId);
    bool RoomIDCSetCurrent(const std::string &idcId);
    void GetAllSyncLayout(std::vector<LayoutInfo> &layouts);
    bool RoomLayoutSync(LayoutInfo &layout);

    // --- own audio and video -----------------------------------------------------------------------
    bool AudioOpenMic();
    void AudioOpenMicWithCompletion(std::function<void(bool)> completion);
    bool AudioCloseMic();
    bool AudioOpenSpeaker();
    bool AudioCloseSpeaker();
    bool AudioMuteMic(bool mute);
    bool AudioIsMicMute();
    bool AudioMuteSpeaker(bool mute);
    bool AudioIsSpeakerMute();
    uint16_t AudioGetMicVolume();
    bool AudioSetMicVolume(uint16_t volume);
    uint16_t AudioGetSpeakerVolume();
    bool AudioSetSpeakerVolume(uint16_t volume);
    bool VideoOpenCamera();
    void VideoOpenCameraWithCompletion(std::function<void(bool)> completion);
    bool VideoCloseCamera();
    bool VideoDisplayVideo(int64_t userId);
    bool VideoUndisplayVideo(int64_t userId);
    bool VideoActive(int64_t userId, bool bActive);
    bool
    VideoSetParam(int64_t userId, int32_t nWidth, int32_t nHeight, int32_t nFPS, int32_t nQpType);
    bool VideoGetParam(
        int64_t userId, int32_t &nWidth, int32_t &nHeight, int32_t &nFPS, int32_t &nQpType);
    bool VideoSetSyncDisplay(bool sync);
    bool VideoControlDevice(bool control);

    // --- multimedia manager (made by the first InitMultimediaManagerSink; before that every
    // operation does nothing and answers 0 or null) ------------------------------------------------
    // With no sink, a new sink forwarding to the receiver of setDeviceManage serves.
    bool InitMultimediaManagerSink(IMultimediaManagerSink *sink);
    void SetMode(int32_t mode);
    int32_t DeviceCount(uint8_t type);
    IDevice *GetDevice(uint8_t type, int32_t nIndex);
    void SetDeviceState(uint8_t type, bool bEnable);
    bool SetMicVolume(uint16_t volume);
    bool SetSpeakerVolume(uint16_t volume);
    bool TestMic(IDevice *device);
    bool TestSpeaker(IDevice *device, const std::string &lpszFile);
    bool StopTestMic();
    bool StopTestSpeaker();
    bool TestMicEx(IDevice *mic, IDevice *devSpeaker, int32_t iDelay);
    int32_t StopPreview();
    int32_t ApplyChange();

    // --- audio engine (made by the first InitIAudioEngineSink; likewise 0 before) -----------------
    // With no sink, a new sink forwarding to the receiver of setAudioEngineSink serves.
    int32_t InitIAudioEngineSink(IAudioEngineSink *sink, int32_t acp);
    int32_t StartSpeaker();
    int32_t StartMic();
    int32_t SetAgcFlag(bool enable);
    int32_t StopSpeaker();
    int32_t StopMic();

    // --- documents and annotations -----------------------------------------------------------------
    bool DocRemoteOpen(const QString &file, const QString &strDescription, int32_t mode);
    bool DocRemoteOpenfileName(const QString &fileName, const QString &strDescription);
    RtDocument *GetDocById(uint32_t docId);
    RtDocument *DocOpen(const QString &file);
    RtDocument *DocOpen_server(const std::string &file);
    RtDocument *DocGetCurrentDoc();
    bool DocNewBlackboard(const std::string &name, int32_t type, bool bGoto, bool bSync);
    bool DocNewWhiteboard(const QString &name, bool createOnce);
    bool DocGotoPage(uint32_t docId, uint32_t pageId, bool sync2other);
    bool DocGotoAnimation(uint32_t docId, uint32_t pageId, int32_t step, bool sync2other);
    bool DocPublish(uint32_t docId, bool bPublished);
    bool DocSaveToServer(uint32_t docId);
    bool DocClose(uint32_t docId, bool onServer);
    bool DocRename(uint32_t docId, const std::string &strNewName);
    bool DocAddAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno);
    bool DocAddAnnotationEx(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno);
    bool DocModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno);
    bool DocRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno);
    bool DocRemoveAllAnnotation(uint32_t docId, uint32_t pageId);
    bool DocTranslateBegin(uint32_t docId);
    bool DocTranslataData(uint32_t docId,
                          uint32_t pageHandle,
                          uint32_t pageWidth,
                          uint32_t pageHeight,
                          int32_t bitCount,
                          const QString &titleText,
                          const QString &fullText,
                          const QString &aniCfg,
                          const QString &pageComment,
                          const QString &data);
    bool DocTranslateEnd(uint32_t docId, bool bSuccess);

    // --- media files ---------------------------------------------------------------------------------
    bool LodStart(const std::string &id, uint32_t startTime, int32_t withRepeat);
    bool LodSkip(const std::string &id, uint32_t skipToTime);
    bool LodPause(const std::string &id);
    bool LodStop(const std::string &id);
    bool LodAdd(const std::string &id, const std::string &url);
    bool LodRemove(const std::string &id);

    // --- screen sharing --------------------------------------------------------------------------------
    bool AsBegin();
    bool AsEnd();
    void AsForceKey();
    bool AsBrowserEnd();

    // --- chat ----------------------------------------------------------------------------------------------
    bool ChatWithPublic(const std::string &msg,
                        const std::string &richText,
                        const std::string &strMsgID,
                        const std::string &str2SubClass,
                        const std::string &str2Group,
                        const std::string &contentType);
    bool ChatWithPersion(const std::string &msg,
                         const std::string &richText,
                         int64_t userId,
                         const std::string &strMsgID,
                         const std::string &contentType);
    bool ChatWithPanelist(const std::string &msg,
                          const std::string &richText,
                          const std::string &strMsgID,
                          const std::string &contentType);
    bool ChatSendCensorMsgstrMsgID(const std::string &strMsgID);
    bool ChatSendCensorMsg(int64_t userId);
    bool ChatEnable(int64_t userId, bool enable);

    // --- votes -----------------------------------------------------------------------------------------------
    bool VoteAdd(const CVoteGroup &group);
    bool VoteDel(const std::string &id);
    bool VotePublish(const std::string &id, bool bForceAnswer);
    bool VotePublishResult(const std::string &id);
    bool VoteSubmit(const std::string &id, const std::list<CVoteResultItem> &answers);
    bool VoteDeadline(const std::string &id);
    bool VoteAddThirdUrl(const std::string &url);
    bool VoteImport(const std::string &papers);
    bool VoteExport(std::string &papers);
    void VoteClose();

    // --- answer cards ------------------------------------------------------------------------------------------
    bool CardPublish(int32_t type, const CardItemList &items, int32_t timeout);
    bool CardPublishResult(const CardIdList &rightIds);
    bool CardSubmit(const CardIdList &itemIds);
    bool CardEnd();
    std::string CardID();

    // --- lottery and random pick ----------------------------------------------------------------------------------
    bool LotteryBegin(const std::string &param);
    bool LotteryEnd(const QString &result);
    bool LotteryCancel();
    bool RandomSelectBegin(const QString &param);
    bool RandomSelectEnd(const QString &result);
    bool RandomSelectCancel();

    // --- medals and praise ------------------------------------------------------------------------------------------
    bool GetPraiseInfo(const std::string &type, int64_t llUserID);
    bool SetPraiseInfo(const std::string &type, uint32_t dwTotal);
    bool SendPraise(const std::string &type,
                    int64_t llToUserID,
                    const std::string &strToUserName,
                    const std::string &strComment);
    bool SendPraiseBatch(const std::string &type,
                         int64_t llToUserID,
                         const std::string &strToUserName,
                         const std::string &strComment,
                         uint32_t dwNum);
    bool GetPraiseRecvList(const std::string &type, uint32_t dwMaxUser);
    bool GetPraiseTotal(const std::string &type);

    // --- red envelopes, tips, questions and file transfer --------------------------------------------------------------
    std::string HongbaoCreateRandom(uint32_t amount,
                                    uint32_t hongbaoCount,
                                    uint32_t timeLimit,
                                    bool fixed,
                                    const std::string &comment);
    std::string HongbaoCreateForSomeBody(uint32_t amount,
                                         uint32_t timeLimit,
                                         int64_t recvUserId,
                                         const std::string &recvUserName,
                                         const std::string &comment);
    bool HongbaoGrab(const std::string &hongbaoId);
    bool HongbaoQueryGrabList(const std::string &hongbaoId);
    bool HongbaoQueryList();
    bool HongbaoQuerySelfGrabList();
    bool HongbaoQueryBalance();
    bool TipQueryTotalAmount();
    bool TipQueryTopList(int32_t count);
    bool QaAddQuestion(const std::string &question);
    bool QaAddAnswer(const std::string &questionId, const std::string &answerContent);
    bool QaPublish(const std::string &questionId, bool bPublish);
    bool QaPush2Panelist(const std::string &questionId);
    bool QaAssign2Panelist(const std::string &questionId, int64_t userId);
    bool QaSetReplyByVoice(const std::string &questionId, bool bReplyByVoice);
    bool QaNowReplyingByVoice(const std::string &questionId, bool bNowReplying);
    bool QaNowReplyingByText(const std::string &questionId, uint32_t dwDuration);
    bool QaSetState(bool state, bool bAutoPublishQuestion, bool bQAEnable);
    bool QaAskExistQuestion(const std::string &questionId);
    bool FtDownloadFile(uint32_t fileId, const std::string &filePath);
    bool FtUploadFile(const std::string &filePath);
    bool FtCancelDownload(uint32_t fileId);
    bool FtCancelUpload(uint32_t fileId);
    bool FtRemoveFile(uint32_t fileId);

    // --- behaviour reports (each builds a new task and hands it to the library's uploader, which
    // owns it from then on, whatever it answers) -------------------------------------------------------
    bool uploadHandUpTaskWithUserId(int64_t userId, int64_t optUserId);
    bool uploadPodiumTaskWithUserId(int64_t userId, int64_t optUserId, int32_t action);
    bool uploadMedalTaskWithUserId(int64_t userId, int64_t optUserId, int32_t action);
    bool uploadClassTaskWithUserId(int64_t userId, int64_t optUserId, int32_t status);
    bool uploadCardTaskWithUserId(int64_t userId, int64_t optUserId, const std::string &cardId);
    bool uploadVoteTaskWithUserId(int64_t userId,
                                  int64_t optUserId,
                                  const std::string &paperId,
                                  int32_t totalTopic,
                                  int32_t anserNum);
    bool uploadTask(BhvTask *task);
    IBhvUpload *RoomGetBhvUploader();
    IBhvRequest *RoomGetBhvRequester();

    // --- the permission gate's alerts --------------------------------------------------------------------
    // What shows the alert of a denied device; PermissionAlert::present unless replaced (tests).
    void setAlertPresenter(AlertPresenter presenter);
    void presentPermissionAlert(PermissionDevice device);
    // Asks for the device's permission; at the answer, on the main thread and only while this
    // facade exists, calls answered with it.
    void askPermission(PermissionDevice device, std::function<void(bool)> answered);

private:
    template<typename Sink, typename... Args>
    Sink *makeSink(Args &&...args);
    // The gate of an operation on a user id: the own id waits for the permission, others go to
    // the library at once.
    bool isMyUserId(int64_t userId);
    void openGated(PermissionDevice device,
                   std::function<bool()> open,
                   std::function<void(bool)> completion);

    PramoxLibrary m_library;
    AlertPresenter m_alertPresenter;
    // Every sink ever made: the library may hold any of them, so none is freed while the facade
    // lives.
    std::vector<std::shared_ptr<void>> m_sinks;
    // Lets answers that arrive later tell whether the facade still exists.
    std::shared_ptr<RoomManager *> m_self;

    IRoutine *mRountine = nullptr;
    IRoomEventOSX *mRoomEvent = nullptr;
    IVideoEventOSX *mVideoEvent = nullptr;
    IVoteEventOSX *mVoteEvent = nullptr;
    ILodEventOSX *lodEvent = nullptr;
    IAsEventOSX *asEvent = nullptr;
    IChatEventOSX *chatEvent = nullptr;
    IAudioEventOSX *audioEvent = nullptr;
    DocEventOSX *docEvent = nullptr;
    HongBaoOSX *hongbaoEvent = nullptr;
    MedalPraiseOSX *medalPraiseEvent = nullptr;
    FtOSX *ftEvent = nullptr;
    QAEventOSX *qaEvent = nullptr;
    IMultimediaManager *multimediaManager = nullptr;
    IAudioEngine *audioEngine = nullptr;
    IAudioEngineSinkOSX *audioEngineSink = nullptr;
    IMultimediaManagerOSX *multimediaManagerOSX = nullptr;
    IVideoPreviewSinkEvent *videoPreviewSink = nullptr;
    IRendererOSX *rendererOSX = nullptr;
    IBhvRquestSinkOSX *ibhvRquestSinkOSX = nullptr;
    bool m_bhvRquestSinkRegistered = false;

    // The receiver slots. Beside each, the thread that calls its receiver: "main" is the thread
    // that runs the heart beat (VxHeartBeat), inside which the library delivers its queued events;
    // "library" is a thread of the library's own. A receiver called on a library thread never
    // touches a widget there: it copies what it needs and hands it to the main thread itself
    // (frames through FrameSlots, video/FrameSlots.h), or answers from state that is safe to read
    // on that thread. A QObject receiver is never called on a library thread at all; the sink
    // answers the default instead.
    //
    //   videodelegate: main, except OnVideoData4Render (the library's video thread) and the
    //       capture requests and camera questions (OnVideoStartCaptureVideo,
    //       OnVideoStopCaptureVideo, OnVideoNumberOfCaptureDevices, OnVideoGetDevice).
    //   asdelegate: main, except OnAsCaptureData.
    //   iMultimediaManagerDelegate: main, except OnMicLevelIndication and OnSpeakerLevelIndication.
    //   iAudioEngineSinkDelegate: the audio engine's thread, every event.
    //   videoPreviewSinkDelegate: the preview's thread, every question.
    //   rendererDelegate: the preview's thread (preview frames).
    //   The others: main, every event.
    ReceiverSlot<roomDelegate> roomdelegate;                             // main
    ReceiverSlot<videoDelegate> videodelegate;                           // main and library
    ReceiverSlot<voteDelegate> votedelegate;                             // main
    ReceiverSlot<lodDelegate> loddelegate;                               // main
    ReceiverSlot<asDelegate> asdelegate;                                 // main and library
    ReceiverSlot<chatDelegate> chatdelegate;                             // main
    ReceiverSlot<audioDelegate> audiodelegate;                           // main
    ReceiverSlot<docDelegate> docdelegate;                               // main
    ReceiverSlot<HongbaoDelegate> hongbaoDelegate;                       // main
    ReceiverSlot<MedalPraiseDelegate> medalPraiseDelegate;               // main
    ReceiverSlot<FtDelegate> ftDelegate;                                 // main
    ReceiverSlot<qaDelegate> qadelegate;                                 // main
    ReceiverSlot<IMultimediaManagerDelegate> iMultimediaManagerDelegate; // main and library
    ReceiverSlot<IAudioEngineSinkDelegate> iAudioEngineSinkDelegate;     // library
    ReceiverSlot<IVideoPreviewSinkDelegate> videoPreviewSinkDelegate;    // library
    ReceiverSlot<IRendererDelegate> rendererDelegate;                    // library
    ReceiverSlot<IBhvRquestSinkDelegate> ibhvRquestSinkDelegate;         // main
};
