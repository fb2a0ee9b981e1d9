#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "frameworks/libPramoxOSX/include/IAsEvent.h"
#include "frameworks/libPramoxOSX/include/IAudioEvent.h"
#include "frameworks/libPramoxOSX/include/IBhvUpload.h"
#include "frameworks/libPramoxOSX/include/IChatEvent.h"
#include "frameworks/libPramoxOSX/include/IDocEvent.h"
#include "frameworks/libPramoxOSX/include/IFtEvent.h"
#include "frameworks/libPramoxOSX/include/IHongbaoEvent.h"
#include "frameworks/libPramoxOSX/include/ILodEvent.h"
#include "frameworks/libPramoxOSX/include/IMedalPraiseEvent.h"
#include "frameworks/libPramoxOSX/include/IQaEvent.h"
#include "frameworks/libPramoxOSX/include/IRoomEvent.h"
#include "frameworks/libPramoxOSX/include/IVideoEvent.h"
#include "frameworks/libPramoxOSX/include/IVoteEvent.h"
#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/include/VoteRecords.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

// The room interface: one client of a class. Every operation is called on the thread that runs
// the client's heart beat, except getUserFromId, getMyUserInfo and RoomGetUserList, which any
// thread may call. Text is UTF-8; a text that is not, or that is larger than the service takes,
// makes the operation answer false and changes nothing. Operations that the class service
// refuses (a right the user lacks, an unknown user, a wrong state) answer false and nobody hears
// of them. The answers to operations arrive later as events, inside the heart beat.
class IRoutine
{
public:
    virtual ~IRoutine() = default;

    // --- class life cycle ---------------------------------------------------------------------
    // Reads the launch code; OnInit(true) follows only for a well-formed code.
    virtual bool Init(const std::string &launchCode) = 0;
    // Enters the class; OnRoomJoin answers. False when refused or not initialised. The site
    // settings (OnSettingSet) follow the join answer, in the same heart beat or a later one, so
    // a client takes each as it comes and never expects them before or with OnRoomJoin. Every
    // class service keeps this order, in process or behind a socket.
    virtual bool Join() = 0;
    // Leaves the class; a teacher-side user who passes true ends it for everybody.
    virtual bool Leave(bool endClass) = 0;

    // --- sinks (a later registration of an area replaces the earlier one) ----------------------
    virtual void SetRoomEvent(IRoomEvent *sink) = 0;
    virtual void SetChatEvent(IChatEvent *sink) = 0;
    virtual void SetDocEvent(IDocEvent *sink) = 0;
    virtual void SetAudioEvent(IAudioEvent *sink) = 0;
    virtual void SetVideoEvent(IVideoEvent *sink) = 0;
    virtual void SetVoteEvent(IVoteEvent *sink) = 0;
    virtual void SetLodEvent(ILodEvent *sink) = 0;
    virtual void SetAsEvent(IAsEvent *sink) = 0;
    virtual void SetHongbaoEvent(IHongbaoEvent *sink) = 0;
    virtual void SetMedalPraiseEvent(IMedalPraiseEvent *sink) = 0;
    virtual void SetQaEvent(IQaEvent *sink) = 0;
    virtual void SetFtEvent(IFtEvent *sink) = 0;

    // --- participants and presenter --------------------------------------------------------------
    // The record of a user in the room, null otherwise; see UserInfo for how long it lives.
    virtual const UserInfo *getUserFromId(int64_t userId) = 0;
    virtual const UserInfo *getMyUserInfo() = 0;
    // Copies of the records of everybody in the room, in order of entry.
    virtual void RoomGetUserList(std::vector<UserInfo> &users) = 0;
    virtual int64_t RoomGetPresentor() = 0;
    virtual bool RoomSetPresentor(int64_t userId) = 0; // 0 takes the role back
    virtual bool RoomEjectUser(int64_t userId, bool blockIP) = 0;
    virtual bool RoomSetAnnoPri(int64_t userId) = 0;
    virtual bool RoomCancelAnnoPri(int64_t userId) = 0;
    virtual bool RoomSetUserTopmost(int64_t userId, bool top) = 0;
    virtual bool RoomUpgradeUserClient(int64_t userId) = 0;
    virtual bool RoomRename(int64_t userId, const std::string &newName, const std::string &extra)
        = 0;
    virtual bool RoomGrantHost(int64_t userId) = 0;

    // --- users' microphones and cameras ---------------------------------------------------------
    virtual bool RoomOpenUserAudio(int64_t userId) = 0;
    virtual bool RoomCloseUserAudio(int64_t userId) = 0;
    virtual bool RoomOpenUserVideo(int64_t userId) = 0;
    virtual bool RoomCloseUserVideo(int64_t userId) = 0;
    virtual bool RoomInvateUserAudio(int64_t userId, bool cancel) = 0;
    virtual bool RoomInvateUserVideo(int64_t userId, bool cancel) = 0;
    virtual bool RoomInvateUserAudioVideo(int64_t userId, bool cancel) = 0;

