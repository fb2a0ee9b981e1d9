/*
 * Runs the device check window: it builds the controls in code, probes memory, CPU, system and
 * network, then tries the camera, microphone and speaker through the room manager. loadWindow
 * builds the widgets, windowDidLoad creates the relay and preview, and initData lists devices,
 * clamps stored choices and starts the tests. Preview frames and audio levels come back through
 * the relay's handlers and turn four status pictures from Loading into a result, which a 100 ms
 * timer polls to enable the Complete button. Choices go to both the user defaults and DeviceHost.
 * Complete, Skip and an accepted close all end in endCheck, which acts once.
 */
#include "DeviceDetection/DeviceTestWindowController.h"

#include "DeviceDetection/DeviceCheckRules.h"
#include "DeviceDetection/DeviceEventRelay.h"
#include "DeviceDetection/DeviceHost.h"
#include "DeviceDetection/LevelMeterView.h"
#include "DeviceDetection/PreviewCaptureResponder.h"
#include "DeviceDetection/StatusImageView.h"
#include "bridge/PermissionAlert.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "platform/AppVersion.h"
#include "platform/AudioDeviceMonitor.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/NetworkConnect.h"
#include "platform/NotificationCenter.h"
#include "platform/PrivacyAuthorizer.h"
#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"
#include "roomstate/RoomState.h"
#include "ui/DataConver.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"
#include "video/ShowVideoView.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These placeholders go in as the single row when no device of a kind is found, so a list built by
// the check has at least one entry and index 0 stays a valid choice.
const QString NoCamera = QStringLiteral("无摄像头设备");
const QString NoMicrophone = QStringLiteral("无麦克风设备");
const QString NoSpeaker = QStringLiteral("无扬声器设备");

QLabel *makeLabel(QWidget *parent, const QString &outlet, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(outlet);
    label->setStyleSheet("color: white");
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &outlet, const QString &text = {})
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(outlet);
    button->setFlat(true);
    button->setStyleSheet("color: white; text-align: left; padding: 0 8px");
    return button;
}

// The selector uses the object name, so the border lands on this widget and is not inherited by
// its children. The name must therefore be set before the call. setStyleSheet replaces the whole
// sheet, so any earlier style of the view is dropped.
void setBorder(QWidget *view, const QColor &colour)
{
    view->setStyleSheet(
        QStringLiteral("#%1 { border: 1px solid %2; }").arg(view->objectName(), colour.name()));
}

} // namespace

