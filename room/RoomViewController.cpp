#include "room/RoomViewController.h"

#include "DeviceDetection/DeviceHost.h"
#include "DeviceDetection/DeviceTestWindowController.h"
#include "DeviceDetection/VideoPreviewWindow.h"
#include "bridge/ClassServiceProbe.h"
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "chat/ChatDataManager.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebWindow.h"
#include "collab/StuCollabrativeWebView.h"
#include "documents/DocView.h"
#include "documents/LodView.h"
#include "documents/NoteView.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/pensdk/PenDeviceManager.h"
#include "participants/AllSeatsRemindWindowController.h"
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "platform/Localized.h"
#include "platform/UserDefaults.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/JoinErrorTipsWindow.h"
#include "room/TabBarView.h"
#include "room/UpdaterHandOver.h"
#include "roomstate/RoomDataKeys.h"
#include "sharing/AsShareReceiver.h"
#include "sharing/AsView.h"
#include "sharing/StartSharingWindow.h"
#include "stage/ChangeAskerUserWindow.h"
#include "stage/StageController.h"
#include "stage/StageDevices.h"
#include "stage/StageHost.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"
#include "stage/VideoOperationView.h"
#include "tools/StudentClassReport.h"
#include "ui/DataConver.h"
#include "ui/GuideView.h"
#include "ui/LoopBeat.h"
#include "ui/LoopPasses.h"

#include <QAbstractButton>
#include <QDebug>
#include <QPalette>
#include <QTimer>

#include <utility>

namespace {

RoomViewController *g_sharedRoom = nullptr;

// The default address of the diagnostic trace upload, until the class names its own.
const QString DefaultTraceUploadUrl = QStringLiteral("https://trace.orvandale.example/traupload");
const QString ExpiredLinkText = QStringLiteral("课堂链接已失效，请重新登录");

void fillBackground(QWidget *view, const QColor &color)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

const QColor RoomDark = QColor(37, 42, 51);

} // namespace

RoomViewController *RoomViewController::shareRoomUI()
{
    return g_sharedRoom;
}

RoomViewController::RoomViewController(const QString &nibName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nibName);
    g_sharedRoom = this;
    resize(1227, 690);

    // The views of the room: the document area with its page strip, the share viewer over it,
    // the stage above them, and the video wall over everything when that layout is chosen.
    m_mainView = new QWidget(this);
    m_mainView->setObjectName("mainView");
    m_docView = new DocView(m_mainView);
    m_noteView = new NoteView(m_mainView);
    wireDocView();
    m_asView = new AsView(m_mainView);
    m_asView->hide();
    m_stuCollabrativeWebView = new StuCollabrativeWebView(m_mainView);
    m_stageView = new StageView(m_mainView);
    m_collaborativeTitleView = new CollaborativeTitleView(m_mainView);
    m_videoWallView = new QWidget(this);
    m_videoWallView->setObjectName("videoWallView");
    m_stageWallView = new StageWallView(m_videoWallView);
    m_videoWallView->hide();
    m_videoOperaView = new VideoOperationView(this);
    m_videoOperaView->setOperationHost(this);
    // The tile menu hides when the pointer leaves it.
    m_videoOperaView->installEventFilter(this);

    m_stageController = std::make_shared<StageController>(makeStageDevices());
    m_stageController->setUserStageDelegate(this);
    m_stageController->setRoleLookup(&RoomViewController::frameRole);
    // Frames go to the row stage's tiles until the room shows the wall.
    m_stageController->setShownLayout(m_stageView);
    m_stageHost = makeStageHost(this);
    StageHost::setCurrent(m_stageHost.get());
    m_deviceHost = makeDeviceHost(this);
    DeviceHost::setCurrent(m_deviceHost.get());

    // The state starts with resolution and class length index 1 and the first devices; the user
    // defaults then give the class and device settings.
    m_handupNum = 0;
    initUserSetting();

    m_postService = PostService::sharePostService();
    m_postService->setPostLogDelegate(this);
    m_postService->setUploadUrl(DefaultTraceUploadUrl);

    m_recordStatus = "OnRecord";

    fillBackground(m_videoOperaView, DataConver::getColor("515761"));
    fillBackground(m_noteView, DataConver::getColor("343942"));
    fillBackground(m_docView, RoomDark);
    fillBackground(m_stageView, RoomDark);
    m_stageView->setAttribute(Qt::WA_StyledBackground);
    m_stageView->setStyleSheet("#stageView { border: 2px solid #000000; background: #252A33; }");
    fillBackground(m_stageWallView, RoomDark);
    fillBackground(m_asView, RoomDark);

    if (ChildRoomViewController *child = childRoom())
        child->chatView()->hide();

    m_messageArray.clear();
    m_tipsArray.clear();
    m_recordRemindTime = 5;
    observeMedalsAndPraise();
    resetWindowView();
}