    // --- room data and room state ---------------------------------------------------------------
    virtual bool RoomSetData(const std::string &key, int64_t value) = 0;
    virtual bool RoomSetDataKey(const std::string &key, const std::string &value) = 0;
    virtual bool RoomLock(bool lock) = 0;
    virtual bool RoomRecord(STATE &state) = 0;
    virtual bool RoomPublish(STATE &state) = 0;
    virtual bool SetRecordRemindInfo(bool show, uint32_t dwLastTime) = 0;
    // The room's new-entrance bits, numbered from 0 to 31: bit n is the value 1 << n of
    // OnRoomNewEntranceBitData, so RoomNewEntranceBitSet(0) sets the value 1. Setting a bit is
    // the teacher side's; a set bit stays for the class's life and reaches every client, later
    // entrants with their welcome. Every class service numbers the bits this way, in process or
    // behind a socket.
    virtual void RoomNewEntranceBitSet(int32_t bit) = 0;
    virtual bool RoomNewEntranceBitGet(int32_t bit) = 0;
    virtual uint32_t RoomGetSvrTime() = 0; // milliseconds since 1970, low 32 bits
    virtual bool RoomClassAlarm() = 0;
    virtual bool RoomStartLessonTimer() = 0;
    virtual uint32_t RoomGetLessonTime() = 0; // seconds
    virtual bool RoomPauseLessonTimer() = 0;
    virtual bool ResumeLessonTimer() = 0;
    virtual bool RoomPushUserList2Web(bool push) = 0;
    virtual bool RoomSetFakeUserBaseQuantity(uint32_t quantity) = 0;
    virtual uint32_t RoomGetFakeUserBaseQuantity() = 0;
    virtual bool RoomSetWebLayout(int32_t layout) = 0;

    // --- hands and roll call ----------------------------------------------------------------------
    virtual bool RoomHandup(const std::string &data) = 0;
    virtual bool RoomHanddown(bool all) = 0;
    // 0 started; 1 a roll call is running; 2 the last one began less than a minute ago; 3 failed.
    virtual int32_t RoomRollcall(int32_t duration) = 0;
    virtual bool RoomRollcallAck() = 0;
    virtual bool IsRollCalling() = 0;
    virtual bool RoomSaveRollcallResult() = 0;
    virtual bool PushNotSignRollcall(std::set<int64_t> users) = 0;

    // --- messages to the whole class --------------------------------------------------------------
    virtual bool RoomNotifyBroadcastMsg(const std::string &msg, bool bBuffer) = 0;
    virtual bool RoomBroadcastCmd(const std::map<std::string, std::string> &cmd, bool bBuffer) = 0;
    virtual bool Navigate(const std::string &url) = 0;

    // --- data centres, layout and the media token ------------------------------------------------
    virtual bool RoomIDCGetList(std::vector<IDCInfo> &list) = 0;
    virtual bool RoomIDCGetCurrent(std::string &idcId) = 0;
    virtual bool RoomIDCSetCurrent(const std::string &idcId) = 0;
    virtual void GetAllSyncLayout(std::vector<LayoutInfo> &layouts) = 0;
    virtual bool RoomLayoutSync(LayoutInfo &layout) = 0;
    virtual int32_t RoomDetectToken() = 0; // 0 free, 1 screen sharing, 2 a media file
    virtual bool RoomGetToken(int32_t code) = 0;
    virtual bool RoomReleaseToken() = 0;

    // --- behaviour reports --------------------------------------------------------------------------
    virtual IBhvUpload *RoomGetBhvUploader() = 0;
    virtual IBhvRequest *RoomGetBhvRequester() = 0;

    // --- own audio and video (the stand-in carries no media: these answer false, 0 or nothing) ---
    virtual bool AudioOpenMic() = 0;
    virtual bool AudioCloseMic() = 0;
    virtual bool AudioOpenSpeaker() = 0;
    virtual bool AudioCloseSpeaker() = 0;
    virtual bool AudioMuteMic(bool mute) = 0;
    virtual bool AudioIsMicMute() = 0;
    virtual bool AudioMuteSpeaker(bool mute) = 0;
    virtual bool AudioIsSpeakerMute() = 0;
    virtual uint16_t AudioGetMicVolume() = 0;
    virtual bool AudioSetMicVolume(uint16_t volume) = 0;
    virtual uint16_t AudioGetSpeakerVolume() = 0;
    virtual bool AudioSetSpeakerVolume(uint16_t volume) = 0;
    virtual bool VideoOpenCamera() = 0;
    virtual bool VideoCloseCamera() = 0;
    virtual bool VideoDisplayVideo(int64_t userId) = 0;
    virtual bool VideoUndisplayVideo(int64_t userId) = 0;
    virtual bool VideoActive(int64_t userId, bool bActive) = 0;
    virtual bool
    VideoSetParam(int64_t userId, int32_t nWidth, int32_t nHeight, int32_t nFPS, int32_t nQpType)
        = 0;
    virtual bool VideoGetParam(
        int64_t userId, int32_t &nWidth, int32_t &nHeight, int32_t &nFPS, int32_t &nQpType)
        = 0;
    virtual bool VideoSetSyncDisplay(bool sync) = 0;
    virtual bool VideoControlDevice(bool control) = 0;

