#pragma once

#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/Behaviour.h"
#include "frameworks/libPramoxOSX/src/ClassMessages.h"
#include "frameworks/libPramoxOSX/src/ClientMedia.h"
#include "frameworks/libPramoxOSX/src/ClientReplica.h"
#include "frameworks/libPramoxOSX/src/DocMessages.h"
#include "frameworks/libPramoxOSX/src/DocReplica.h"
#include "frameworks/libPramoxOSX/src/DocumentConverter.h"
#include "frameworks/libPramoxOSX/src/EventDelivery.h"
#include "frameworks/libPramoxOSX/src/EventQueue.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/src/LessonClock.h"
#include "frameworks/libPramoxOSX/src/MediaMessages.h"
#include "frameworks/libPramoxOSX/src/ServiceLink.h"
#include "frameworks/libPramoxOSX/src/ShownClassState.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace pramox {

class ClassService;

// One client of the class service: the room interface the program drives. Operations become
// requests over the client's line; the service's events wait in the client's queue until its
// heart beat delivers them to the registered sinks, on the heart-beat thread, in order. The
// client keeps a picture of its class (ClientReplica) from the events it has delivered.
class RoutineClient : public Peer
{
public:
    // A first join whose line went before it was answered (a full waiting list sent the
    // connection away, or the service fell silent) is asked again after each of these pauses, in
    // heart beats; after the last one the join fails.
    static constexpr uint32_t JoinRetryBeats[] = {50, 100, 200, 400, 800};

    explicit RoutineClient(ClassService &service, bool serialised = false);
    ~RoutineClient() override;

    int32_t HeartBeat() override;
    int64_t myUserId() const override { return m_replica.myId(); }
    // Back to a fresh client (no launch code, no class, nothing queued); sinks stay registered.
    void resetSession();
    // The camera preview's renderer also gets this client's own camera pictures.
    void setPreview(VideoPreview *preview) { m_media.setPreview(preview); }
    // The clock the lesson time counts on between the service's words (milliseconds, only
    // forward); a steady clock unless a test sets its own.
    void setClock(LessonClock::Clock clock) { m_lessonClock.setClock(std::move(clock)); }
    // Faults for the socket lines this client opens from now on (SocketLink::setFaultHook).
    void setLinkFaultHook(SocketLink::FaultHook hook) { m_linkFaults = std::move(hook); }
    // The client's sound: what its speaker plays can be read (PramoxStandIn.h: readSpeaker).
    ClientSound &sound() { return m_media.sound; }
    // Cuts the client's line as a lost connection would and keeps it down until letLineBack
    // (PramoxStandIn.h: cutOff, letBack); false without a line.
    bool cutLine();
    bool letLineBack();
    // The presenter's auxiliary camera (PramoxStandIn.h: startAuxiliaryCamera); false when the
    // service refuses.
    bool auxiliaryCamera(bool on);
    // The cameras of the library's device list, where the auxiliary camera looks for a second
    // camera of the machine (none: the test pattern).
    void setCameraList(std::function<std::vector<DeviceInfo>()> list)
    {
        m_cameraList = std::move(list);
    }
    // The launch code the client was initialised with, or null; whether it is in its class; and
    // whether it wants to be (joined, or joining again after a lost line).
    const LaunchCode *launchCode() const { return m_code ? &*m_code : nullptr; }
    bool joined() const { return m_joined; }
    bool wantsClass() const { return m_wantsClass; }