RoomViewController::~RoomViewController()
{
    if (m_nestedPump)
        LoopPasses::remove(&RoomViewController::loopPass, this);
    // The share view may outlive the room for a moment; it asks nothing of it any more.
    if (m_asView)
        m_asView->setRoom(nullptr);
    // The share chooser lives in the child view, which may outlive the room.
    if (m_startSharingHost) {
        ChildRoomViewController *child = childRoom();
        if (StartSharingWindow *chooser
            = child ? child->tabbarView()->startSharingWindow() : nullptr) {
            chooser->setStartSharingHost(nullptr);
            chooser->desktopAsWindow()->setDesktopAsHost(nullptr);
        }
    }
    m_stageController->setUserStageDelegate(nullptr);
    if (&StageHost::current() == m_stageHost.get())
        StageHost::setCurrent(nullptr);
    if (&DeviceHost::current() == m_deviceHost.get())
        DeviceHost::setCurrent(nullptr);
    if (g_sharedRoom == this)
        g_sharedRoom = nullptr;
    if (m_postService->postLogDelegate() == this)
        m_postService->setPostLogDelegate(nullptr);
}

void RoomViewController::writePlistFileInLibrary(const QString &downloadUrl,
                                                 const QString &launchCode,
                                                 const QString &productPath)
{
    UpdaterHandOver().writePlistFileInLibrary(downloadUrl, launchCode, productPath);
}

RoomManager *RoomViewController::manager() const
{
    return RoomManager::shareRoomManager();
}

ChildRoomViewController *RoomViewController::childRoom() const
{
    return ChildRoomViewController::shareRoomUI();
}

bool RoomViewController::iAmTeacherSide() const
{
    return m_myUser && UserInfoBits::isTeacherSide(*m_myUser);
}

// --- start-up and join ---------------------------------------------------------------------------

void RoomViewController::launcherWithParam(const QString &param)
{
    if (m_joinSucess)
        return;
    // One pump for the life of the process: a second launch keeps the one that runs. Its beats
    // come straight from the loop, without a timer event for the application's filters to see.
    if (!m_freshTimer) {
        m_freshTimer = new LoopBeat(
            std::chrono::milliseconds(10),
            [this] { refreshHeartBeat(m_freshTimer->beatTime()); },
            this);
        // Something down the line of an event may run an event loop of its own (a modal
        // dialog). Each pass of a loop looks (loopPass); a loop that waits inside a heart beat
        // gets a pump of its own, so that the library goes on there with its next event.
        m_nestedPump = new QTimer(this);
        m_nestedPump->setTimerType(Qt::PreciseTimer);
        m_nestedPump->setInterval(10);
        connect(m_nestedPump, &QTimer::timeout, this, [this] {
            refreshHeartBeat(HeartBeatWatch::Clock::now());
        });
        LoopPasses::add(&RoomViewController::loopPass, this);
    }
    m_param = param;
    // A new code starts its own attempts.
    m_initRetries = 0;
    m_serviceUnreachable = false;
    if (m_initRetryTimer)
        m_initRetryTimer->stop();
    if (!m_param.isEmpty()) {
        m_launchCode = param;
        m_roomRegistration = std::make_unique<ReceiverRegistration>(manager()->setRoomEvent(this));
        if (!m_joinSucess)
            askInit();
    }
    if (!m_deviceWc) {
        m_deviceWc = std::shared_ptr<DeviceTestWindowController>(
            new DeviceTestWindowController("DeviceTestWindowController"),
            [](DeviceTestWindowController *window) { window->deleteLater(); });
        // The end of the check lets the class be entered and the room window be closed again.
        connect(m_deviceWc.get(), &DeviceTestWindowController::checkEnded, this, [this] {
            initData();
            enableStandardButtons(true);
        });
    }
    m_deviceWc->showWindow();
    enableStandardButtons(false);
    // The check's levels come on a library thread: it registers the receiver that hears them.
    m_deviceCheckRegistrations = m_deviceWc->registerReceivers(manager());
}