// Bundles the machine probes as callables, so the checks read the machine through m_environment
// and get a fresh value at each call. Memory, CPU and the release file can each be unknown, which
// is an empty optional and not a zero.
DeviceTestWindowController::Environment DeviceTestWindowController::machineEnvironment()
{
    Environment environment;
    environment.cameras = [] { return CameraCatalogue::cameras(); };
    environment.isConnectionAvailable = [] { return NetworkConnect::isConnectionAvailable(); };
    environment.memoryFigure = [] { return MemoryAndCPU().getRamMemory(); };
    environment.cpuFigure = [] { return MemoryAndCPU().systemCPU(); };
    environment.osRelease = []() -> std::optional<QByteArray> {
        QFile file(QStringLiteral("/etc/os-release"));
        // A file that cannot be opened gives no value, while an empty file gives an empty array.
        // systemCheck ends up showing the same "unknown" text for both when no name comes out.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    };
    environment.volume
        = [](int kind) { return AudioDeviceMonitor::shared().volumeForSettings(kind); };
    return environment;
}

DeviceTestWindowController::DeviceTestWindowController(const QString &windowNibName,
                                                       QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_environment(machineEnvironment())
    , m_responder(std::make_shared<PreviewCaptureResponder>())
{}

// The relay is shared with the room manager and its handlers capture this window, so it is
// detached before the members go. The observer's callback captures the window too. Both steps
// repeat what endCheck does, because the window can be destroyed without the check having ended.
DeviceTestWindowController::~DeviceTestWindowController()
{
    if (m_relay)
        m_relay->detach();
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Hands the two registrations to the caller, who owns them from then on; they are not part of
// m_registrations and endCheck does not drop them.
std::vector<ReceiverRegistration>
DeviceTestWindowController::registerReceivers(RoomManager *manager)
{
    std::vector<ReceiverRegistration> registrations;
    // The window must be loaded first, since m_relay is created in windowDidLoad and would still
    // be null in the next call.
    loadWindowIfNeeded();
    registrations.push_back(manager->setDeviceManage(m_relay));
    registrations.push_back(manager->setAudioEngineSink(this));
    return registrations;
}

RoomManager *DeviceTestWindowController::facade() const
{
    return &m_room.facade();
}

// Builds the widgets, sets their object names and wires the signals, but starts no test. Sizes and
// names set here are relied on later: the border styles select by object name, and the lists and
// preview are placed from the geometry of these views.
void DeviceTestWindowController::loadWindow()
{
    resize(640, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 44, 24, 20);
    layout->setSpacing(10);

    // System and network.
    auto *system = new QGridLayout;
    m_systemImageView = new StatusImageView(this);
    m_systemImageView->setObjectName("systemImageView");
    system->addWidget(makeLabel(this, "systemTitle", QStringLiteral("系统")), 0, 0);
    system->addWidget(m_systemImageView, 0, 1);
    m_memoryUsedLabel = makeLabel(this, "memoryUsedLabel");
    m_cpuUsedLabel = makeLabel(this, "cpuUsedLabel");
    m_osInfoLabel = makeLabel(this, "osInfoLabel");
    m_hardwareInfoLabel = makeLabel(this, "hardwareInfoLabel", QStringLiteral("当前硬件符合要求"));
    m_networkInfoLabel = makeLabel(this, "networkInfoLabel", QStringLiteral("网络检测中"));
    system->addWidget(m_memoryUsedLabel, 0, 2);
    system->addWidget(m_cpuUsedLabel, 0, 3);
    system->addWidget(m_osInfoLabel, 1, 2, 1, 2);
    system->addWidget(m_hardwareInfoLabel, 2, 2, 1, 2);
    system->addWidget(m_networkInfoLabel, 3, 2, 1, 2);
    layout->addLayout(system);

    // A device row: title, status picture, select button in its frame.
    const auto deviceRow = [this, layout](const QString &title,
                                          const QString &prefix,
                                          QPointer<StatusImageView> &status,
                                          QPointer<QPushButton> &button) {
        auto *row = new QHBoxLayout;
        row->addWidget(makeLabel(this, prefix + "Title", title));
        status = new StatusImageView(this);
        status->setObjectName(prefix + "ImageView");
        row->addWidget(status);
        auto *frame = new QWidget(this);
        frame->setObjectName(prefix + "SelectBgView");
        frame->setFixedSize(260, 30);
        setBorder(frame, DataConver::getColor("5B5C63"));
        // The button's parent has to be the frame: toggleList and updateButtonAndTableStatus reach
        // the frame through parentWidget() to place the list and colour the border.
        button = makeButton(frame, prefix + "SelectButton");
        // The frame is 260 by 30, so a button of 258 by 28 at (1, 1) leaves one pixel free on each
        // side for the frame's border.
        button->setGeometry(1, 1, 258, 28);
        row->addWidget(frame);
        row->addStretch();
        layout->addLayout(row);
    };

    QPointer<QPushButton> video;
    deviceRow(QStringLiteral("摄像头"), "video", m_videoImageView, m_videoSelectButton);
    auto *preview = new QHBoxLayout;
    m_videoPlayView = new QWidget(this);
    m_videoPlayView->setObjectName("videoPlayView");
    m_videoPlayView->setFixedSize(320, 180);
    // The background area and the frame view made in windowDidLoad share this parent, so geometry
    // can be copied from one to the other without mapping coordinates.
    m_colorView = new QWidget(m_videoPlayView);
    m_colorView->setObjectName("colorView");
    m_colorView->setGeometry(0, 0, 320, 180);
    // A plain QWidget does not paint its palette's window colour by itself; without this flag the
    // colour set below would not show.
    m_colorView->setAutoFillBackground(true);
    QPalette background = m_colorView->palette();
    background.setColor(QPalette::Window, QColor(56, 59, 66));
    m_colorView->setPalette(background);
    m_backImageView = new QLabel(m_videoPlayView);
    m_backImageView->setObjectName("backImageView");
    m_backImageView->setGeometry(m_colorView->geometry());
    m_backImageView->hide();
    preview->addWidget(m_videoPlayView);
    auto *boxes = new QVBoxLayout;
    m_videoMirrorButton = makeButton(this, "videoMirrorButton", QStringLiteral("镜像"));
    m_videoFlipButton = makeButton(this, "videoFlipButton", QStringLiteral("翻转"));
    boxes->addWidget(m_videoMirrorButton);
    boxes->addWidget(m_videoFlipButton);
    boxes->addStretch();
    preview->addLayout(boxes);
    preview->addStretch();
    layout->addLayout(preview);

    deviceRow(QStringLiteral("麦克风"), "micro", m_microImageView, m_microSelectButton);
    auto *micro = new QHBoxLayout;
    m_microVoiceSlider = new QSlider(Qt::Horizontal, this);
    m_microVoiceSlider->setObjectName("microVoiceSlider");
    // The range matches the percentages used for volumes, so slider values are passed to the room
    // manager without scaling.
    m_microVoiceSlider->setRange(0, 100);
    m_microVoiceLabel = makeLabel(this, "microVoiceLabel");
    m_levelMeter = new LevelMeterView(this);
    m_levelMeter->setObjectName("microSpeakerLevelView");
    m_levelMeter->setFixedSize(260, 12);
    m_microRmdLabel = makeLabel(this, "microRmdLabel", QStringLiteral("请对着麦克风说话"));
    micro->addWidget(m_microVoiceSlider);
    micro->addWidget(m_microVoiceLabel);
    micro->addWidget(m_levelMeter);
    micro->addWidget(m_microRmdLabel);
    layout->addLayout(micro);

    deviceRow(QStringLiteral("扬声器"), "speaker", m_speakerImageView, m_speakerSelectButton);
    auto *speaker = new QHBoxLayout;
    m_speakerVoiceSlider = new QSlider(Qt::Horizontal, this);
    m_speakerVoiceSlider->setObjectName("speakerVoiceSlider");
    m_speakerVoiceSlider->setRange(0, 100);
    m_speakerVoiceLabel = makeLabel(this, "speakerVoiceLabel");
    m_speakerTestButton = makeButton(this, "speakerTestButton", QStringLiteral("检测扬声器"));
    m_speakerResultView = new QWidget(this);
    m_speakerResultView->setObjectName("speakerResultView");
    auto *answers = new QHBoxLayout(m_speakerResultView);
    answers->setContentsMargins(4, 2, 4, 2);
    m_playBtn = makeLabel(m_speakerResultView, "playBtn");
    m_speakerHasButton
        = makeButton(m_speakerResultView, "speakerHasButton", QStringLiteral("能听到"));
    m_speakerNoButton
        = makeButton(m_speakerResultView, "speakerNoButton", QStringLiteral("听不到"));
    answers->addWidget(m_playBtn);
    answers->addWidget(m_speakerHasButton);
    answers->addWidget(m_speakerNoButton);
    m_speakerRemindLabel = makeLabel(this, "speakerRemindLabel");
    speaker->addWidget(m_speakerVoiceSlider);
    speaker->addWidget(m_speakerVoiceLabel);
    speaker->addWidget(m_speakerTestButton);
    speaker->addWidget(m_speakerResultView);
    speaker->addWidget(m_speakerRemindLabel);
    layout->addLayout(speaker);
    layout->addStretch(1);

    m_skipButton = new CustomButton(this);
    m_skipButton->setObjectName("skipButton");
    m_skipButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_skipButton->setTextString(QStringLiteral("跳过"));
    m_completeButton = new CustomButton(this);
    m_completeButton->setObjectName("completeButton");
    m_completeButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_completeButton->setTextString(QStringLiteral("完成"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_skipButton);
    buttons->addWidget(m_completeButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The drop-down lists hang over the window, below their buttons.
    const auto makeList = [this](const QString &outlet) {
        auto *list = new QListWidget(this);
        list->setObjectName(outlet);
        list->setStyleSheet("QListWidget { background: #2B2D33; color: white; }");
        list->hide();
        return list;
    };
    m_microTableView = makeList("microTableView");
    m_speakerTableView = makeList("speakerTableView");
    m_videoTableView = makeList("videoTableView");

    connect(m_skipButton, &QAbstractButton::clicked, this, [this] { skipButtonClick(); });
    connect(m_completeButton, &QAbstractButton::clicked, this, [this] { completeButtonClick(); });
    connect(m_microSelectButton, &QPushButton::clicked, this, [this] {
        toggleList(DeviceType::Microphone);
    });
    connect(m_speakerSelectButton, &QPushButton::clicked, this, [this] {
        toggleList(DeviceType::Speaker);
    });
    connect(m_videoSelectButton, &QPushButton::clicked, this, [this] {
        toggleList(DeviceType::Camera);
    });
    // The loop variable is captured by value, so each list's handler keeps its own device type.
    // The clicked item is turned into a row index, which is also the device index.
    for (uint8_t type : {DeviceType::Camera, DeviceType::Microphone, DeviceType::Speaker}) {
        connect(
            deviceList(type), &QListWidget::itemClicked, this, [this, type](QListWidgetItem *item) {
                didSelectRow(type, deviceList(type)->row(item));
            });
    }
    // sliderReleased fires when the user lets go, not on setValue. showVolume can therefore move
    // the sliders to the system's volume without that being sent back as a user's change.
    connect(m_microVoiceSlider, &QSlider::sliderReleased, this, [this] { microSliderMoved(); });
    connect(m_speakerVoiceSlider, &QSlider::sliderReleased, this, [this] { speakerSliderMoved(); });
    connect(m_speakerTestButton, &QPushButton::clicked, this, [this] { speakerTestButtonClick(); });
    connect(m_speakerHasButton, &QPushButton::clicked, this, [this] { speakerAnswer(true); });
    connect(m_speakerNoButton, &QPushButton::clicked, this, [this] { speakerAnswer(false); });
    connect(m_videoMirrorButton, &QPushButton::clicked, this, [this] { videoMirrorButtonClick(); });
    connect(m_videoFlipButton, &QPushButton::clicked, this, [this] { videoFlipButtonClick(); });
}

// Finishes what loadWindow built and starts the check. The order matters: the frame view comes
// first, then the relay that holds it, then initData, which uses both.
void DeviceTestWindowController::windowDidLoad()
{
    m_completeButton->setBorderWidth(0);
    m_completeButton->setTextAlignment(Qt::AlignCenter);
    m_completeButton->loadEnableTextColor(Qt::white, DataConver::getColor("787B80"));
    m_completeButton->loadEnableBgColor(DataConver::getColor("2F9AFF"),
                                        DataConver::getColor("474B59"));
    // Complete starts disabled; refrseshImageType enables it once none of the four status pictures
    // is Loading any more.
    m_completeButton->setTextEnable(false);
    m_skipButton->setBorderWidth(0);
    m_skipButton->setTextAlignment(Qt::AlignCenter);
    m_skipButton->setBackgroundColor(DataConver::getColor("4F5466"));
    m_skipButton->setTextString(m_skipButton->text());
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("课前检测"));
    m_speakerTestButton->setStyleSheet("color: #2F9AFF; border: 1px solid #2F9AFF");

    // The preview's frame view over the background area, the same frame.
    if (!m_openglView) {
        m_openglView = new ShowVideoView(m_videoPlayView);
        m_openglView->setObjectName("openglView");
        m_openglView->setBgView(m_colorView);
    }
    m_openglView->setGeometry(m_colorView->geometry());
    m_openglView->show();

    m_speakerTestButton->show();
    m_speakerResultView->hide();
    setBorder(m_speakerResultView, QColor(91, 92, 99));

    // Must exist before initData, because the camera test started there registers the relay as the
    // receiver of preview frames. The handlers capture this window, which is why endCheck and the
    // destructor detach the relay.
    m_relay = std::make_shared<DeviceEventRelay>(
        this,
        m_openglView,
        DeviceEventRelay::Handlers{
            [this](uint16_t level) { micLevel(level); },
            [this](uint16_t) { speakerLevelStep(); },
            [this] { cameraFrameShown(); },
            [this](int32_t width, int32_t height) { resetPreviewFrame(width, height); },
        });

    initData();

    m_openglView->setBgView(m_colorView);
    m_openglView->show();
    m_openglView->setVideoLeave(false);

    m_timer = new QTimer(this);
    // The status is polled ten times a second, so the places that change a status picture need not
    // update the Complete button themselves.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &DeviceTestWindowController::refrseshImageType);
    m_timer->start();

    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("AudioDeviceChange"), [this](const QVariantMap &userInfo) {
            AudioDeviceChange(userInfo);
        });

    // Subtracting the window's own centre turns the screen's centre into a top-left position. With
    // an available area of 1920 by 1080 at the origin and a window of 640 by 560, the centres are
    // (959, 539) and (319, 279), so the window moves to (640, 260).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Resets the manager, lists the devices, clamps the stored choices to those lists, and only then
// publishes choices and names. Clamping has to wait for the lists, as a stored index may point at
// a device that is no longer there.
void DeviceTestWindowController::initData()
{
    RoomManager *manager = facade();
    // cameraList only appends to m_videoArray, so clearing here is what keeps cameras from being
    // listed twice if the data is set up again.
    m_microArray.clear();
    m_speakerArray.clear();
    m_videoArray.clear();
    manager->InitMultimediaManagerSink(nullptr);
    manager->SetMode(1);
    manager->InitIAudioEngineSink(nullptr, 0);
    getMicDeviceNmuber();
    getSpeakerDeviceNumber();

    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    int64_t mic = defaults.integerForKey(ClassSettings::defaultsKey(DeviceChoice::SelectMic));
    int64_t speaker
        = defaults.integerForKey(ClassSettings::defaultsKey(DeviceChoice::SelectSpeaker));
    int64_t camera = defaults.integerForKey(ClassSettings::defaultsKey(DeviceChoice::SelectCamera));

    // The capture requests and the frames of the preview come to this window from here on.
    m_registrations.push_back(manager->setIVideoPreviewSinkDelegate(m_responder));
    cameraList();

    // Each list holds at least its placeholder by now, so its size is never zero. With no camera
    // the list has one entry, and the button shows that placeholder's text when the choice is 0.
    mic = DeviceCheckRules::validChoice(mic, m_microArray.size());
    speaker = DeviceCheckRules::validChoice(speaker, m_speakerArray.size());
    camera = DeviceCheckRules::validChoice(camera, m_videoArray.size());
    m_speakSelectIndex = speaker;
    m_cameraSelectIndex = camera;
    DeviceHost &choices = DeviceHost::current();
    choices.chooseDevice(DeviceType::Microphone, mic);
    choices.chooseDevice(DeviceType::Speaker, speaker);
    choices.chooseDevice(DeviceType::Camera, camera);
    // value() returns an empty string for an index outside the list, where operator[] would be out
    // of bounds.
    m_microSelectButton->setText(m_microArray.value(mic));
    m_speakerSelectButton->setText(m_speakerArray.value(speaker));
    m_videoSelectButton->setText(m_videoArray.value(camera));
    // The microphone list was first filled while its button had no text yet, so the chosen row
    // could not be matched. Filling it again now colours the row. The speaker and camera lists are
    // filled again whenever they are opened.
    reloadList(DeviceType::Microphone);

    systemCheck();

    // The audio names were already published as they were listed; the camera names reach
    // DeviceHost only here.
    DeviceHost &lists = DeviceHost::current();
    lists.setDeviceNames(DeviceType::Microphone, m_microArray);
    lists.setDeviceNames(DeviceType::Speaker, m_speakerArray);
    lists.setDeviceNames(DeviceType::Camera, m_videoArray);
    const RoomState *state = m_room.state();
    // Without a room state both options read as off, in the same way as in the two click handlers.
    const bool mirror = state && state->enableMirror();
    const bool flip = state && state->enableFlipp();
    m_videoMirrorButton->setIcon(ImageCatalogue::iconNamed(mirror ? "选框5" : "选框1"));
    m_videoFlipButton->setIcon(ImageCatalogue::iconNamed(flip ? "选框5" : "选框1"));
}

// Reads memory and CPU once, shows them at once and passes the same figures on to networkCheck, so
// the hardware warning and the final verdict rest on one sample.
void DeviceTestWindowController::systemCheck()
{
    // An unknown figure stays unknown through the conversion, so it is shown as unknown and not as
    // 0%.
    const auto whole = [](std::optional<double> figure) -> std::optional<int> {
        if (!figure)
            return std::nullopt;
        return MemoryAndCPU::percent(*figure);
    };
    const std::optional<int> memory = whole(m_environment.memoryFigure());
    const std::optional<int> cpu = whole(m_environment.cpuFigure());
    // The network has not been asked yet, so it is passed as good and only the hardware warning is
    // taken from this verdict. The overall result is left to networkCheck.
    if (DeviceCheckRules::systemVerdict(memory, cpu, true).hardwareWarning) {
        m_hardwareInfoLabel->setText(QStringLiteral("当前硬件不符合要求，建议更换设备后入课"));
        m_hardwareInfoLabel->setStyleSheet("color: #EA494B");
    }
    const auto figure = [](std::optional<int> value) {
        return value ? QString::number(*value) + "%" : QStringLiteral("未知");
    };
    m_memoryUsedLabel->setText(QStringLiteral("内存已用:") + figure(memory));
    m_cpuUsedLabel->setText(QStringLiteral("CPU已用:") + figure(cpu));
    transImageView(m_systemImageView);
    const std::optional<QByteArray> release = m_environment.osRelease();
    QString os = release ? DeviceCheckRules::osName(*release) : QString();
    if (os.isEmpty())
        os = QStringLiteral("未知");
    m_osInfoLabel->setText(QStringLiteral("操作系统：") + os);
    // The window is the timer's context object, so the delayed call is dropped if the window is
    // destroyed within the 100 ms.
    QTimer::singleShot(100, this, [this, memory, cpu] { networkCheck(memory, cpu); });
}

void DeviceTestWindowController::networkCheck(std::optional<int> memory, std::optional<int> cpu)
{
    const auto verdict
        = DeviceCheckRules::systemVerdict(memory, cpu, m_environment.isConnectionAvailable());
    if (verdict.networkGood) {
        m_networkInfoLabel->setText(QStringLiteral("当前网络条件良好，欢迎入课"));
        m_networkInfoLabel->setStyleSheet("color: white");
    } else {
        m_networkInfoLabel->setText(QStringLiteral("当前网络条件较差，建议更换网络后入课"));
        m_networkInfoLabel->setStyleSheet("color: #EA494B");
    }
    // The system picture covers hardware and network together and gets its result only here, so
    // Complete cannot become enabled before the network check has run.
    m_systemImageView->showResult(verdict.passed);
}

// Fills m_videoArray in the same order as m_cameras, so a row in the list is also an index into
// m_cameras. The responder must get the cameras and the chosen id before testCameraVideo starts
// the preview.
void DeviceTestWindowController::cameraList()
{
    m_cameras = m_environment.cameras();
    for (const auto &camera : m_cameras)
        m_videoArray.append(camera.name);
    m_responder->setCameras(m_cameras);

    // The answer to the permission request may come after the window is gone, so the callback
    // holds a guarded pointer. Listing does not wait for the answer; a refusal only brings up the
    // alert.
    QPointer<DeviceTestWindowController> self(this);
    PrivacyAuthorizer::authorCamera([self](bool granted) {
        if (self && !granted)
            PermissionAlert::present(PermissionDevice::Camera);
    });

    if (m_cameras.isEmpty()) {
        m_videoArray.append(NoCamera);
        m_videoImageView->showResult(false);
        return;
    }
    transImageView(m_videoImageView);
    const int64_t stored = UserDefaults::standardUserDefaults().integerForKey(
        ClassSettings::defaultsKey(DeviceChoice::SelectCamera));
    // A stored index outside the list falls back to the first camera: with two cameras, 1 stays 1,
    // while 2 or -1 becomes 0. The empty list has already returned above, so index 0 exists.
    const int64_t index = stored >= 0 && stored < m_cameras.size() ? stored : 0;
    m_responder->setStrUniqueName(m_cameras[index].id);
    DeviceHost::current().setCameraUniqueName(m_cameras[index].id);
    testCameraVideo(index);
}

void DeviceTestWindowController::testCameraVideo(int64_t index)
{
    RoomManager *manager = facade();
    m_openglView->setVideoLeave(false);
    manager->SetDeviceState(DeviceType::Camera, true);
    IDevice *device = manager->GetDevice(DeviceType::Camera, static_cast<int32_t>(index));
    // The registration is kept because the relay has to go on receiving frames after this method
    // returns. Each change of camera adds another one, and endCheck clears them together.
    m_registrations.push_back(manager->setIRendererEvent(m_relay, device, 0, 0, 0));
}

// Rebuilds the list so that row i stands for device i of the manager. A missing device still adds
// an empty name; skipping it would shift the later rows, and a click would then open the wrong
// device.
void DeviceTestWindowController::fillAudioList(uint8_t type, QStringList &list)
{
    RoomManager *manager = facade();
    const int32_t count = manager->DeviceCount(type);
    list.clear();
    for (int32_t i = 0; i < count; ++i) {
        IDevice *device = manager->GetDevice(type, i);
        // Names that are not UTF-8 show replacement marks.
        list.append(device ? QString::fromUtf8(device->GetName()) : QString());
    }
}

// Runs at the start and again when the audio devices change. If microphones exist, the system
// volume is shown and passed on and the test starts; the picture then waits for micLevel to report
// sound. Without one, the placeholder is listed and the picture fails at once.
void DeviceTestWindowController::getMicDeviceNmuber()
{
    fillAudioList(DeviceType::Microphone, m_microArray);
    if (!m_microArray.isEmpty()) {
        // An unknown volume leaves the library's own.
        if (const std::optional<int> percent = showVolume(true))
            facade()->SetMicVolume(static_cast<uint16_t>(*percent));
        testMicOrSpeak(DeviceType::Microphone, 0);
        transImageView(m_microImageView);
    } else {
        m_microArray.append(NoMicrophone);
        m_microImageView->showResult(false);
    }
    reloadList(DeviceType::Microphone);
    DeviceHost::current().setDeviceNames(DeviceType::Microphone, m_microArray);
}

// Lists the speakers without playing anything, since only the user can tell whether a sound is
// heard.
void DeviceTestWindowController::getSpeakerDeviceNumber()
{
    fillAudioList(DeviceType::Speaker, m_speakerArray);
    if (!m_speakerArray.isEmpty()) {
        // The picture stays hidden until speakerAnswer shows it. It still counts as Loading while
        // hidden, so Complete waits for the user's answer.
        m_speakerImageView->hide();
        if (const std::optional<int> percent = showVolume(false))
            facade()->SetSpeakerVolume(static_cast<uint16_t>(*percent));
        transImageView(m_speakerImageView);
    } else {
        m_speakerImageView->show();
        m_speakerArray.append(NoSpeaker);
        m_speakerImageView->showResult(false);
    }
    reloadList(DeviceType::Speaker);
    DeviceHost::current().setDeviceNames(DeviceType::Speaker, m_speakerArray);
}

// Starts the test of one device, and does nothing if the manager has no device at that index. Both
// branches prepare the device before enabling its type and starting its test; the speaker path
// also starts the speaker beforehand and plays a bundled sound file.
void DeviceTestWindowController::testMicOrSpeak(uint8_t type, int64_t index)
{
    RoomManager *manager = facade();
    IDevice *device = manager->GetDevice(type, static_cast<int32_t>(index));
    if (!device)
        return;
    // Automatic gain is switched off for the test and stays off until endCheck restores the stored
    // setting.
    manager->SetAgcFlag(false);
    if (type == DeviceType::Microphone) {
        device->Prepare();
        manager->SetDeviceState(DeviceType::Microphone, true);
        manager->TestMic(device);
        return;
    }
    manager->StartSpeaker();
    device->Prepare();
    manager->SetDeviceState(DeviceType::Speaker, true);
    manager->TestSpeaker(device,
                         (AppVersion::resourcesFolder() + "/sounds/testspeaker.pcm").toStdString());
}

QListWidget *DeviceTestWindowController::deviceList(uint8_t type) const
{
    switch (type) {
    case DeviceType::Camera:
        return m_videoTableView;
    case DeviceType::Microphone:
        return m_microTableView;
    case DeviceType::Speaker:
        return m_speakerTableView;
    }
    return nullptr;
}

QPushButton *DeviceTestWindowController::selectButton(uint8_t type) const
{
    switch (type) {
    case DeviceType::Camera:
        return m_videoSelectButton;
    case DeviceType::Microphone:
        return m_microSelectButton;
    case DeviceType::Speaker:
        return m_speakerSelectButton;
    }
    return nullptr;
}

void DeviceTestWindowController::reloadList(uint8_t type)
{
    QListWidget *list = deviceList(type);
    const QStringList &names = type == DeviceType::Camera       ? m_videoArray
                               : type == DeviceType::Microphone ? m_microArray
                                                                : m_speakerArray;
    // The chosen row is recognised by comparing its name with the button's text, so the button
    // must be updated before the list is filled. Devices that share the chosen name are all
    // coloured.
    const QString chosen = selectButton(type)->text();
    list->clear();
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, list);
        // A fixed row height lets toggleList work out the list's height from the number of rows
        // alone.
        item->setSizeHint(QSize(0, static_cast<int>(DeviceCheckRules::ListRowHeight)));
        item->setForeground(name == chosen ? DataConver::getColor("2F9AFF") : QColor(Qt::white));
    }
}

// Opens the list of this type and closes the others, or closes it if it was already open.
void DeviceTestWindowController::toggleList(uint8_t type)
{
    QListWidget *list = deviceList(type);
    // Has to be read before the loop hides the lists; afterwards each would count as hidden and a
    // second click would open the list again in place of closing it.
    const bool show = list->isHidden();
    for (uint8_t other : {DeviceType::Camera, DeviceType::Microphone, DeviceType::Speaker})
        deviceList(other)->hide();
    if (show) {
        reloadList(type);
        QWidget *frame = selectButton(type)->parentWidget();
        // The frame's bottom-left corner is mapped into window coordinates, because the list is a
        // child of the window. The list thus starts right below the frame and has its width.
        const QRect below(frame->mapTo(this, QPoint(0, frame->height())), frame->size());
        const int rows = static_cast<int>(list->count());
        list->setGeometry(
            below.x(),
            below.y(),
            below.width(),
            static_cast<int>(DeviceCheckRules::listHeight(rows, type == DeviceType::Speaker)));
        list->show();
        list->raise();
    }
    updateButtonAndTableStatus();
}

void DeviceTestWindowController::hideLists()
{
    for (uint8_t type : {DeviceType::Camera, DeviceType::Microphone, DeviceType::Speaker})
        deviceList(type)->hide();
    updateButtonAndTableStatus();
}

// Derives the borders from whether each list is hidden now, so it must run after lists are shown
// or hidden. The full list style is written again, as setStyleSheet would otherwise lose the
// background and text colours.
void DeviceTestWindowController::updateButtonAndTableStatus()
{
    for (uint8_t type : {DeviceType::Microphone, DeviceType::Speaker, DeviceType::Camera}) {
        QListWidget *list = deviceList(type);
        QWidget *frame = selectButton(type)->parentWidget();
        const bool shown = !list->isHidden();
        const QColor listColour = !shown                           ? QColor(91, 92, 99)
                                  : type == DeviceType::Microphone ? QColor(47, 154, 255)
                                                                   : QColor(47, 164, 255);
        list->setStyleSheet(QStringLiteral("QListWidget { background: #2B2D33; color: white; "
                                           "border: 1px solid %1; }")
                                .arg(listColour.name()));
        setBorder(frame, DataConver::getColor(shown ? "2F9AFF" : "5B5C63"));
    }
}

// Presses that no child widget takes arrive here, so a click on an empty part of the window closes
// an open list.
void DeviceTestWindowController::mousePressEvent(QMouseEvent *event)
{
    hideLists();
    WindowController::mousePressEvent(event);
}

// Applies a click in one of the lists: it updates the button, stores the row for the next check,
// tells DeviceHost and sets the status picture back to Loading. That disables Complete again until
// the new device has given its own result.
void DeviceTestWindowController::didSelectRow(uint8_t type, int row)
{
    QListWidget *list = deviceList(type);
    // Protects list->item(row), which returns null for a row outside the list.
    if (row < 0 || row >= list->count())
        return;
    const QString name = list->item(row)->text();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    DeviceHost &host = DeviceHost::current();
    if (type == DeviceType::Camera) {
        // The placeholder of no camera starts nothing.
        if (row >= m_cameras.size())
            return;
        m_videoSelectButton->setText(name);
        defaults.setObject(ClassSettings::defaultsKey(DeviceChoice::SelectCamera), row);
        m_videoTableView->hide();
        m_cameraSelectIndex = row;
        // The responder has to know the new camera's id before testCameraVideo asks for the
        // preview.
        m_responder->setStrUniqueName(m_cameras[row].id);
        host.chooseDevice(DeviceType::Camera, row);
        host.setCameraUniqueName(m_cameras[row].id);
        testCameraVideo(row);
        m_openglView->show();
        m_backImageView->hide();
        m_videoImageView->setImageName(StatusImageView::Loading);
        m_videoImageView->startTurning();
    } else if (type == DeviceType::Microphone) {
        m_microSelectButton->setText(name);
        defaults.setObject(ClassSettings::defaultsKey(DeviceChoice::SelectMic), row);
        testMicOrSpeak(DeviceType::Microphone, row);
        m_microTableView->hide();
        m_microRmdLabel->show();
        host.chooseDevice(DeviceType::Microphone, row);
        m_microImageView->setImageName(StatusImageView::Loading);
        m_microImageView->startTurning();
    } else {
        m_speakerSelectButton->setText(name);
        defaults.setObject(ClassSettings::defaultsKey(DeviceChoice::SelectSpeaker), row);
        m_speakerTableView->hide();
        // As at the start, the speaker picture is hidden until the user answers. The test button
        // comes back, the answer view goes and both answers are cleared, so an answer given for
        // the previous speaker does not count for this one.
        m_speakerImageView->hide();
        m_speakerTestButton->show();
        m_speakerResultView->hide();
        m_speakerHasButton->setIcon(ImageCatalogue::iconNamed("单选1"));
        m_speakerNoButton->setIcon(ImageCatalogue::iconNamed("单选1"));
        m_speakSelectIndex = row;
        m_playCount = 0;
        host.chooseDevice(DeviceType::Speaker, row);
        // A test sound may still be playing on the previous speaker. The new one stays silent
        // until the test button is pressed.
        facade()->StopTestSpeaker();
        m_speakerRemindLabel->setText(
            Localized::string(QStringLiteral("请点击按钮检测设备是否正常")));
        m_speakerImageView->setImageName(StatusImageView::Loading);
        m_speakerImageView->startTurning();
    }
    updateButtonAndTableStatus();
}

// Swaps the test button for the two answers and plays the sound on the chosen speaker. The
// slider's volume is set first, so the sound starts at the level shown.
void DeviceTestWindowController::speakerTestButtonClick()
{
    hideLists();
    m_speakerTestButton->hide();
    m_speakerResultView->show();
    facade()->SetSpeakerVolume(static_cast<uint16_t>(m_speakerVoiceSlider->value()));
    testMicOrSpeak(DeviceType::Speaker, m_speakSelectIndex);
    m_speakerRemindLabel->setText(
        Localized::string(QStringLiteral("程序将根据你的选项判断设备是否正常")));
}

// The user's answer is the result of the speaker test: it reveals the picture hidden so far, stops
// the sound and leaves the play icon on its last step. The answers stay open to change; the test
// button returns when a speaker is picked from the list.
void DeviceTestWindowController::speakerAnswer(bool heard)
{
    m_speakerHasButton->setIcon(ImageCatalogue::iconNamed(heard ? "单选5" : "单选1"));
    m_speakerNoButton->setIcon(ImageCatalogue::iconNamed(heard ? "单选1" : "单选5"));
    m_speakerImageView->show();
    m_speakerImageView->showResult(heard);
    facade()->StopTestSpeaker();
    m_playBtn->setPixmap(ImageCatalogue::imageNamed("播放3", QSize(20, 20)));
}

void DeviceTestWindowController::videoMirrorButtonClick()
{
    const RoomState *state = m_room.state();
    // The button keeps no state of its own: the new value is the opposite of what the room state
    // reports. With no room state the option counts as off, so a click switches it on.
    const bool on = !(state && state->enableMirror());
    DeviceHost::current().setClassSetting(ClassSetting::EnableMirror, on ? 1 : 0);
    m_videoMirrorButton->setIcon(ImageCatalogue::iconNamed(on ? "选框5" : "选框1"));
    // The value goes to DeviceHost for the present and to the user defaults, as "1" or "0", to be
    // kept.
    UserDefaults::standardUserDefaults().setObject(
        ClassSettings::row(ClassSetting::EnableMirror).defaultsKey, QString::number(on ? 1 : 0));
}

void DeviceTestWindowController::videoFlipButtonClick()
{
    const RoomState *state = m_room.state();
    const bool on = !(state && state->enableFlipp());
    DeviceHost::current().setClassSetting(ClassSetting::EnableFlipp, on ? 1 : 0);
    m_videoFlipButton->setIcon(ImageCatalogue::iconNamed(on ? "选框5" : "选框1"));
    UserDefaults::standardUserDefaults().setObject(
        ClassSettings::row(ClassSetting::EnableFlipp).defaultsKey, QString::number(on ? 1 : 0));
}

void DeviceTestWindowController::microSliderMoved()
{
    hideLists();
    m_microVoiceLabel->setText(QString::number(m_microVoiceSlider->value()));
    facade()->SetMicVolume(static_cast<uint16_t>(m_microVoiceSlider->value()));
}

void DeviceTestWindowController::speakerSliderMoved()
{
    hideLists();
    m_speakerVoiceLabel->setText(QString::number(m_speakerVoiceSlider->value()));
    facade()->SetSpeakerVolume(static_cast<uint16_t>(m_speakerVoiceSlider->value()));
}

// Handles both kinds of audio notice. "audio" equal to 0 means the microphone, and a missing entry
// also reads as 0. A notice of type "volume" only refreshes slider and label; other types list the
// devices of that side again.
void DeviceTestWindowController::AudioDeviceChange(const QVariantMap &userInfo)
{
    // Listing microphones starts a test, so a notice that still arrives after the end must not get
    // that far.
    if (m_ended)
        return;
    const bool microphone = userInfo.value("audio").toInt() == 0;
    if (userInfo.value("type").toString() == QLatin1String("volume")) {
        showVolume(microphone);
        return;
    }
    if (microphone)
        getMicDeviceNmuber();
    else
        getSpeakerDeviceNumber();
}

// Shows the system's volume and returns it, so the listing methods can pass it to the manager. If
// it is unknown, the slider keeps its position, the label still gets its text and the caller sets
// no volume.
std::optional<int> DeviceTestWindowController::showVolume(bool microphone)
{
    QSlider *slider = microphone ? m_microVoiceSlider : m_speakerVoiceSlider;
    QLabel *label = microphone ? m_microVoiceLabel : m_speakerVoiceLabel;
    const std::optional<int> percent = DeviceCheckRules::volumePercent(
        m_environment.volume(microphone ? AudioDeviceMonitor::Input : AudioDeviceMonitor::Output));
    if (percent)
        slider->setValue(*percent);
    label->setText(DeviceCheckRules::volumeText(percent));
    return percent;
}

// A level above zero is taken as proof that the microphone works, so the hint disappears and the
// picture passes. Silence is ignored and is not treated as a failure; the picture just keeps
// waiting.
void DeviceTestWindowController::micLevel(uint16_t level)
{
    if (level == 0 || m_ended)
        return;
    m_microRmdLabel->hide();
    m_microImageView->showResult(true);
    m_levelMeter->updateLevel(level);
}

void DeviceTestWindowController::speakerLevelStep()
{
    if (m_ended)
        return;
    m_playBtn->setPixmap(
        ImageCatalogue::imageNamed(QStringLiteral("播放%1").arg(m_playCount), QSize(20, 20)));
    // Steps through the four play pictures 0, 1, 2, 3 and back to 0, one for each level reported
    // while the sound plays.
    m_playCount = (m_playCount + 1) % 4;
}

// The first frame that arrives while the picture is Loading passes the camera; later frames change
// nothing. Picking another camera sets Loading again, so the next frame counts anew.
void DeviceTestWindowController::cameraFrameShown()
{
    if (m_videoImageView->imageName() == StatusImageView::Loading)
        m_videoImageView->showResult(true);
}

void DeviceTestWindowController::resetPreviewFrame(int32_t width, int32_t height)
{
    // Centred, so the frame reads the same from the top-left origin.
    const QRectF frame = DeviceCheckRules::fitPreview(width, height, m_colorView->size());
    // An empty result keeps the present geometry. The fitted frame is relative to the background
    // area, so that area's position is added to place it in the common parent.
    if (!frame.isEmpty())
        m_openglView->setGeometry(frame.toRect().translated(m_colorView->pos()));
}

// Starts the turning after 100 ms, and only if the picture is still Loading by then. A result that
// came sooner is therefore not covered by a turning picture. The guarded pointer handles a view
// deleted in the meantime.
void DeviceTestWindowController::transImageView(StatusImageView *view)
{
    QPointer<StatusImageView> guard(view);
    QTimer::singleShot(100, this, [this, guard] {
        // A check already handed over starts nothing.
        if (!m_ended && guard && guard->imageName() == StatusImageView::Loading)
            guard->startTurning();
    });
}

void DeviceTestWindowController::refrseshImageType()
{
    // One picture still Loading is enough to keep Complete disabled. Failed results do not block
    // it, so the check can be completed with a broken or missing device.
    bool loading = false;
    for (int row = 0; row < 4; ++row)
        loading = loading || statusImage(row)->imageName() == StatusImageView::Loading;
    m_completeButton->setTextEnable(!loading);
}

// Numbers the pictures 0 to 3 for the loops in refrseshImageType and endCheck; a value outside
// that range gives the speaker's picture.
StatusImageView *DeviceTestWindowController::statusImage(int row) const
{
    switch (row) {
    case 0:
        return m_systemImageView;
    case 1:
        return m_videoImageView;
    case 2:
        return m_microImageView;
    default:
        return m_speakerImageView;
    }
}

// Finds a label by the object name given in loadWindow, and returns null if there is none by that
// name.
QLabel *DeviceTestWindowController::label(const QString &outlet) const
{
    return findChild<QLabel *>(outlet);
}

bool DeviceTestWindowController::statusTimerRunning() const
{
    return m_timer && m_timer->isActive();
}

// Ends in the same way as Skip; checkEnded carries no result, so its receivers are not told which
// button was used.
void DeviceTestWindowController::completeButtonClick()
{
    endCheck();
}

void DeviceTestWindowController::skipButtonClick()
{
    endCheck();
}

void DeviceTestWindowController::closeEvent(QCloseEvent *event)
{
    // The base class decides first, since it may refuse the close; only an accepted one ends the
    // check. When endCheck itself calls close(), m_ended is already true and it is not entered
    // again.
    WindowController::closeEvent(event);
    // Any other close skips the check, so the room still joins.
    if (event->isAccepted() && !m_ended)
        endCheck();
}

// The one way out of the check, and it acts once. It closes the window, stops the preview and both
// audio tests, restores the gain setting, cuts the callbacks and drops the registrations.
void DeviceTestWindowController::endCheck()
{
    if (m_ended)
        return;
    // Set before close(), which runs closeEvent at once; otherwise that handler would call back
    // into this method. It also makes late level and device notices return early.
    m_ended = true;
    close();
    RoomManager *manager = facade();
    manager->TermVideoPreview();
    manager->StopTestMic();
    // The microphone test switched the automatic gain off: the stored setting holds again.
    manager->SetAgcFlag(RoomState::shareRoomState()
                        && RoomState::shareRoomState()->automaticGain());
    manager->StopTestSpeaker();
    m_responder->stopCapture();
    // Nothing of the check runs on: no status timer, no turning status pictures (the hidden
    // speaker row's included), no device observers, no frames or levels.
    if (m_timer)
        m_timer->stop();
    for (int row = 0; row < 4; ++row)
        if (StatusImageView *view = statusImage(row))
            view->stopTurning();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_relay)
        m_relay->detach();
    // Dropped after the tests are stopped and the relay is detached, so no receiver is given up
    // while its source is still running.
    m_registrations.clear();
    // Comes last, so that whoever reacts to the signal finds the devices released and the gain
    // setting restored.
    emit checkEnded();
}