    bool Init(const std::string &launchCode) override;
    bool Join() override;
    bool Leave(bool endClass) override;
    void SetRoomEvent(IRoomEvent *sink) override;
    void SetChatEvent(IChatEvent *sink) override;
    void SetDocEvent(IDocEvent *sink) override;
    void SetAudioEvent(IAudioEvent *sink) override;
    void SetVideoEvent(IVideoEvent *sink) override;
    void SetVoteEvent(IVoteEvent *sink) override;
    void SetLodEvent(ILodEvent *sink) override;
    void SetAsEvent(IAsEvent *sink) override;
    void SetHongbaoEvent(IHongbaoEvent *sink) override;
    void SetMedalPraiseEvent(IMedalPraiseEvent *sink) override;
    void SetQaEvent(IQaEvent *sink) override;
    void SetFtEvent(IFtEvent *sink) override;
    const UserInfo *getUserFromId(int64_t userId) override;
    const UserInfo *getMyUserInfo() override;
    void RoomGetUserList(std::vector<UserInfo> &users) override;
    int64_t RoomGetPresentor() override;
    bool RoomSetPresentor(int64_t userId) override;
    bool RoomEjectUser(int64_t userId, bool blockIP) override;
    bool RoomSetAnnoPri(int64_t userId) override;
    bool RoomCancelAnnoPri(int64_t userId) override;
    bool RoomSetUserTopmost(int64_t userId, bool top) override;
    bool RoomUpgradeUserClient(int64_t userId) override;
    bool RoomRename(int64_t userId, const std::string &newName, const std::string &extra) override;
    bool RoomGrantHost(int64_t userId) override;
    bool RoomOpenUserAudio(int64_t userId) override;
    bool RoomCloseUserAudio(int64_t userId) override;
    bool RoomOpenUserVideo(int64_t userId) override;
    bool RoomCloseUserVideo(int64_t userId) override;
    bool RoomInvateUserAudio(int64_t userId, bool cancel) override;
    bool RoomInvateUserVideo(int64_t userId, bool cancel) override;
    bool RoomInvateUserAudioVideo(int64_t userId, bool cancel) override;
    bool RoomSetData(const std::string &key, int64_t value) override;
    bool RoomSetDataKey(const std::string &key, const std::string &value) override;
    bool RoomLock(bool lock) override;
    bool RoomRecord(STATE &state) override;
    bool RoomPublish(STATE &state) override;
    bool SetRecordRemindInfo(bool show, uint32_t dwLastTime) override;
    void RoomNewEntranceBitSet(int32_t bit) override;
    bool RoomNewEntranceBitGet(int32_t bit) override;
    uint32_t RoomGetSvrTime() override;
    bool RoomClassAlarm() override;
    bool RoomStartLessonTimer() override;
    uint32_t RoomGetLessonTime() override;
    bool RoomPauseLessonTimer() override;
    bool ResumeLessonTimer() override;
    bool RoomPushUserList2Web(bool push) override;
    bool RoomSetFakeUserBaseQuantity(uint32_t quantity) override;
    uint32_t RoomGetFakeUserBaseQuantity() override;
    bool RoomSetWebLayout(int32_t layout) override;
    bool RoomHandup(const std::string &data) override;
    bool RoomHanddown(bool all) override;
    int32_t RoomRollcall(int32_t duration) override;
    bool RoomRollcallAck() override;
    bool IsRollCalling() override;
    bool RoomSaveRollcallResult() override;
    bool PushNotSignRollcall(std::set<int64_t> users) override;
    bool RoomNotifyBroadcastMsg(const std::string &msg, bool bBuffer) override;
    bool RoomBroadcastCmd(const std::map<std::string, std::string> &cmd, bool bBuffer) override;
    bool Navigate(const std::string &url) override;
    bool RoomIDCGetList(std::vector<IDCInfo> &list) override;
    bool RoomIDCGetCurrent(std::string &idcId) override;
    bool RoomIDCSetCurrent(const std::string &idcId) override;
    void GetAllSyncLayout(std::vector<LayoutInfo> &layouts) override;
    bool RoomLayoutSync(LayoutInfo &layout) override;
    int32_t RoomDetectToken() override;
    bool RoomGetToken(int32_t code) override;
    bool RoomReleaseToken() override;
    IBhvUpload *RoomGetBhvUploader() override;
    IBhvRequest *RoomGetBhvRequester() override;
    bool AudioOpenMic() override;
    bool AudioCloseMic() override;
    bool AudioOpenSpeaker() override;
    bool AudioCloseSpeaker() override;
    bool AudioMuteMic(bool mute) override;
    bool AudioIsMicMute() override;
    bool AudioMuteSpeaker(bool mute) override;
    bool AudioIsSpeakerMute() override;
    uint16_t AudioGetMicVolume() override;
    bool AudioSetMicVolume(uint16_t volume) override;
    uint16_t AudioGetSpeakerVolume() override;
    bool AudioSetSpeakerVolume(uint16_t volume) override;
    bool VideoOpenCamera() override;
    bool VideoCloseCamera() override;
    bool VideoDisplayVideo(int64_t userId) override;
    bool VideoUndisplayVideo(int64_t userId) override;
    bool VideoActive(int64_t userId, bool bActive) override;
    bool VideoSetParam(
        int64_t userId, int32_t nWidth, int32_t nHeight, int32_t nFPS, int32_t nQpType) override;
    bool VideoGetParam(int64_t userId,
                       int32_t &nWidth,
                       int32_t &nHeight,
                       int32_t &nFPS,
                       int32_t &nQpType) override;
    bool VideoSetSyncDisplay(bool sync) override;
    bool VideoControlDevice(bool control) override;
    bool DocRemoteOpen(const std::string &file,
                       const std::string &strDescription,
                       int32_t mode) override;
    bool DocRemoteOpen(const std::string &fileName, const std::string &strDescription) override;
    RtDocument *GetDocById(uint32_t docId) override;
    RtDocument *DocOpen(const std::string &file) override;
    RtDocument *DocOpen_server(const std::string &file) override;
    RtDocument *DocGetCurrentDoc() override;
    bool DocNewBlackboard(const std::string &name, int32_t type, bool bGoto, bool bSync) override;
    bool DocNewWhiteboard(const std::string &name, bool createOnce) override;
    bool DocGotoPage(uint32_t docId, uint32_t pageId, bool sync2other) override;
    bool DocGotoAnimation(uint32_t docId, uint32_t pageId, uint32_t step, bool sync2other) override;
    bool DocPublish(uint32_t docId, bool bPublished) override;
    bool DocSaveToServer(uint32_t docId) override;
    bool DocClose(uint32_t docId, bool onServer) override;
    bool DocRename(uint32_t docId, const std::string &strNewName) override;
    bool DocAddAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override;
    bool DocModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override;
    bool DocRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override;
    bool DocRemoveAllAnnotation(uint32_t docId, uint32_t pageId) override;
    bool DocTranslateBegin(uint32_t docId) override;
    bool DocTranslataData(uint32_t docId,
                          uint32_t pageHandle,
                          uint32_t pageWidth,
                          uint32_t pageHeight,
                          int32_t bitCount,
                          const std::string &titleText,
                          const std::string &fullText,
                          const std::string &aniCfg,
                          const std::string &pageComment,
                          const std::string &data) override;
    bool DocTranslateEnd(uint32_t docId, bool bSuccess) override;
    bool LodStart(const std::string &id, uint32_t startTime, int32_t repeat) override;
    bool LodSkip(const std::string &id, uint32_t skipToTime) override;
    bool LodPause(const std::string &id) override;
    bool LodStop(const std::string &id) override;
    bool LodAdd(const std::string &id, const std::string &url) override;
    bool LodRemove(const std::string &id) override;
    bool AsBegin(bool browser) override;
    bool AsEnd() override;
    void AsForceKey() override;
    bool AsBrowserEnd() override;
    bool ChatWithPublic(const std::string &msg,
                        const std::string &richText,
                        const std::string &strMsgID,
                        const std::string &str2SubClass,
                        const std::string &str2Group,
                        const std::string &contentType) override;
    bool ChatWithPersion(const std::string &msg,
                         const std::string &richText,
                         int64_t userId,
                         const std::string &strMsgID,
                         const std::string &contentType) override;
    bool ChatWithPanelist(const std::string &msg,
                          const std::string &richText,
                          const std::string &strMsgID,
                          const std::string &contentType) override;
    bool ChatSendCensorMsg(const std::string &strMsgID) override;
    bool ChatSendCensorMsg(int64_t userId) override;
    bool ChatEnable(int64_t userId, bool enable) override;
    bool VoteAdd(const CVoteGroup &group) override;
    bool VoteDel(const std::string &id) override;
    bool VotePublish(const std::string &id, bool bForceAnswer) override;
    bool VotePublishResult(const std::string &id) override;
    bool VoteSubmit(const std::string &id, const std::list<CVoteResultItem> &answers) override;
    bool VoteDeadline(const std::string &id) override;
    bool VoteAddThirdUrl(const std::string &url) override;
    bool VoteImport(const std::string &papers) override;
    bool VoteExport(std::string &papers) override;
    void VoteClose() override;
    bool CardPublish(int32_t type, const CardItemList &items, int32_t timeout) override;
    bool CardPublishResult(const CardIdList &rightIds) override;
    bool CardSubmit(const CardIdList &itemIds) override;
    bool CardEnd() override;
    std::string CardID() override;
    bool LotteryBegin(const std::string &param) override;
    bool LotteryEnd(const std::string &result) override;
    bool LotteryCancel() override;
    bool RandomSelectBegin(const std::string &param) override;
    bool RandomSelectEnd(const std::string &result) override;
    bool RandomSelectCancel() override;
    bool GetPraiseInfo(const std::string &type, int64_t llUserID) override;
    bool SetPraiseInfo(const std::string &type, uint32_t dwTotal) override;
    bool SendPraise(const std::string &type,
                    int64_t llToUserID,
                    const std::string &strToUserName,
                    const std::string &strComment) override;
    bool SendPraiseBatch(const std::string &type,
                         int64_t llToUserID,
                         const std::string &strToUserName,
                         const std::string &strComment,
                         uint32_t dwNum) override;
    bool GetPraiseRecvList(const std::string &type, uint32_t dwMaxUser) override;
    bool GetPraiseTotal(const std::string &type) override;
    std::string HongbaoCreateRandom(uint32_t amount,
                                    uint32_t hongbaoCount,
                                    uint32_t timeLimit,
                                    bool fixed,
                                    const std::string &comment) override;
    std::string HongbaoCreateForSomeBody(uint32_t amount,
                                         uint32_t timeLimit,
                                         int64_t recvUserId,
                                         const std::string &recvUserName,
                                         const std::string &comment) override;
    bool HongbaoGrab(const std::string &hongbaoId) override;
    bool HongbaoQueryGrabList(const std::string &hongbaoId) override;
    bool HongbaoQueryList() override;
    bool HongbaoQuerySelfGrabList() override;
    bool HongbaoQueryBalance() override;
    bool TipQueryTotalAmount() override;
    bool TipQueryTopList(int32_t count) override;
    bool QaAddQuestion(const std::string &question) override;
    bool QaAddAnswer(const std::string &questionId, const std::string &answerContent) override;
    bool QaPublish(const std::string &questionId, bool bPublish) override;
    bool QaPush2Panelist(const std::string &questionId) override;
    bool QaAssign2Panelist(const std::string &questionId, int64_t userId) override;
    bool QaSetReplyByVoice(const std::string &questionId, bool bReplyByVoice) override;
    bool QaNowReplyingByVoice(const std::string &questionId, bool bNowReplying) override;
    bool QaNowReplyingByText(const std::string &questionId, uint32_t dwDuration) override;
    bool QaSetState(bool state, bool bAutoPublishQuestion, bool bQAEnable) override;
    bool QaAskExistQuestion(const std::string &questionId) override;
    bool FtDownloadFile(uint32_t fileId, const std::string &filePath) override;
    bool FtUploadFile(const std::string &filePath) override;
    bool FtCancelDownload(uint32_t fileId) override;
    bool FtCancelUpload(uint32_t fileId) override;
    bool FtRemoveFile(uint32_t fileId) override;

private:
    struct Sinks
    {
        IRoomEvent *room = nullptr;
        IChatEvent *chat = nullptr;
        IDocEvent *doc = nullptr;
        IAudioEvent *audio = nullptr;
        IVideoEvent *video = nullptr;
        IVoteEvent *vote = nullptr;
        ILodEvent *lod = nullptr;
        IAsEvent *as = nullptr;
        IHongbaoEvent *hongbao = nullptr;
        IMedalPraiseEvent *praise = nullptr;
        IQaEvent *qa = nullptr;
        IFtEvent *ft = nullptr;
    };