[[gnu::hot]] void RoomViewController::loopPass(void *room)
{
    auto *self = static_cast<RoomViewController *>(room);
    if (self->m_heartBeatDepth > self->m_nestedPumpDepth) {
        self->m_nestedPumpDepth = self->m_heartBeatDepth;
        self->m_nestedPump->start();
        LoopPasses::waitAtMost(self->m_nestedPump->interval());
    }
}

[[gnu::hot]] void RoomViewController::refreshHeartBeat(HeartBeatWatch::Clock::time_point now)
{
    const std::optional<HeartBeatWatch::ThreadTimes> times
        = m_beatWatch.wantsTimes(now) ? m_beatClock.read() : std::nullopt;
    if (const auto held = m_beatWatch.beat(now, times)) [[unlikely]] {
        QString shares;
        if (held->running && held->waiting) {
            const auto asleep = held->length - *held->running - *held->waiting;
            shares = QStringLiteral(": %1 ms running, %2 ms waiting for a processor, %3 ms asleep")
                         .arg(held->running->count())
                         .arg(held->waiting->count())
                         .arg(std::max<qint64>(asleep.count(), 0));
        }
        qInfo().noquote() << QStringLiteral("[Room] the windows were held for %1 ms (longest so "
                                            "far %2 ms)%3")
                                 .arg(held->length.count())
                                 .arg(m_beatWatch.longest().count())
                                 .arg(shares);
    }
    ++m_heartBeatDepth;
    VxHeartBeat();
    --m_heartBeatDepth;
    // Out of the loop the nested pump served: it stops once no heart beat is left under it.
    if (m_heartBeatDepth < m_nestedPumpDepth) {
        m_nestedPumpDepth = m_heartBeatDepth;
        if (m_heartBeatDepth == 0)
            m_nestedPump->stop();
    }
}

void RoomViewController::OnInit(bool success)
{
    m_initSuccess = success;
    if (std::exchange(m_refusedUnanswered, false)) {
        // The wait ran out before this answer came (a machine that starved the window's thread
        // for seconds): the refusal shown was a guess, and the answer decides after all. The
        // window goes without closing, which would end the program.
        delete m_joinErrorWindow;
        m_waitingForInit = true;
    }
    // A refusal of a code whose class service did not listen is no verdict on the code: the
    // service may still be starting. It is asked again after a pause, a few times.
    if (success)
        m_serviceUnreachable = false;
    if (m_serviceUnreachable && m_initRetries < int(std::size(InitRetryDelaysMs))) {
        if (!m_initRetryTimer) {
            m_initRetryTimer = new QTimer(this);
            m_initRetryTimer->setSingleShot(true);
            connect(m_initRetryTimer, &QTimer::timeout, this, &RoomViewController::retryInit);
        }
        qInfo().noquote() << QStringLiteral("[Room] the class service cannot be reached; "
                                            "asking again in %1 ms")
                                 .arg(InitRetryDelaysMs[m_initRetries]);
        m_initRetryTimer->start(InitRetryDelaysMs[m_initRetries]);
        return;
    }
    m_initAnswered = true;
    if (m_waitingForInit)
        joinOrRefuse();
}

void RoomViewController::retryInit()
{
    if (m_initRetryTimer)
        m_initRetryTimer->stop();
    if (m_joinSucess || m_param.isEmpty())
        return;
    ++m_initRetries;
    askInit();
}