    // --- documents, media files and screen sharing (the stand-in answers false or null) --------
    virtual bool
    DocRemoteOpen(const std::string &file, const std::string &strDescription, int32_t mode)
        = 0;
    virtual bool DocRemoteOpen(const std::string &fileName, const std::string &strDescription) = 0;
    virtual RtDocument *GetDocById(uint32_t docId) = 0;
    virtual RtDocument *DocOpen(const std::string &file) = 0;
    virtual RtDocument *DocOpen_server(const std::string &file) = 0;
    virtual RtDocument *DocGetCurrentDoc() = 0;
    virtual bool DocNewBlackboard(const std::string &name, int32_t type, bool bGoto, bool bSync)
        = 0;
    virtual bool DocNewWhiteboard(const std::string &name, bool createOnce) = 0;
    virtual bool DocGotoPage(uint32_t docId, uint32_t pageId, bool sync2other) = 0;
    virtual bool DocGotoAnimation(uint32_t docId, uint32_t pageId, uint32_t step, bool sync2other)
        = 0;
    virtual bool DocPublish(uint32_t docId, bool bPublished) = 0;
    virtual bool DocSaveToServer(uint32_t docId) = 0;
    virtual bool DocClose(uint32_t docId, bool onServer) = 0;
    virtual bool DocRename(uint32_t docId, const std::string &strNewName) = 0;
    virtual bool DocAddAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) = 0;
    virtual bool DocModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) = 0;
    virtual bool DocRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) = 0;
    virtual bool DocRemoveAllAnnotation(uint32_t docId, uint32_t pageId) = 0;
    virtual bool DocTranslateBegin(uint32_t docId) = 0;
    virtual bool DocTranslataData(uint32_t docId,
                                  uint32_t pageHandle,
                                  uint32_t pageWidth,
                                  uint32_t pageHeight,
                                  int32_t bitCount,
                                  const std::string &titleText,
                                  const std::string &fullText,
                                  const std::string &aniCfg,
                                  const std::string &pageComment,
                                  const std::string &data)
        = 0;
    virtual bool DocTranslateEnd(uint32_t docId, bool bSuccess) = 0;
    virtual bool LodStart(const std::string &id, uint32_t startTime, int32_t repeat) = 0;
    virtual bool LodSkip(const std::string &id, uint32_t skipToTime) = 0;
    virtual bool LodPause(const std::string &id) = 0;
    virtual bool LodStop(const std::string &id) = 0;
    virtual bool LodAdd(const std::string &id, const std::string &url) = 0;
    virtual bool LodRemove(const std::string &id) = 0;
    virtual bool AsBegin(bool browser) = 0;
    virtual bool AsEnd() = 0;
    virtual void AsForceKey() = 0;
    virtual bool AsBrowserEnd() = 0;

    // --- chat ---------------------------------------------------------------------------------------
    virtual bool ChatWithPublic(const std::string &msg,
                                const std::string &richText,
                                const std::string &strMsgID,
                                const std::string &str2SubClass,
                                const std::string &str2Group,
                                const std::string &contentType)
        = 0;
    virtual bool ChatWithPersion(const std::string &msg,
                                 const std::string &richText,
                                 int64_t userId,
                                 const std::string &strMsgID,
                                 const std::string &contentType)
        = 0;
    virtual bool ChatWithPanelist(const std::string &msg,
                                  const std::string &richText,
                                  const std::string &strMsgID,
                                  const std::string &contentType)
        = 0;
    virtual bool ChatSendCensorMsg(const std::string &strMsgID) = 0;
    virtual bool ChatSendCensorMsg(int64_t userId) = 0;
    virtual bool ChatEnable(int64_t userId, bool enable) = 0;

    // --- votes ----------------------------------------------------------------------------------------
    // Adds a paper (empty id) or replaces the paper of that id; the service gives the ids.
    virtual bool VoteAdd(const CVoteGroup &group) = 0;
    virtual bool VoteDel(const std::string &id) = 0;
    virtual bool VotePublish(const std::string &id, bool bForceAnswer) = 0;
    virtual bool VotePublishResult(const std::string &id) = 0;
    virtual bool VoteSubmit(const std::string &id, const std::list<CVoteResultItem> &answers) = 0;
    virtual bool VoteDeadline(const std::string &id) = 0;
    virtual bool VoteAddThirdUrl(const std::string &url) = 0;
    virtual bool VoteImport(const std::string &papers) = 0; // JSON, as VoteExport writes it
    virtual bool VoteExport(std::string &papers) = 0;
    virtual void VoteClose() = 0;

    // --- answer cards ---------------------------------------------------------------------------------
    // type: 1 one option, 2 several; items: (option id, option text).
    virtual bool CardPublish(int32_t type, const CardItemList &items, int32_t timeout) = 0;
    virtual bool CardPublishResult(const CardIdList &rightIds) = 0;
    virtual bool CardSubmit(const CardIdList &itemIds) = 0;
    virtual bool CardEnd() = 0;
    virtual std::string CardID() = 0; // empty when no card runs

    // --- lottery and random pick (payload: the draw payload, JSON; a plain decimal number asks
    // the service to draw that many students itself) ----------------------------------------------
    virtual bool LotteryBegin(const std::string &param) = 0;
    virtual bool LotteryEnd(const std::string &result) = 0;
    virtual bool LotteryCancel() = 0;
    virtual bool RandomSelectBegin(const std::string &param) = 0;
    virtual bool RandomSelectEnd(const std::string &result) = 0;
    virtual bool RandomSelectCancel() = 0;

    // --- medals and likes -------------------------------------------------------------------------------
    virtual bool GetPraiseInfo(const std::string &type, int64_t llUserID) = 0;
    virtual bool SetPraiseInfo(const std::string &type, uint32_t dwTotal) = 0;
    virtual bool SendPraise(const std::string &type,
                            int64_t llToUserID,
                            const std::string &strToUserName,
                            const std::string &strComment)
        = 0;
    // dwNum 0xFFFFFFFF takes one medal back.
    virtual bool SendPraiseBatch(const std::string &type,
                                 int64_t llToUserID,
                                 const std::string &strToUserName,
                                 const std::string &strComment,
                                 uint32_t dwNum)
        = 0;
    virtual bool GetPraiseRecvList(const std::string &type, uint32_t dwMaxUser) = 0;
    virtual bool GetPraiseTotal(const std::string &type) = 0;

    // --- red envelopes, tips, questions and file transfer: this class service offers none of
    // them; they answer false or empty --------------------------------------------------------------
    virtual std::string HongbaoCreateRandom(uint32_t amount,
                                            uint32_t hongbaoCount,
                                            uint32_t timeLimit,
                                            bool fixed,
                                            const std::string &comment)
        = 0;
    virtual std::string HongbaoCreateForSomeBody(uint32_t amount,
                                                 uint32_t timeLimit,
                                                 int64_t recvUserId,
                                                 const std::string &recvUserName,
                                                 const std::string &comment)
        = 0;
    virtual bool HongbaoGrab(const std::string &hongbaoId) = 0;
    virtual bool HongbaoQueryGrabList(const std::string &hongbaoId) = 0;
    virtual bool HongbaoQueryList() = 0;
    virtual bool HongbaoQuerySelfGrabList() = 0;
    virtual bool HongbaoQueryBalance() = 0;
    virtual bool TipQueryTotalAmount() = 0;
    virtual bool TipQueryTopList(int32_t count) = 0;
    virtual bool QaAddQuestion(const std::string &question) = 0;
    virtual bool QaAddAnswer(const std::string &questionId, const std::string &answerContent) = 0;
    virtual bool QaPublish(const std::string &questionId, bool bPublish) = 0;
    virtual bool QaPush2Panelist(const std::string &questionId) = 0;
    virtual bool QaAssign2Panelist(const std::string &questionId, int64_t userId) = 0;
    virtual bool QaSetReplyByVoice(const std::string &questionId, bool bReplyByVoice) = 0;
    virtual bool QaNowReplyingByVoice(const std::string &questionId, bool bNowReplying) = 0;
    virtual bool QaNowReplyingByText(const std::string &questionId, uint32_t dwDuration) = 0;
    virtual bool QaSetState(bool state, bool bAutoPublishQuestion, bool bQAEnable) = 0;
    virtual bool QaAskExistQuestion(const std::string &questionId) = 0;
    virtual bool FtDownloadFile(uint32_t fileId, const std::string &filePath) = 0;
    virtual bool FtUploadFile(const std::string &filePath) = 0;
    virtual bool FtCancelDownload(uint32_t fileId) = 0;
    virtual bool FtCancelUpload(uint32_t fileId) = 0;
    virtual bool FtRemoveFile(uint32_t fileId) = 0;
};