    // Sends a request; a refused reply when the client has no line.
    Message call(const Message &request);
    // The request's body stays with the caller: the service answers before the call returns.
    template<MessageBody Body>
    Message call(const Body &request)
    {
        return call(Message::referring(request));
    }
    // Sends a chat message with its id: true when the class took it, or may still take it (its
    // answer was late: it is sending until the class's receipt or a lost line settles it).
    bool chat(const Message &request, const std::string &id);
    // Tells the chat sink that every message still sending was not sent (the line went).
    void unsettleChat(IChatEvent *chat);
    // Whether the service did it.
    template<class Request>
    bool ok(const Request &request)
    {
        return replyOk(call(request));
    }
    // The reply's result number (0 when refused or unanswered).
    template<class Request>
    int64_t result(const Request &request)
    {
        const Message answer = call(request);
        const msg::Reply *r = answer.find<msg::Reply>();
        return r ? r->result : 0;
    }
    // Opens the line the launch code names: the embedded service, or a socket service.
    bool openLink();
    // Asks to join the launch code's class; the answer comes as EvJoin.
    Message sendJoin();
    // Joins again after the line came back, without waiting: while the service is too stuck to
    // answer, the room goes on showing that it reconnects. The answer comes as EvJoin.
    void postJoin();
    // The line of a first join went before the answer: the join is asked again after a pause,
    // the room showing that it connects meanwhile, or it fails after the last try.
    void firstJoinLost(IRoomEvent *room);
    // What a join's call answered; whether the join stands (done, or its event to come).
    bool joinAnswered(const Message &answer);
    // The join did not go out on a line that is there: it goes again after a pause, the room
    // showing that the client connects meanwhile, or it fails after the last try.
    void joinNotSent();
    msg::Join joinRequest() const;
    void queueOwn(Message event);
    // Hands the queued events to the sinks (EventDelivery.cpp); answers how many.
    int32_t deliverQueued();
    void deliver(const Message &event);
    void deliverDocs(const Message &event);
    // Sends a document's pages to the class on this thread; answers the document once the class
    // has it.
    std::optional<msg::DocumentHeader> upload(const ConvertedDocument &document);
    // A request whose effect every client learns from the class's event (a page turn, the lesson
    // timer's start, pause and resume): a service slow to answer gets it all the same, so a late
    // answer does not leave the class without it; false only when the class refused it or it
    // could not go out.
    bool goesOutThroughSilence(const Message &request);
    bool annotation(bool add, uint32_t docId, uint32_t pageId, RtAnnoBase *anno);
    void reportNetwork();
    // Audio, video, media-file and screen-share events (RoutineClientAv.cpp); false for an event
    // of another area.
    bool deliverMedia(const Message &event);
    void mediaJoined(const std::vector<UserInfo> &present);
    void mediaLeft();
    void userMediaChanged(const UserInfo &user, uint32_t statusBefore);
    void mediaBeat();
    void startOwnCamera();
    void startAuxiliaryCamera();
    void stopAuxiliaryCamera();
    void deliverMediaFile(MsgType type, const msg::MediaFileState &file);

