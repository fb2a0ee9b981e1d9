#pragma once

#include "bridge/ChatDelegate.h"
#include "bridge/IBhvRquestSinkDelegate.h"
#include "bridge/RoomDelegate.h"
#include "bridge/VoteDelegate.h"
#include "chat/ChatHost.h"
#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "participants/HandupSeats.h"
#include "participants/UserListHost.h"
#include "platform/PostService.h"
#include "room/HeartBeatWatch.h"
#include "roomstate/RoomState.h"
#include "sharing/DesktopAsHost.h"
#include "sharing/StartSharingHost.h"
#include "stage/TileOperationHost.h"
#include "stage/UserGoStageDelegate.h"
#include "tools/ToolBoxView.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class AllSeatsRemindWindowController;
class AsAnnoWindow;
class AsFrameSupply;
class AsShareReceiver;
class AsView;
class AsViewRoom;
class ChangeAskerUserWindow;
class ChildRoomViewController;
class CollaborativeTitleView;
class CollaborativeWebView;
class ChatInbox;
class CollaborativeWebWindow;
class CollaborativeWebHost;
class CustomTitleView;
class DeviceHost;
class DeviceTestWindowController;
class DocStrip;
class DocView;
class DocViewRoom;
class GuideView;
class HandRaiseStuViewController;
class HandRaiseViewController;
class LodViewRoom;
class JoinErrorTipsWindow;
class LotteryDataModel;
class SelectDataModel;
class NoteView;
class QPropertyAnimation;
class QTimer;
class LoopBeat;
class ReceiverRegistration;
class RoomManager;
class StageController;
class StageHost;
class StageDevices;
class StageView;
class StageWallView;
class StartSharingWindow;
class StudentClassReport;
class StuCollabrativeWebView;
class TabBarView;
class VideoOperationView;
class VideoPreviewWindow;
struct ClassSettingRow;
struct StageFrame;

// Windows of the classroom tools, votes, chat and collaborative mode that the controller keeps
// once they are made.
class AnswerCardWindowController;
class AnswerStuCardWindowController;
class AnswerStuResWindowController;
class AnswerTimerWindowController;
class CardStuDataModel;
class CollaborativeModeWindow;
class CollaborativeTipsWindow;
class CountDownWindow;
class EjectUserWindow;
class LotteryMainWindowController;
class LotteryResultWindowController;
class LotteryStuResultWindowController;
class LotteryStuWindowController;
class ReCountDownWindow;
class RollCallStuWindowController;
class RollCallTimeWindowController;
class RollCallWindowController;
class SelectMainWindowController;
class SelectResultWindowController;
class SelectStuResultWindowController;
class SelectStuWindowController;
class SendMessageWindowController;
class VoteReviewWindowController;
class VoteStuAnsWindowController;
class VoteStuResultWindowController;
class VoteWindowController;
class VoteDataManagerDelegate;
struct VotePageModel;