void RoomViewController::askInit()
{
    m_initAnswered = false;
    const std::string code = m_param.toStdString();
    // Whether the service could be reached is asked at once, when the library has just failed to
    // open its line: by the time its answer arrives the service may have come up.
    m_serviceUnreachable
        = !manager()->Init(code)
          && ClassServiceProbe::reach(code) == ClassServiceProbe::Reach::NotListening;
}

QString RoomViewController::initFailureText(bool serviceUnreachable)
{
    return serviceUnreachable ? Localized::string("s.join.err.unreachable") : ExpiredLinkText;
}

void RoomViewController::initData()
{
    manager()->SetMode(0);
    manager()->InitMultimediaManagerSink(nullptr);
    OnUIReady();
    // The library answers its initialisation inside a later heart beat; a check ended quickly
    // must not turn a class that is still being opened into an expired link.
    if (!m_initSuccess && !m_param.isEmpty() && !m_initAnswered) {
        m_waitingForInit = true;
        if (!m_initWaitTimer) {
            m_initWaitTimer = new QTimer(this);
            m_initWaitTimer->setSingleShot(true);
            connect(m_initWaitTimer, &QTimer::timeout, this, [this] { joinOrRefuse(); });
        }
        m_initWaitTimer->start(InitAnswerTimeoutMs);
        return;
    }
    joinOrRefuse();
}

void RoomViewController::joinOrRefuse()
{
    // While the library is asked again, its answer decides.
    const bool retrying = (m_initRetryTimer && m_initRetryTimer->isActive())
                          || (m_initRetries > 0 && !m_initAnswered);
    if (!m_initSuccess && retrying) {
        m_waitingForInit = true;
        if (m_initWaitTimer)
            m_initWaitTimer->stop();
        return;
    }
    m_waitingForInit = false;
    if (m_initWaitTimer)
        m_initWaitTimer->stop();
    if (m_initSuccess) {
        manager()->Join();
        return;
    }
    // Refused without the library's answer: the wait ran out first (a machine that starved the
    // window's thread for seconds). A good answer that still comes undoes the refusal.
    m_refusedUnanswered = !m_initAnswered;
    showJoinErrorWindow(initFailureText(m_serviceUnreachable));
}

void RoomViewController::OnUIReady()
{
    // The new registrations take the slots before the ones of an earlier call let go of theirs.
    RoomManager *facade = manager();
    std::vector<ReceiverRegistration> receivers;
    receivers.push_back(facade->setVideoEvent(m_stageController));
    receivers.push_back(facade->setAudioEvent(m_stageController));
    receivers.push_back(facade->setDocEvent(m_docView.data()));
    receivers.push_back(facade->setVoteEvent(this));
    receivers.push_back(facade->setAsEvent(asShareReceiver()));
    receivers.push_back(facade->setChatEvent(this));
    receivers.push_back(facade->setMedalPraiseEvent(m_videoOperaView.data()));
    if (ChildRoomViewController *child = childRoom())
        receivers.push_back(facade->setLodEvent(child->lodView()));
    wireLodView();
    receivers.push_back(facade->setIBhvRquestEvent(this));
    m_classRegistrations = std::move(receivers);
    // The smart pen writes on the shown page: a USB pad, the document view as its delegate, and
    // smoothed points with the raw ones alongside.
    PenDeviceManager *pen = PenDeviceManager::sharedManager();
    pen->setDeviceMode(PenDeviceMode::Usb);
    pen->setDelegate(m_docView);
    pen->setPointProcessing({.raw = false, .optimize = true, .transform = false});
    pen->setSendRawWithOptimized(true);
    m_asView->hide();
}

void RoomViewController::enableStandardButtons(bool enable)
{
    // The room window carries its own title strip; its buttons go by these names.
    for (const char *name :
         {"standardCloseButton", "standardZoomButton", "standardMiniaturizeButton"}) {
        if (auto *button = window()->findChild<QAbstractButton *>(QString::fromLatin1(name)))
            button->setEnabled(enable);
    }
}

QString RoomViewController::joinErrorText(int32_t result)
{
    switch (result) {
    case 2:
        return Localized::string("s.join.err.locked");
    case 3:
        return Localized::string("s.join.err.host");
    case 5:
        return Localized::string("s.join.err.codec");
    case 7:
        return Localized::string("s.join.err.ipdeny");
    case 8:
        return Localized::string("s.join.err.tooEarly");
    default:
        return ExpiredLinkText;
    }
}