    ClassService &m_service;
    std::function<std::vector<DeviceInfo>()> m_cameraList;
    bool m_serialised;
    std::shared_ptr<EventQueue> m_queue;
    // Shared with an upload on the converter's thread, which calls on it as well.
    std::shared_ptr<ServiceLink> m_link;
    std::string m_linkService; // the launch code's service the line goes to
    std::optional<LaunchCode> m_code;
    bool m_joined = false;
    // Join was asked and neither refused nor left: a line that comes back joins again.
    bool m_wantsClass = false;
    ClientReplica m_replica;
    ShownClassState m_shown;
    LessonClock m_lessonClock;
    bool m_lineLostInClass = false;      // the line went while in the class; not joined again yet
    std::set<std::string> m_chatSending; // own chat messages whose answer was late
    std::size_t m_joinTries = 0;         // first-join attempts lost so far
    uint32_t m_joinRetryIn = 0;          // heart beats until the next attempt; 0: none waits
    bool m_joinUnsent = false;           // the attempt that waits sends the join itself
    bool m_tellConnecting = false;       // the next beat tells the room that the client connects
    SocketLink::FaultHook m_linkFaults;
    Sinks m_sinks;
    BhvUploader m_uploader;
    BhvRequester m_requester;
    PendingEvents m_pending;
    std::string m_appVersion;
    uint32_t m_beats = 0;
    uint64_t m_bytesIn = 0;
    uint64_t m_bytesOut = 0;
    // After m_link: its picture threads stop before the line goes.
    ClientMedia m_media;
    DocReplica m_docs;
    // Pages of translations in progress, by document.
    std::map<uint32_t, std::vector<ConvertedPage>> m_translations;
    // Uploads sent from the converter's thread that the class has begun: each one's file by its
    // document, until the document opens here (its upload is told done just before) or the
    // upload fails.
    struct Uploads
    {
        std::mutex mutex;
        std::map<uint32_t, std::string> files;
    };
    std::shared_ptr<Uploads> m_uploads = std::make_shared<Uploads>();
    // Last, so that it stops before anything its callbacks reach goes away.
    DocumentConverter m_converter;
};

} // namespace pramox