// The class room's controller and its view: it pumps the classroom library, enters the class,
// keeps the room's state, seats and class settings, and turns the room events into changes of the
// room's windows and views. One per process, reached through shareRoomUI(); it receives the room,
// vote, chat and behaviour-request events and the seat coordinator's stage events.
//
// The implementation is split by area, one file each:
//   RoomViewController.cpp            construction, start-up and join, the views and windows kept
//   RoomViewControllerBehaviour.cpp   medals, praise, behaviour answers, bell, layout sync, volume
//   RoomViewControllerCards.cpp       answer-card events
//   RoomViewControllerChat.cpp        chat events: messages, recalls, the chat right, the partner
//                                     leaving
//   RoomViewControllerCommands.cpp    the count-down and buzzer broadcast commands
//   RoomViewControllerConnection.cpp  leave notices, reconnecting, the recording reminder
//   RoomViewControllerDevices.cpp     the DeviceHost adapter; the device settings windows closed
//                                     with the room window
//   RoomViewControllerDocs.cpp        the document view's adapter (DocViewRoom)
//   RoomViewControllerHands.cpp       raised hands: the button, its timer, the hand views
//   RoomViewControllerLayout.cpp      layout, prompts, tips, guide; the LodViewRoom adapter
//   RoomViewControllerLeave.cpp       leaving: off the seat, out of the share, the leave page
//   RoomViewControllerMedia.cpp       mic tips, speaking levels, frames; the StageDevices adapter
//   RoomViewControllerMessages.cpp    announcements, roll call, logs, draws, network, navigation
//   RoomViewControllerRecord.cpp      the recording state on the title bar
//   RoomViewControllerRoomData.cpp    room data: class settings, status, chat, layout, seat lists
//   RoomViewControllerSeats.cpp       seating users, the replacement dialog, the stage refresh
//   RoomViewControllerShare.cpp       AsViewRoom, StartSharingHost and DesktopAsHost adapters
//   RoomViewControllerStage.cpp       StageHost adapter, seat entries, tile menu, floating video
//   RoomViewControllerTools.cpp       the teacher's tool windows
//   RoomViewControllerParticipants.cpp the participant lists' host (UserListHost)
//   RoomViewControllerUsers.cpp       users and videos joining and leaving, presenter changes
//   RoomViewControllerVotes.cpp       vote events into the vote store and the students' vote
//                                     windows; the store's host (VoteDataManagerDelegate)
//   RoomLayout.h, RoomLayout.cpp      the room window's placement rules, as pure functions
//   RoomToolWindows.h                 closing and dropping a tool window the controller keeps
//   DialogAnswer.h                    a room dialog's yes-or-no answer to a subsystem's question
// New subsystems reach the controller only through adapter classes in their own
// room/RoomViewController<Area>.cpp, never through new base classes.
//
// The state that the subsystems read (my user, seats, class status and settings, device choices,
// addresses) is its base RoomState, read-only to the subsystems; a subsystem includes only that,
// and asks the room for more, and for changes, through an interface or a signal of its own
// (HandupSeats, UserGoStageDelegate, DeviceHost, the device check's checkEnded()).
class RoomViewController
    : public QWidget
    , public RoomState
    , public roomDelegate
    , public voteDelegate
    , public chatDelegate
    , public IBhvRquestSinkDelegate
    , public UserGoStageDelegate
    , public PostLogsDelegate
    , public HandupSeats
    , public TileOperationHost
    , public ToolBoxHost
{
    Q_OBJECT
public:
    // How long the class waits for the library's answer to its initialisation once the device
    // check has ended.
    static constexpr int InitAnswerTimeoutMs = 5000;
    // A class service that does not listen yet (being started, or restarting) is asked again
    // after these pauses, each on a single-shot timer; then the user is told it cannot be reached.
    static constexpr int InitRetryDelaysMs[] = {500, 1000, 2000, 4000};
    // Seconds a student's raised hand stays up.
    static constexpr int HandupSeconds = 15;
    // The id of the auxiliary media stream (a played media file), which is no participant.
    static constexpr int64_t AuxiliaryStreamUserId = 0x7F00000000000000LL;

    // The controller of the last construction; null before the room window exists.
    static RoomViewController *shareRoomUI();

    explicit RoomViewController(const QString &nibName = "RoomViewController",
                                QWidget *parent = nullptr);
    ~RoomViewController() override;

    // --- start-up and join --------------------------------------------------------------------------
    void launcherWithParam(const QString &param);
    // Hands an update over to the separate updater program (see UpdaterHandOver).
    void writePlistFileInLibrary(const QString &downloadUrl,
                                 const QString &launchCode,
                                 const QString &productPath);
    // A heart beat at `now`, the time of the beat (the loop's time of its pass for the pump's
    // beats, which then reads no clock of its own).
    void refreshHeartBeat(HeartBeatWatch::Clock::time_point now);
    // At each pass of the loop: a loop that waits inside a heart beat gets a pump of its own.
    static void loopPass(void *room);
    QTimer *nestedPump() const { return m_nestedPump; }
    // Asks the library again to open the class of the launch code (see InitRetryDelaysMs).
    void retryInit();
    // Asks the library to open the class of the launch code, noting whether its class service
    // could not be reached.
    void askInit();
    void OnInit(bool success) override;
    // Runs when the device check has ended: registers the receivers and joins.
    void initData();
    void OnUIReady();
    // Enables or disables the room window's close, zoom and minimise buttons.
    void enableStandardButtons(bool enable);
    void OnRoomJoin(int32_t result, int64_t userid, bool svrFailover) override;
    void joinRoomError();
    void windowWillClose() {}
    // The join-error text for a join result (the fixed text for the refusals without their own).
    static QString joinErrorText(int32_t result);

    // --- seats --------------------------------------------------------------------------------------
    bool userWhoOnAsker(const UserInfo *user) const override;
    void userGoRostrumOrAskView(const UserInfo *user);
    void stuInUserListGoOnAkser(const UserInfo *user);
    // Each entry a map with "userId" (a number or its text).
    void userListWantGoRostrumOrAskView(const QVariantList &users) override;
    // The interactive list's entries without the user who leaves.
    void userOffAskView(const QStringList &entries);
    void refreshStageData();
    // Starts the 1 s automatic seat timer, unless one runs.
    void startStageTimer();
    void stopStageTimer() override;

    // --- hands --------------------------------------------------------------------------------------
    void handRaiseButtonClick();
    void startStuHandupTimer();
    void stopStuHandupTimer();
    void showHandRaiseView();
    // The pointer entered or left the hand-raise area (the button and the visible panes).
    void pointerEnteredHandArea();
    void pointerLeftHandArea();
    void OnRoomHandup(int64_t userId, const std::string &data) override;
    void OnRoomHanddown(int64_t userId) override;
    void updateHandup();

    // --- room data and settings -----------------------------------------------------------------------
    void OnRoomData(const std::string &key, int64_t value) override;
    void OnRoomDataKey(const std::string &key, const std::string &value) override;
    bool OnSettingSet(const std::string &key, int32_t val) override;
    bool OnSettingSet(const std::string &key, const std::string &valStr) override;
    bool OnSettingQuery(const std::string &key, int32_t val) override;
    bool OnSettingQuery(const std::string &key, std::string &valStr) override;
    void OnRoomNewEntranceBitData(uint32_t bits) override;
    void onUserChatMode(bool allowed);

    // --- chat events (RoomViewControllerChat.cpp) -------------------------------------------------------
    void OnChatMessage(int64_t userId,
                       uint32_t role,
                       const std::string &userName,
                       int32_t msgType,
                       const std::string &msg,
                       const std::string &rich,
                       const std::string &msgID) override;
    void OnChatEnable(bool enable) override;
    void OnChatCensorStrmsgID(const std::string &msgID) override;
    void OnChatSendState(const std::string &msgID, int32_t state) override;
    // A participant left: the private partner is cleared when it was that participant.
    void chatUserLeave(int64_t userId);

    // --- participants and presenter -------------------------------------------------------------------
    void OnRoomUserJoin(const UserInfo *user) override;
    void OnRoomUserUpdate(const UserInfo *user, int32_t updateFlag) override;
    void OnRoomUserLeave(int64_t userId) override;
    void onVideoJoin(int64_t userId) override;
    void onVedioLeave(int64_t userId) override;
    bool stageHasTile(int64_t userId, bool rostrum) const override;
    // --- what the tile menu and the seat dialogs ask of the room ------------------------------------
    void getoffRostrum(int64_t userId) override;
    void getoffAsker(int64_t userId) override;
    bool mediaPlaying() const override;
    QList<std::shared_ptr<RoomUserInfo>> userListArray() const override;
    bool rememberedMicOpen() const override;
    bool rememberedCameraOpen() const override;
    // --- the stage side: seat entries, the tile menu and the floating window
    // (RoomViewControllerStage.cpp), audio tips, levels and my frames for the settings windows
    // (RoomViewControllerMedia.cpp) ------------------------------------------------------------
    void userGoOnRostrum(int64_t userId) override;
    void userGoOnAkser(int64_t userId) override;
    void userGoOffRostrum(int64_t userId) override;
    void userGoOffAkser(int64_t userId) override;
    void userAudioMicOpened(int32_t kind) override;
    void userAudioMicClosed() override;
    void userAudioSpeakerLevel(uint16_t level, int64_t userId) override;
    // My own frame, as the seat coordinator hands it to the room's observer of my user: to an
    // open settings window's camera preview.
    void showMyFrameInSettings(const StageFrame &frame);
    // The role bits of a frame's user, looked up on the main thread as the frame is handed on; no
    // value for a user the class does not know. The media stream is nobody's and goes on with role 0.
    static std::optional<int32_t> frameRole(int64_t userId);
    // Opens the tile menu for a user over a tile frame in the window's content coordinates (Qt's
    // top-left origin); nothing for user 0.
    void showViewOperaView(int64_t userId, const QRectF &frame);
    void updateRoomViewOperationViewFrame(int64_t userId, const QRectF &frame);
    void hiddenVideoOperationView();
    // Opens the floating video window for a user, with that user's frame view.
    void showViewPrewviewWindow(int64_t userId, const QString &countText = QString());
    // The floating window's frame view goes back to the user's tile, which shows again.
    void giveFloatingVideoBack(int64_t userId);
    // My screen share has started: the sharer's tool window gets its own tile menu.
    void myShareStarted();
    // The notice that leaving the teacher seat gave up my presenter right, in the room's eject
    // dialog.
    void showPresenterSeatNotice(int64_t userId);
    void OnRoomPresentorChanged(int64_t userId) override;
    void OnRoomNeedSetPresentor() override;
    void resetPresentorEndAsBroswer(int64_t unused) override;

    // --- layout, prompts, tips and guide ----------------------------------------------------------------
    // How long the bars and the prompt strip take to slide.
    static constexpr int BarSlideInMilliseconds = 500;
    static constexpr int PromptSlideInMilliseconds = 400;
    static constexpr int PromptSlideOutMilliseconds = 500;
    // Prompts waiting behind the one on screen, at most; beyond it the oldest waiting one goes.
    static constexpr qsizetype MaxWaitingPrompts = 10;
    void resetWindowView();
    // Places the media-file view from a layout record of the media panel or the auxiliary camera.
    void resetLodView(const LayoutInfo *layout);
    // The side tab bar slides in (the collapsed bar has gone), or the collapsed bar does.
    void showTabarView();
    void showMinTabbarView();
    // The end of either slide: the bar in view rests 16 points from the right edge.
    void animationDidStop(bool finished);
    // Opens the chat panel at the frame (origin at the bottom left); from then on it stays there.
    void showChatView(const QRectF &frame);
    void closeMainWindow();
    // The room window has closed: the device settings windows are ordered out, which ends their
    // camera preview unless my user is seated.
    void closeDeviceSettingsWindows();
    // The room window's frame again after a share (the application's; nothing without it).
    void resetWindowFrame();
    void setResetWindowFrameHandler(std::function<void()> handler)
    {
        m_resetWindowFrameHandler = std::move(handler);
    }
    // The sharer's tool window's tile menu comes back into the room view when a share ends.
    void addASVideoOperationView();
    // After my share: the stage over the page strip again, up to the room's top.
    void putStageBackOverDocuments();
    void showCollaborativeTipsWindow(const QString &text);
    // Ties the collaborative title bar and browser to the room (announcing pages, the class's mode,
    // the window share of the browser); again whenever the browser window changes. The mode dialog
    // asks for it by name before it starts the mode, as collab/ sees no room header.
    Q_INVOKABLE void wireCollaborative();
    void showPromptWindowWithMsg(const QString &message);
    void showNextPromptWindowWithMsg(const QString &message);
    // The strip 36, 52 or 68 high for one to three lines of the text, the text centred in it.
    void setBrocasrMsgWidth(const QString &text);
    void showPromptWindow();
    void hidePromptWindow();
    static double getTextHeight(const QString &text, double width);
    void showTipsView(const QString &text) override;
    // The diagnostic upload's result as a tip: "End" and "Fail" each have one, "Play" none.
    void postLogStatus(const QString &status) override;
    void hidenTipsLabel();
    // Shows the guide of a kind (1 under the stage, 2 the class guide by the top right), placed
    // as updateGuideFrame places that kind.
    void showGuideView(int64_t kind);
    void showClassGuideView();
    void hideGuideView();
    // Places the guide again after a resize: by the class-guide rule, the stage-guide rule, or
    // collapsed to an empty frame when no guide is wanted.
    void updateGuideFrame();
    // The offline overlay of the child view covers it again after a resize.
    void updateOfflineViewFrame();
    // Docks the floating video window of the user: it closes and remembers where it was.
    void hiddenVideoPreViewWindow(int64_t userId);

    // The room window's title view and the teacher's collaborative browser window, which the
    // application delegate owns.
    CustomTitleView *titleView() const;
    void setTitleView(CustomTitleView *view);
    CollaborativeWebWindow *collaborativeWebWindow() const;
    void setCollaborativeWebWindow(CollaborativeWebWindow *window);

    // --- leaving ---------------------------------------------------------------------------------------
    // Takes me off my seat before I leave the class, and ends my screen share.
    void leaveTraining();
    // Opens the class's leave page in the web browser when the class names one.
    void userLeavePopUpUrl();
    // Stops my screen share through the side tab bar.
    void clickStopAs();

    // --- leave reasons, lost connection and recording reminder (RoomViewControllerConnection.cpp) --
    void OnRoomLeave(int32_t reason) override;
    void OnRoomReconnecting() override;
    void OnRoomPublish(STATE &state) override;
    void OnSetRecordRemindInfo(bool result, bool bShow, uint32_t dwLastTime) override;
    // One tick of the 1 s reminder timer.
    void showRecordView();
    // Closes the students' tool windows that live on the connection (not the pick result).
    void offlineCloseTools();
    // Closes the room's eject dialog and the tile menu's when shown.
    void closeEjectUserWindow();
    // The notice for a leave reason; empty for the reasons that have none.
    static QString leaveNoticeText(int32_t reason);
    // Shows a leave notice and marks the application free to quit (the application's).
    void setLeaveNoticeHandler(std::function<void(const QString &)> handler)
    {
        m_leaveNoticeHandler = std::move(handler);
    }

    // --- room messages, roll call, draws and network (RoomViewControllerMessages.cpp) -------------
    void OnRoomBroadcastMsg(const std::string &msg) override;
    void OnRoomRollcall(int32_t value) override;
    void OnRoomRollcallAck(int64_t userId) override;
    void OnRoomSendLog() override;
    void OnLottery(uint8_t code, const std::string &userList) override;
    void OnRandomSelect(uint8_t code, const std::string &userlist) override;
    void OnNetworkReport(uint8_t code) override;
    void OnNetworkBandwidth(uint32_t bpsSend, uint32_t bpsRecv) override;
    // Only http and https addresses reach the students' browser; others are dropped and logged.
    void OnRoomNavigate(const std::string &url) override;

    // --- broadcast commands: count-down and buzzer (RoomViewControllerCommands.cpp) ---------------
    void OnRoomBroadcastCmd(const std::map<std::string, std::string> &cmd) override;
    // A count-down is taken only from a teacher-side sender (or this client's own echo); every
    // other command goes on to OnRoomBroadcastCmd.
    void OnRoomBroadcastCmdFrom(int64_t senderId,
                                const std::map<std::string, std::string> &cmd) override;
    // Milliseconds since 1970 as decimal text; the clock can be replaced for tests (null restores
    // the system clock).
    static QString getNowTimeTimestamp3();
    static void setNowClock(std::function<int64_t()> nowMs);

    // --- vote events (RoomViewControllerVotes.cpp) ---------------------------------------------------
    void OnVoteAdd(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteDel(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePublish(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePublishResult(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteSubmit(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteDeadline(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePostUrl(const QString &url, int64_t optUser) override;
    void OnVoteClose() override;
    std::shared_ptr<VotePageModel> getVotePageModelFromVoteGroup(const CVoteGroup &group);
    // The record's paper put in the vote store's list; null when the store refuses the record.
    std::shared_ptr<VotePageModel> updateVoteData(const CVoteGroup &group);
    void showVoteWindowController();
    void showVoteReviewWindowControllerWithModel(const std::shared_ptr<VotePageModel> &model);
    void mySubmitNotify();
    // The vote store's host, installed with the first vote event or request.
    VoteDataManagerDelegate *voteHost();

    // --- tool windows (RoomViewControllerTools.cpp) --------------------------------------------------
    void showCountDownWindow() override;
    void showReCountDownWindow();
    // The own flag, or else whether the teacher's count-down window runs.
    bool isCounting() const;
    void showResponderView() override;
    void showAnsCardWindowController() override;
    void showRollCallWindowController() override;
    void showLotteryWindowController() override;
    void showLotteryWindowControllerDataModel(bool started,
                                              std::shared_ptr<LotteryDataModel> model);
    void showLotteryResWindowController(std::shared_ptr<LotteryDataModel> model);
    void showSelectWindowController() override;
    void showSelectWindowControllerDataModel(bool started, std::shared_ptr<SelectDataModel> model);
    void showSelectResWindowController(std::shared_ptr<SelectDataModel> model);
    void showMsgWindow() override;
    void showCollaborativeModeWindow() override;
    // Closes the room window (a screen share starts).
    void closeWindow();
    // Where both count-down windows stand: 10 in from the room window's left, the top 10 below the
    // top of the document area (screen coordinates).
    QPoint countDownWindowPosition(const QWidget *countDown) const;

    // --- answer-card events (RoomViewControllerCards.cpp) ------------------------------------------
    void OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout) override;
    void
    OnCardResultPublish(int32_t type, int32_t totalSubmitted, const CardResultList &items) override;
    void OnCardSubmit(int64_t userId, const CardIdList &itemIds) override;
    void OnCardEnd() override;

    // --- behaviour replies, medals, praise, bell, volume (RoomViewControllerBehaviour.cpp) ---------
    void OnRequestResultString(const std::string &strUserId, const std::string &strJson) override;
    void OnRoomClassAlarm(uint32_t time) override;
    void OnLayoutSync(const LayoutInfo &layout) override;
    // Medals waiting their turn at most (each plays 2.8 s).
    static constexpr int MedalQueueLimit = 20;
    void getMadelNotify(const QVariantMap &userInfo);
    void getCurrentThumsView();
    void getPraiseNotify();
    // The default device's volume, 0 to 1 (non-zero: output, 0: input); 0 without a device.
    float getVolume(int64_t output) const;
    uint32_t getDefaultOutputDeviceID(int64_t output) const;

    // --- own user and connection ----------------------------------------------------------------------
    QString param() const { return m_param; }
    QString launchCode() const { return m_launchCode; }
    bool initSuccess() const { return m_initSuccess; }
    bool failover() const { return m_failover; }
    bool isReconnect() const { return m_isReconnect; }
    void setIsReconnect(bool reconnect) { m_isReconnect = reconnect; }
    LoopBeat *freshTimer() const { return m_freshTimer; }
    // The pause before the library is asked again to open a class service that did not listen;
    // null until the first one.
    QTimer *initRetryTimer() const { return m_initRetryTimer; }
    QTimer *initWaitTimer() const { return m_initWaitTimer; }
    int initRetries() const { return m_initRetries; }
    // The text of a failed start: the class service cannot be reached, or the link is no good.
    static QString initFailureText(bool serviceUnreachable);
    DeviceTestWindowController *deviceWc() const { return m_deviceWc.get(); }
    JoinErrorTipsWindow *joinErrorWindow() const;
    const std::function<void()> &closeWindowTerminateCallBack() const
    {
        return m_closeWindowTerminateCallBack;
    }
    void setCloseWindowTerminateCallBack(std::function<void()> callback)
    {
        m_closeWindowTerminateCallBack = std::move(callback);
    }
    PostService *postService() const { return m_postService; }
    bool isNeedSetPresentor() const { return m_isNeedSetPresentor; }
    void setIsNeedSetPresentor(bool need) { m_isNeedSetPresentor = need; }
    bool isPresentor() const { return m_isPresentor; }
    void setIsPresentor(bool presentor) { m_isPresentor = presentor; }
    bool isReNetworkAS() const { return m_isReNetworkAS; }
    void setIsReNetworkAS(bool again) { m_isReNetworkAS = again; }
    bool isOpenAudio() const { return m_isOpenAudio; }
    void setIsOpenAudio(bool open) { m_isOpenAudio = open; }
    bool isOpenCamera() const { return m_isOpenCamera; }
    void setIsOpenCamera(bool open) { m_isOpenCamera = open; }
    double minX() const { return m_minX; }
    void setMinX(double x) { m_minX = x; }
    double minY() const { return m_minY; }
    void setMinY(double y) { m_minY = y; }

    // --- seats ------------------------------------------------------------------------------------------
    QTimer *stageTimer() const { return m_stageTimer; }
    int64_t stageTimerCount() const { return m_stageTimerCount; }
    ChangeAskerUserWindow *changeUserWindow() const;
    AllSeatsRemindWindowController *allSeatsWindow() const;
    EjectUserWindow *ejectUserWindow() const { return m_ejectUserWindow; }
    void setEjectUserWindow(EjectUserWindow *window) { m_ejectUserWindow = window; }

    // --- class status and recording -------------------------------------------------------------------
    // The recording state the library reports: the title bar's recording button follows it.
    void OnRoomRecord(STATE &state) override;
    STATE roomState() const { return m_roomState; }
    void setRoomState(STATE state) { m_roomState = state; }
    QString recordStatus() const { return m_recordStatus; }
    void setRecordStatus(const QString &status) { m_recordStatus = status; }
    int64_t recordType() const { return m_recordType; }
    void setRecordType(int64_t type) { m_recordType = type; }
    QTimer *timerRecord() const { return m_timerRecord; }
    uint32_t timeInterval() const { return m_timeInterval; }
    void setTimeInterval(uint32_t interval) { m_timeInterval = interval; }
    int32_t recordRemindTime() const { return m_recordRemindTime; }
    uint32_t dwLastTime() const { return m_dwLastTime; }
    void setDwLastTime(uint32_t time) { m_dwLastTime = time; }
    int32_t count() const { return m_count; }
    void setCount(int32_t count) { m_count = count; }
    int64_t guideFlag() const { return m_guideFlag; }
    void setGuideFlag(int64_t flag) { m_guideFlag = flag; }
    GuideView *guideView() const;
    QString lodStatus() const;

    // --- hand raising -----------------------------------------------------------------------------------
    int32_t handupNum() const { return m_handupNum; }
    void setHandupNum(int32_t count) { m_handupNum = count; }
    int32_t handupCount() const { return m_handupCount; }
    QTimer *stuHandupTimer() const { return m_stuHandupTimer; }
    HandRaiseViewController *handupViewCol() const;
    HandRaiseStuViewController *handupStuViewCol() const;

    // --- views of the room window -------------------------------------------------------------------------
    QWidget *mainView() const { return m_mainView; }
    QWidget *videoWallView() const { return m_videoWallView; }
    StageView *stageView() const;
    StageWallView *stageWallView() const;
    NoteView *noteView() const;
    DocView *docView() const;
    AsView *asView() const;
    VideoOperationView *videoOperaView() const;
    void setVideoOperaView(VideoOperationView *view);
    CollaborativeTitleView *collaborativeTitleView() const;
    StuCollabrativeWebView *stuCollabrativeWebView() const;
    StageController *stageController() const { return m_stageController.get(); }
    VideoPreviewWindow *videoPrewviewWindow() const;
    void setVideoPrewviewWindow(VideoPreviewWindow *window);
    QRectF floatWindowRect() const { return m_floatWindowRect; }
    void setFloatWindowRect(const QRectF &rect) { m_floatWindowRect = rect; }

    // --- tool windows and tool state ------------------------------------------------------------------------
    CountDownWindow *countDownWindow() const { return m_countDownWindow; }
    void setCountDownWindow(CountDownWindow *w) { m_countDownWindow = w; }
    ReCountDownWindow *reCountDownWindow() const { return m_reCountDownWindow; }
    void setReCountDownWindow(ReCountDownWindow *w) { m_reCountDownWindow = w; }
    RollCallStuWindowController *stuRollWindow() const { return m_stuRollWindow; }
    void setStuRollWindow(RollCallStuWindowController *w) { m_stuRollWindow = w; }
    RollCallWindowController *rollCallWindow() const { return m_rollCallWindow; }
    void setRollCallWindow(RollCallWindowController *w) { m_rollCallWindow = w; }
    RollCallTimeWindowController *rollCallTimeWindow() const { return m_rollCallTimeWindow; }
    void setRollCallTimeWindow(RollCallTimeWindowController *w) { m_rollCallTimeWindow = w; }
    std::shared_ptr<CardStuDataModel> stuDataModel() const { return m_stuDataModel; }
    void setStuDataModel(std::shared_ptr<CardStuDataModel> m) { m_stuDataModel = std::move(m); }
    AnswerStuCardWindowController *stuCardWindow() const { return m_stuCardWindow; }
    void setStuCardWindow(AnswerStuCardWindowController *w) { m_stuCardWindow = w; }
    AnswerStuResWindowController *stuResWindow() const { return m_stuResWindow; }
    void setStuResWindow(AnswerStuResWindowController *w) { m_stuResWindow = w; }
    AnswerCardWindowController *ansCardWindow() const { return m_ansCardWindow; }
    void setAnsCardWindow(AnswerCardWindowController *w) { m_ansCardWindow = w; }
    AnswerTimerWindowController *ansTimerWindow() const { return m_ansTimerWindow; }
    void setAnsTimerWindow(AnswerTimerWindowController *w) { m_ansTimerWindow = w; }
    LotteryMainWindowController *lotteryWindow() const { return m_lotteryWindow; }
    void setLotteryWindow(LotteryMainWindowController *w) { m_lotteryWindow = w; }
    LotteryResultWindowController *lotteryResWindow() const { return m_lotteryResWindow; }
    void setLotteryResWindow(LotteryResultWindowController *w) { m_lotteryResWindow = w; }
    LotteryStuWindowController *lotteryStuWindow() const { return m_lotteryStuWindow; }
    void setLotteryStuWindow(LotteryStuWindowController *w) { m_lotteryStuWindow = w; }
    LotteryStuResultWindowController *lotteryStuResultWindow() const
    {
        return m_lotteryStuResultWindow;
    }
    void setLotteryStuResultWindow(LotteryStuResultWindowController *w)
    {
        m_lotteryStuResultWindow = w;
    }
    SelectMainWindowController *selectWindow() const { return m_selectWindow; }
    void setSelectWindow(SelectMainWindowController *w) { m_selectWindow = w; }
    SelectResultWindowController *selectResWindow() const { return m_selectResWindow; }
    void setSelectResWindow(SelectResultWindowController *w) { m_selectResWindow = w; }
    SelectStuWindowController *selectStuWindow() const { return m_selectStuWindow; }
    void setSelectStuWindow(SelectStuWindowController *w) { m_selectStuWindow = w; }
    SelectStuResultWindowController *selectStuResultWindow() const
    {
        return m_selectStuResultWindow;
    }
    void setSelectStuResultWindow(SelectStuResultWindowController *w)
    {
        m_selectStuResultWindow = w;
    }
    VoteWindowController *voteWindow() const { return m_voteWindow; }
    void setVoteWindow(VoteWindowController *w) { m_voteWindow = w; }
    VoteReviewWindowController *voteReviewWindow() const { return m_voteReviewWindow; }
    void setVoteReviewWindow(VoteReviewWindowController *w) { m_voteReviewWindow = w; }
    VoteStuAnsWindowController *voteStuWindow() const { return m_voteStuWindow; }
    void setVoteStuWindow(VoteStuAnsWindowController *w) { m_voteStuWindow = w; }
    VoteStuResultWindowController *voteStuResultWindow() const { return m_voteStuResultWindow; }
    void setVoteStuResultWindow(VoteStuResultWindowController *w) { m_voteStuResultWindow = w; }
    SendMessageWindowController *sendMsgWindow() const { return m_sendMsgWindow; }
    void setSendMsgWindow(SendMessageWindowController *w) { m_sendMsgWindow = w; }
    StudentClassReport *studentReport() const;
    CollaborativeModeWindow *collaborativeModeWindow() const { return m_collaborativeModeWindow; }
    void setCollaborativeModeWindow(CollaborativeModeWindow *w) { m_collaborativeModeWindow = w; }
    CollaborativeTipsWindow *collaborativeTipsWindow() const { return m_collaborativeTipsWindow; }
    void setCollaborativeTipsWindow(CollaborativeTipsWindow *w) { m_collaborativeTipsWindow = w; }
    QVariantMap &cmdDic() { return m_cmdDic; }
    int64_t responderCount() const { return m_responderCount; }
    void setResponderCount(int64_t count) { m_responderCount = count; }
    QString publishTime() const { return m_publishTime; }
    void setPublishTime(const QString &time) { m_publishTime = time; }
    int64_t responderTimes() const { return m_responderTimes; }
    void setResponderTimes(int64_t times) { m_responderTimes = times; }
    QString responderStatus() const { return m_responderStatus; }
    void setResponderStatus(const QString &status) { m_responderStatus = status; }

    void setIsCounting(bool counting) { m_isCounting = counting; }
    bool hasSubmit() const { return m_hasSubmit; }
    void setHasSubmit(bool submitted) { m_hasSubmit = submitted; }
    QVariantList &medalArray() { return m_medalArray; }
    QString downloadKey() const { return m_downloadKey; }
    void setDownloadKey(const QString &key) { m_downloadKey = key; }
    int64_t collaborativeMode() const { return m_collaborativeMode; }
    void setCollaborativeMode(int64_t mode) { m_collaborativeMode = mode; }
    QString collaborativeStr() const { return m_collaborativeStr; }
    void setCollaborativeStr(const QString &url) { m_collaborativeStr = url; }
    bool isWebSharing() const { return m_isWebSharing; }
    // The frame supply takes the flag at once.
    void setIsWebSharing(bool sharing)
    {
        m_isWebSharing = sharing;
        updateAsShareChoice();
    }

    // --- prompt queues ----------------------------------------------------------------------------------------
    const QStringList &messageArray() const { return m_messageArray; }
    const QStringList &tipsArray() const { return m_tipsArray; }

    // --- layout and pointer state -------------------------------------------------------------------------------
    bool isHiddenTabbar() const { return m_isHiddenTabbar; }
    void setIsHiddenTabbar(bool hidden) { m_isHiddenTabbar = hidden; }
    bool isInVideoOperation() const { return m_isInVideoOperation; }
    void setIsInVideoOperation(bool in) { m_isInVideoOperation = in; }
    bool isInHandupButton() const { return m_isInHandupButton; }
    bool isInToolBoxView() const { return m_isInToolBoxView; }
    void setIsInToolBoxView(bool in) { m_isInToolBoxView = in; }
    bool isinchatview() const { return m_isinchatview; }
    void setIsinchatview(bool in) { m_isinchatview = in; }
    bool hasShowed() const { return m_hasShowed; }
    void setHasShowed(bool shown) { m_hasShowed = shown; }
    LayoutInfo layoutInfo() const { return m_layoutInfo; }
    void setLayoutInfo(const LayoutInfo &layout) { m_layoutInfo = layout; }

protected:
    // The floating video window follows the pointer for the tile menu it borrows.
    void enterEvent(QEnterEvent *event) override;
    // Follows the pointer over the hand-raise button and the hand-raise panes.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shown in its window: starts watching that window's closing.
    void showEvent(QShowEvent *event) override;

private:
    RoomManager *manager() const;
    // The medal and praise notifications of the tile menu and the medal view.
    void observeMedalsAndPraise();
    // Takes a user's video off the stage, the wall and the floating window.
    void takeVideoOffStage(int64_t userId);
    void refreshStudentList();
    // Removes the collaborative browser's tabs and pages.
    void removeCollaborativeTabs(CollaborativeWebView *teacherBrowser);
    bool pointerInHandArea() const;
    bool sharerToolWindowVisible(TabBarView *bar) const;
    void slideBarIn(QWidget *bar);
    // The prompt strip's frame (origin at the bottom left) at x, at the height of the bar in view.
    QRectF promptStripTarget(double x) const;
    // Where the prompt strip comes to rest: left of the bar in view, clear of its buttons.
    double promptStripRestX() const;
    void slidePromptStrip(double x, int milliseconds, bool hideAtEnd);
    ChildRoomViewController *childRoom() const;
    ChatInbox *chatInbox();
    bool iAmTeacherSide() const;
    void showJoinErrorWindow(const QString &text);
    // Decides, once the library has answered its initialisation, whether to join.
    void joinOrRefuse();
    void republishClassState();
    void giveMyUserToViews();
    void applySeatList(const QString &key, const QString &list);
    void seatStudent(const UserInfo *user);
    void openReplacementDialog(const UserInfo *user);
    // A class setting received as room data: the property, the user default, and what shows it.
    void applyClassSetting(const ClassSettingRow &row, int64_t value);
    void applyLayoutSwitch(int64_t value);
    void applyCollaborativeMode(int64_t value);
    void applyClassStatus(int64_t value);
    void setHandImage(const QString &name, double offsetFromButton);
    // After a hand event on the teacher side: the button, an open pane and the sharer's window.
    void refreshAfterHandEvent();

    // Own user and connection
    QString m_param;
    QString m_launchCode;
    bool m_initSuccess = false;
    // The library has answered the initialisation last asked for.
    bool m_initAnswered = false;
    // The device check has ended and the class waits for that answer.
    bool m_waitingForInit = false;
    // The join was refused because the library's answer to the code had not come in time.
    bool m_refusedUnanswered = false;
    QTimer *m_initWaitTimer = nullptr;
    // The last refusal came from a class service that could not be reached.
    bool m_serviceUnreachable = false;
    int m_initRetries = 0;
    QTimer *m_initRetryTimer = nullptr;
    bool m_failover = false;
    bool m_isReconnect = false;
    // The pump: made once, it beats every 10 ms for the life of the process.
    LoopBeat *m_freshTimer = nullptr;
    // Heart beats in progress, and the pump that keeps beating in an event loop run inside one
    // (the pump does not beat again while its own beat runs); it runs only then.
    int m_heartBeatDepth = 0;
    int m_nestedPumpDepth = 0;
    QTimer *m_nestedPump = nullptr;
    HeartBeatWatch m_beatWatch;
    // The main thread's own times, read at the beats the watch asks for them (the controller is
    // made on that thread).
    HeartBeatWatch::ThreadClock m_beatClock;
    std::shared_ptr<DeviceTestWindowController> m_deviceWc;
    // The receivers this controller registered with the facade, withdrawn when these go.
    std::unique_ptr<ReceiverRegistration> m_roomRegistration;
    std::vector<ReceiverRegistration> m_deviceCheckRegistrations;
    std::vector<ReceiverRegistration> m_classRegistrations;
    QPointer<JoinErrorTipsWindow> m_joinErrorWindow;
    std::function<void()> m_closeWindowTerminateCallBack;
    std::function<void(const QString &)> m_leaveNoticeHandler;
    PostService *m_postService = nullptr;
    bool m_isNeedSetPresentor = false;
    bool m_isPresentor = false;
    bool m_isReNetworkAS = false;
    bool m_isOpenAudio = false;
    bool m_isOpenCamera = false;
    double m_minX = 0;
    double m_minY = 0;

    // Seats
    QTimer *m_stageTimer = nullptr;
    int64_t m_stageTimerCount = 0;
    QPointer<ChangeAskerUserWindow> m_changeUserWindow;
    QPointer<AllSeatsRemindWindowController> m_allSeatsWindow;
    ChatInbox *m_chatInbox = nullptr; // a child of the room
    // The chat's host (the participant list its partner chooser offers, the pointer over the
    // panel), installed while the room lives.
    static std::unique_ptr<ChatHost> makeChatHost(RoomViewController *room);
    std::unique_ptr<ChatHost> m_chatHost = makeChatHost(this);
    EjectUserWindow *m_ejectUserWindow = nullptr;

    // Class status and recording
    STATE m_roomState = 0;
    QString m_recordStatus;
    int64_t m_recordType = 0;
    QTimer *m_timerRecord = nullptr;
    uint32_t m_timeInterval = 0;
    int32_t m_recordRemindTime = 0;
    uint32_t m_dwLastTime = 0;
    int32_t m_count = 0;
    int64_t m_guideFlag = 0;
    QPointer<GuideView> m_guideView;

    // Hand raising
    int32_t m_handupNum = 0;
    int32_t m_handupCount = 0;
    QTimer *m_stuHandupTimer = nullptr;
    QPointer<HandRaiseViewController> m_handupViewCol;
    QPointer<HandRaiseStuViewController> m_handupStuViewCol;

    // Views of the room window
    QPointer<QWidget> m_mainView;
    QPointer<QWidget> m_videoWallView;
    QPointer<StageView> m_stageView;
    QPointer<StageWallView> m_stageWallView;
    QPointer<NoteView> m_noteView;
    QPointer<DocView> m_docView;
    QPointer<AsView> m_asView;
    QPointer<VideoOperationView> m_videoOperaView;
    QPointer<CollaborativeTitleView> m_collaborativeTitleView;
    QPointer<StuCollabrativeWebView> m_stuCollabrativeWebView;
    std::shared_ptr<StageController> m_stageController;
    QPointer<VideoPreviewWindow> m_videoPrewviewWindow;
    // Whether the floating video window has been shown yet.
    bool m_floatingWindowShown = false;
    QRectF m_floatWindowRect;
    // The window whose closing orders out the device settings windows.
    QPointer<QObject> m_roomWindowWatch;
    // The device windows' changes to the room, landed in this controller's state; in force for
    // the controller's lifetime.
    static std::unique_ptr<DeviceHost> makeDeviceHost(RoomViewController *room);
    std::unique_ptr<DeviceHost> m_deviceHost;
    QPointer<CustomTitleView> m_titleView;
    QPointer<CollaborativeWebWindow> m_collaborativeWebWindow;
    // The child view whose hand-raise button this controller follows.
    QPointer<ChildRoomViewController> m_attachedChild;

    // Tool windows and tool state
    CountDownWindow *m_countDownWindow = nullptr;
    ReCountDownWindow *m_reCountDownWindow = nullptr;
    RollCallStuWindowController *m_stuRollWindow = nullptr;
    RollCallWindowController *m_rollCallWindow = nullptr;
    RollCallTimeWindowController *m_rollCallTimeWindow = nullptr;
    std::shared_ptr<CardStuDataModel> m_stuDataModel;
    AnswerStuCardWindowController *m_stuCardWindow = nullptr;
    AnswerStuResWindowController *m_stuResWindow = nullptr;
    AnswerCardWindowController *m_ansCardWindow = nullptr;
    AnswerTimerWindowController *m_ansTimerWindow = nullptr;
    LotteryMainWindowController *m_lotteryWindow = nullptr;
    LotteryResultWindowController *m_lotteryResWindow = nullptr;
    LotteryStuWindowController *m_lotteryStuWindow = nullptr;
    LotteryStuResultWindowController *m_lotteryStuResultWindow = nullptr;
    SelectMainWindowController *m_selectWindow = nullptr;
    SelectResultWindowController *m_selectResWindow = nullptr;
    SelectStuWindowController *m_selectStuWindow = nullptr;
    SelectStuResultWindowController *m_selectStuResultWindow = nullptr;
    VoteWindowController *m_voteWindow = nullptr;
    VoteReviewWindowController *m_voteReviewWindow = nullptr;
    VoteStuAnsWindowController *m_voteStuWindow = nullptr;
    VoteStuResultWindowController *m_voteStuResultWindow = nullptr;
    SendMessageWindowController *m_sendMsgWindow = nullptr;
    QPointer<StudentClassReport> m_studentReport;
    CollaborativeModeWindow *m_collaborativeModeWindow = nullptr;
    CollaborativeTipsWindow *m_collaborativeTipsWindow = nullptr;
    QVariantMap m_cmdDic;
    int64_t m_responderCount = 0;
    QString m_publishTime;
    int64_t m_responderTimes = 0;
    QString m_responderStatus;
    bool m_isCounting = false;
    bool m_hasSubmit = false;
    QVariantList m_medalArray;
    QString m_downloadKey;
    int64_t m_collaborativeMode = 0;
    QString m_collaborativeStr;
    bool m_isWebSharing = false;
    // What the collaborative browser asks of the room; a child of the room.
    CollaborativeWebHost *m_collaborativeLink = nullptr;

    // Prompt queues
    QStringList m_messageArray;
    QStringList m_tipsArray;
    QTimer *m_promptTimer = nullptr;
    QTimer *m_tipsTimer = nullptr;
    QPointer<QPropertyAnimation> m_promptSlide;
    QPointer<QPropertyAnimation> m_barSlide;
    std::function<void()> m_resetWindowFrameHandler;
    // The stage's questions to the room, answered by this controller.
    static std::unique_ptr<StageHost> makeStageHost(RoomViewController *room);
    // My microphone, camera and camera capture as the seat coordinator drives them.
    static std::unique_ptr<StageDevices> makeStageDevices();
    std::unique_ptr<StageHost> m_stageHost;

    // Layout and pointer state
    bool m_isHiddenTabbar = false;
    bool m_isInVideoOperation = false;
    bool m_isInHandupButton = false;
    bool m_isInToolBoxView = false;
    bool m_isinchatview = false;
    bool m_hasShowed = false;
    LayoutInfo m_layoutInfo;

    // --- screen sharing: the share events' receiver, the frame supply, the tab bar's choice -------
public:
    // The receiver of the share events, made at first use with the frame supply, and tied to the
    // share view and the tab bar's choice: the room registers it with the facade.
    std::shared_ptr<AsShareReceiver> asShareReceiver();
    AsFrameSupply *asFrameSupply() const { return m_asFrameSupply.get(); }
    // Hands the tab bar's share choice, with the collaborative-browser flag and the room window's
    // origin, to the frame supply.
    void updateAsShareChoice();
    // The share chooser the tab bar has made: it and its tool window get the room's answers.
    void hostStartSharingWindow(StartSharingWindow *chooser);
    // The application's floating chat window during a share, shown and taken back.
    void setAsChatWindowHandlers(std::function<void()> show, std::function<void()> hide)
    {
        m_showAsChatWindow = std::move(show);
        m_hidenAsChatWindow = std::move(hide);
    }
    void showAsChatWindow();
    void hidenAsChatWindow();

private:
    std::unique_ptr<StartSharingHost> m_startSharingHost;
    std::unique_ptr<DesktopAsHost> m_desktopAsHost;
    std::function<void()> m_showAsChatWindow;
    std::function<void()> m_hidenAsChatWindow;
    // The annotation window whose picture the frame supply draws.
    QPointer<AsAnnoWindow> m_asAnnoSource;
    std::shared_ptr<AsFrameSupply> m_asFrameSupply;
    std::shared_ptr<AsViewRoom> m_asViewRoom;
    std::shared_ptr<AsShareReceiver> m_asShareReceiver;

    // --- document area: the document view's questions to the room and its document list.
    void wireDocView();
    std::shared_ptr<DocViewRoom> m_docViewRoom;
    // The strip widget behind the document view's strip.
    std::shared_ptr<DocStrip> m_docStrip;

    // --- media-file panel: its questions to the room and the auxiliary camera's frames.
    void wireLodView();
    void connectLodAuxiliary();
    std::shared_ptr<LodViewRoom> m_lodViewRoom;

    // --- participant lists: the room's answers to the lists and their confirmation dialog
    // (RoomViewControllerParticipants.cpp), installed for them at the first participant's join.
public:
    UserListHost *participantsHost();

private:
    std::unique_ptr<UserListHost> m_participantsHost;
    // The vote store's host (RoomViewControllerVotes.cpp).
    std::shared_ptr<VoteDataManagerDelegate> m_voteHost;
};