void RoomViewController::showJoinErrorWindow(const QString &text)
{
    if (!m_joinErrorWindow)
        m_joinErrorWindow = new JoinErrorTipsWindow("JoinErrorTipsWindow", this);
    m_joinErrorWindow->showWindow();
    m_joinErrorWindow->tipsLabel()->setText(text);
}

void RoomViewController::OnRoomJoin(int32_t result, int64_t userid, bool svrFailover)
{
    if (result != 0) {
        // A join the line to the class service broke off is no verdict on the link either.
        const QString text = joinErrorText(result);
        const bool unreachable = text == ExpiredLinkText && !m_param.isEmpty()
                                 && ClassServiceProbe::reach(m_param.toStdString())
                                        == ClassServiceProbe::Reach::NotListening;
        // The connecting overlay of a join asked again goes: the message is the last word.
        if (ChildRoomViewController *child = childRoom(); child && child->offlineView())
            child->offlineView()->hideProgressHUD();
        showJoinErrorWindow(unreachable ? initFailureText(true) : text);
        return;
    }
    // A join asked again before the first one got in is no return to a class.
    const bool rejoined = m_joinSucess && m_isReconnect;
    m_joinSucess = true;
    m_failover = svrFailover;
    // In the class again: the tiles take frames again.
    m_stageController->onRoomRejoined();
    ChildRoomViewController *child = childRoom();
    if (m_isReconnect) {
        if (child && child->lodView())
            child->lodView()->networkReconnect();
        if (m_collaborativeMode == 2 && m_collaborativeTitleView) {
            m_collaborativeTitleView->switchModeBtn()->setText(QStringLiteral("切换到互动模式"));
            m_collaborativeTitleView->switchModeBtn()->setStyleSheet("color: white");
            m_collaborativeTitleView->setMode(1);
        }
    }
    // Back after a lost line to a service that no longer had the class (it was started again):
    // the library has unset what the old class showed, and the user hears why.
    if (rejoined && !svrFailover) {
        // No collaborative mode runs in a class started afresh, so no echo of one ends the
        // reconnection: it ends here, and leaving asks again whether to end the class.
        m_isReconnect = false;
        qInfo().noquote() << QStringLiteral("[Room] rejoined a class the service started afresh");
        showPromptWindowWithMsg(Localized::string(QStringLiteral("class.restarted.notice")));
    }
    // After a move to another server the class state is published again from this side, by the
    // record kept from the previous join.
    if (svrFailover && iAmTeacherSide())
        republishClassState();

    m_myUserId = userid;
    m_myUser = manager()->getMyUserInfo();
    giveMyUserToViews();
    manager()->GetPraiseInfo("favour", userid);
    manager()->GetPraiseInfo("medal", userid);
    if (m_myUser) {
        m_postService->setMyName(QString::fromStdString(m_myUser->m_name));
        m_postService->setMyRole(m_myUser->m_role);
    }
    if (child && child->tabbarView()) {
        TabBarView *bar = child->tabbarView();
        const int height = iAmTeacherSide() ? 240 : 120;
        // The bar keeps its bottom-left origin and its width.
        bar->setGeometry(bar->x(), bar->geometry().bottom() + 1 - height, bar->width(), height);
    }
    updateHandup();
    if (m_isAutoGoState)
        startStageTimer();
}

void RoomViewController::startStageTimer()
{
    if (m_stageTimer)
        return;
    m_stageTimer = new QTimer(this);
    m_stageTimer->setInterval(1000);
    connect(m_stageTimer, &QTimer::timeout, this, &RoomViewController::refreshStageData);
    m_stageTimer->start();
}

void RoomViewController::republishClassState()
{
    ChatDataManager::sharedInstanced()->setChatMode();
    manager()->RoomSetData(RoomDataKeys::PreviewDoc, previewDoc() ? 1 : 0);
    manager()->RoomSetData(RoomDataKeys::ClassStatus, m_isStart);
    if (m_isStart == 2) {
        const ClassSettingRow &minutes = ClassSettings::row(ClassSetting::EndClassTime);
        manager()->RoomSetData(RoomDataKeys::LiveLapseStop, autoEndClass() ? 1 : 0);
        manager()->RoomSetData(
            minutes.roomDataKey,
            UserDefaults::standardUserDefaults().integerForKey(minutes.defaultsKey));
    }
}

void RoomViewController::giveMyUserToViews()
{
    ChildRoomViewController *child = childRoom();
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    if (bar) {
        bar->setMyUser(m_myUser);
        // The document management window lists the document area's entries.
        bar->setDocManageHost(m_docView);
    }
    m_stageController->setMyUserId(m_myUserId);
    // My own frames also go to an open settings window's camera preview.
    m_stageController->setFrameObserver(
        this, m_myUserId, [this](const StageFrame &frame) { showMyFrameInSettings(frame); });
    m_stageController->setCameraIndex(cameraIndex());
    if (m_titleView)
        m_titleView->setMyUserInfo(m_myUserId);
    m_asView->setMyUserId(m_myUserId);
    m_asView->setMyUser(m_myUser);
    m_docView->setMyUser(m_myUser);
    m_docView->setMyUserInfo(m_myUserId);
    m_stageView->setMyUserInfo(m_myUser);
    m_stageWallView->setMyUser(m_myUser);
    m_stageWallView->setMyUserInfo(m_myUser);
    if (bar)
        bar->updateMyUser(m_myUser);
    if (m_videoOperaView)
        m_videoOperaView->setMyUser(m_myUser);
}

void RoomViewController::joinRoomError()
{
    if (m_closeWindowTerminateCallBack)
        m_closeWindowTerminateCallBack();
}

// --- views and windows ---------------------------------------------------------------------------

CustomTitleView *RoomViewController::titleView() const
{
    return m_titleView;
}

void RoomViewController::setTitleView(CustomTitleView *view)
{
    m_titleView = view;
}

CollaborativeWebWindow *RoomViewController::collaborativeWebWindow() const
{
    return m_collaborativeWebWindow;
}

void RoomViewController::setCollaborativeWebWindow(CollaborativeWebWindow *window)
{
    m_collaborativeWebWindow = window;
}

JoinErrorTipsWindow *RoomViewController::joinErrorWindow() const
{
    return m_joinErrorWindow;
}

ChangeAskerUserWindow *RoomViewController::changeUserWindow() const
{
    return m_changeUserWindow;
}

AllSeatsRemindWindowController *RoomViewController::allSeatsWindow() const
{
    return m_allSeatsWindow;
}

GuideView *RoomViewController::guideView() const
{
    return m_guideView;
}

HandRaiseViewController *RoomViewController::handupViewCol() const
{
    return m_handupViewCol;
}

HandRaiseStuViewController *RoomViewController::handupStuViewCol() const
{
    return m_handupStuViewCol;
}

StageView *RoomViewController::stageView() const
{
    return m_stageView;
}

StageWallView *RoomViewController::stageWallView() const
{
    return m_stageWallView;
}

NoteView *RoomViewController::noteView() const
{
    return m_noteView;
}

DocView *RoomViewController::docView() const
{
    return m_docView;
}

AsView *RoomViewController::asView() const
{
    return m_asView;
}

VideoOperationView *RoomViewController::videoOperaView() const
{
    return m_videoOperaView;
}

void RoomViewController::setVideoOperaView(VideoOperationView *view)
{
    m_videoOperaView = view;
    if (view) {
        view->installEventFilter(this);
        view->setOperationHost(this);
    }
}

CollaborativeTitleView *RoomViewController::collaborativeTitleView() const
{
    return m_collaborativeTitleView;
}

StuCollabrativeWebView *RoomViewController::stuCollabrativeWebView() const
{
    return m_stuCollabrativeWebView;
}

VideoPreviewWindow *RoomViewController::videoPrewviewWindow() const
{
    return m_videoPrewviewWindow;
}

void RoomViewController::setVideoPrewviewWindow(VideoPreviewWindow *window)
{
    m_videoPrewviewWindow = window;
}

StudentClassReport *RoomViewController::studentReport() const
{
    return m_studentReport;
}
