/*
 * Builds the window's controls in code and turns clicks, library levels and device changes into
 * calls on the facade, DeviceHost and the stored defaults. A test starts at its button, runs
 * beside a timer, and ends through that timer, the choice of another device or a closing window.
 * The index, name and switch members are the window's working copy: setMicAndSpeakValue draws from
 * them, so they are filled before it is called. Subclasses supply the preview and the order of
 * library calls through virtual methods, and the constructor calls none of these.
 */
#include "DeviceDetection/DeviceSettingsWindow.h"

#include "DeviceDetection/DeviceCheckRules.h"
#include "DeviceDetection/DeviceEventRelay.h"
#include "DeviceDetection/DeviceHost.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "platform/AppVersion.h"
#include "platform/AudioDeviceMonitor.h"
#include "platform/ImageCatalogue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"
#include "roomstate/RoomState.h"
#include "ui/TitleBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString Ready = QStringLiteral("检测按钮2");
const QString Testing = QStringLiteral("检测按钮1");

} // namespace

DeviceSettingsWindow::DeviceSettingsWindow(const QString &nibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_volume([](int kind) { return AudioDeviceMonitor::shared().volumeForSettings(kind); })
{
    // nibName serves as the object name and as the "#" selector in the style sheet below, so it
    // has to be a name a style sheet accepts as an id.
    setObjectName(nibName);
    // Leaves this window out of Qt's count for quitting on the last close: closing it does not end
    // the application, and leaving it open does not keep the application running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet("DeviceSettingsWindow, QWidget#" + nibName
                  + " { background: #383B42; } QLabel, QPushButton { color: white; }"
                    " QPushButton { background: #2B2D33; border: 1px solid #4A4D55;"
                    " padding: 3px 8px; }");
    // Installed on the window before any row is made: the row builders add to it, and addCheckBox
    // reaches it through layout(), which would be null without it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);

    // A device row: its button opens the list below it.
    const auto deviceRow = [this, layout](const QString &title,
                                          const QString &button,
                                          const QString &table,
                                          QPointer<QPushButton> &buttonField,
                                          QPointer<QListWidget> &tableField) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(title, this));
        // The fields come in by reference, so one builder fills the members of each device kind.
        // The window owns the widgets as their parent; the QPointers only watch them.
        buttonField = new QPushButton(this);
        buttonField->setObjectName(button);
        buttonField->setFixedWidth(260);
        buttonField->setStyleSheet("border: 1px solid #303238; text-align: left; padding: 4px");
        row->addWidget(buttonField);
        row->addStretch();
        layout->addLayout(row);
        tableField = new QListWidget(this);
        tableField->setObjectName(table);
        tableField->setStyleSheet("border: 1px solid #2F9AFF; background: #2B2D33; color: white");
        // Starts closed; toggleList reads this hidden state to decide whether a click opens or
        // closes the list.
        tableField->hide();
        layout->addWidget(tableField);
    };
    deviceRow(QStringLiteral("麦克风"), "micBtn", "micTableView", m_micBtn, m_micTableView);
    deviceRow(QStringLiteral("扬声器"),
              "speakerBtn",
              "speakerTableView",
              m_speakerBtn,
              m_speakerTableView);
    deviceRow(
        QStringLiteral("摄像头"), "cameraBtn", "cameraTableView", m_cameraBtn, m_cameraTableView);

    const auto volumeRow = [this, layout](const QString &slider,
                                          const QString &value,
                                          const QString &test,
                                          const QString &testName,
                                          const QString &meter,
                                          QPointer<QSlider> &sliderField,
                                          QPointer<QLabel> &valueField,
                                          QPointer<QPushButton> &testField,
                                          QPointer<LevelMeterView> &meterField) {
        auto *row = new QHBoxLayout;
        sliderField = new QSlider(Qt::Horizontal, this);
        sliderField->setObjectName(slider);
        // Whole percent: showVolume sets the slider in this unit, and the release handlers pass
        // the same number to the library.
        sliderField->setRange(0, 100);
        valueField = new QLabel(this);
        valueField->setObjectName(value);
        testField = new QPushButton(QStringLiteral("检测"), this);
        testField->setObjectName(test);
        // Both test buttons read 检测: a screen reader says which device each one tests.
        testField->setAccessibleName(testName);
        meterField = new LevelMeterView(this);
        meterField->setObjectName(meter);
        meterField->setFixedSize(220, 10);
        row->addWidget(sliderField);
        row->addWidget(valueField);
        row->addWidget(testField);
        row->addWidget(meterField);
        layout->addLayout(row);
    };
    volumeRow("micSliderBtn",
              "micValueTF",
              "auditionBtn",
              QStringLiteral("检测麦克风"),
              "microSpeakerLevelView",
              m_micSliderBtn,
              m_micValueTF,
              m_auditionBtn,
              m_micMeter);
    volumeRow("speakSliderBtn",
              "speakValueTF",
              "tryListenBtn",
              QStringLiteral("检测扬声器"),
              "speakerLevelView",
              m_speakSliderBtn,
              m_speakValueTF,
              m_tryListenBtn,
              m_speakerMeter);

    m_videoPlayView = new QWidget(this);
    m_videoPlayView->setObjectName("videoPlayView");
    m_videoPlayView->setFixedSize(320, 180);
    // Made before the video view and so stacked beneath it, as later siblings lie on top. Its size
    // is also the area resetPreviewFrame fits the picture into.
    m_colorView = new QWidget(m_videoPlayView);
    m_colorView->setObjectName("colorView");
    m_colorView->setGeometry(0, 0, 320, 180);
    m_colorView->setStyleSheet("background: #383B42");
    m_openglView = new ShowVideoView(m_videoPlayView);
    m_openglView->setObjectName("openglView");
    m_openglView->setBgView(m_colorView);
    m_openglView->setGeometry(m_colorView->geometry());
    layout->addWidget(m_videoPlayView);

    m_gainBox = addCheckBox("automaticGainBox", QStringLiteral("自动调节麦克风音量"));
    m_flipBox = addCheckBox("enableFlippBox", QStringLiteral("画面翻转"));
    m_mirrorBox = addCheckBox("enableMirrorBox", QStringLiteral("画面镜像"));

    // Created after m_openglView, which it is given. The handlers go by position: microphone
    // level, speaker level, one left empty, then the picture size. They capture this window, so
    // the destructor has to detach the relay.
    m_relay = std::make_shared<DeviceEventRelay>(
        this,
        m_openglView,
        DeviceEventRelay::Handlers{
            [this](uint16_t level) { micLevel(level); },
            [this](uint16_t level) { speakerLevel(level); },
            {},
            [this](int32_t width, int32_t height) { resetPreviewFrame(width, height); },
        });

    connect(m_micBtn, &QPushButton::clicked, this, [this] { toggleList(DeviceType::Microphone); });
    connect(m_speakerBtn, &QPushButton::clicked, this, [this] { toggleList(DeviceType::Speaker); });
    connect(m_cameraBtn, &QPushButton::clicked, this, [this] { toggleList(DeviceType::Camera); });
    // The row is looked up before selectMic runs, because selectMic reloads the list, and clearing
    // the list deletes this item. The speaker and camera lists follow the same pattern.
    connect(m_micTableView, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        selectMic(m_micTableView->row(item));
    });
    connect(m_speakerTableView, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        selectSpeaker(m_speakerTableView->row(item));
    });
    connect(m_cameraTableView, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        selectCamera(m_cameraTableView->row(item));
    });
    // Connected to the release, not to valueChanged: a drag sends one volume at its end, and
    // showVolume can move the slider without sending the value back to the library.
    connect(m_micSliderBtn, &QSlider::sliderReleased, this, [this] { setmicValum(); });
    connect(m_speakSliderBtn, &QSlider::sliderReleased, this, [this] { setSpeakValume(); });
    connect(m_auditionBtn, &QPushButton::clicked, this, [this] { playTestMicAudio(); });
    connect(m_tryListenBtn, &QPushButton::clicked, this, [this] { playTestApeakerAudio(); });
    connect(m_gainBox, &QAbstractButton::clicked, this, [this] { automaticGainClick(); });
    connect(m_mirrorBox, &QAbstractButton::clicked, this, [this] { enableVideoMirroring(); });
    connect(m_flipBox, &QAbstractButton::clicked, this, [this] { enableVideoFlipping(); });

    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("AudioDeviceChange"), [this](const QVariantMap &userInfo) {
            AudioDeviceChange(userInfo);
        });
    // Any window of the application closing stops the library's tests.
    qApp->installEventFilter(this);
}

DeviceSettingsWindow::~DeviceSettingsWindow()
{
    // The relay is shared and may outlive the window, so it is cut off before the members its
    // handlers use are destroyed. The observer below captures this window too and has to go for
    // the same reason.
    m_relay->detach();
    NotificationCenter::defaultCenter().removeObserver(this);
}

RoomManager *DeviceSettingsWindow::facade() const
{
    return &m_room.facade();
}

bool DeviceSettingsWindow::seated() const
{
    // Without a reader the user counts as not seated, so the window runs its own preview and ends
    // it when hidden.
    if (m_seated)
        return m_seated();
    return false;
}

QAbstractButton *DeviceSettingsWindow::addCheckBox(const QString &objectName, const QString &title)
{
    // A plain button that is not checkable: its on state lives in the imageName property. It shows
    // off until setMicAndSpeakValue draws the actual setting.
    auto *box = new QPushButton(title, this);
    box->setObjectName(objectName);
    box->setFlat(true);
    box->setStyleSheet("QPushButton { border: none; text-align: left; }");
    showCheck(box, false);
    layout()->addWidget(box);
    return box;
}

void DeviceSettingsWindow::showCheck(QAbstractButton *box, bool on)
{
    const QString name = on ? QStringLiteral("选框5") : QStringLiteral("选框1");
    // The picture's name is kept beside the icon because the icon alone does not tell which
    // catalogue picture it shows; checkShown and imageName read the property back.
    box->setProperty("imageName", name);
    box->setIcon(ImageCatalogue::iconNamed(name));
}

bool DeviceSettingsWindow::checkShown(const QAbstractButton *box)
{
    // A button that was never given a picture yields an empty string here and counts as off.
    const QString shown = box->property("imageName").toString();
    return shown == QStringLiteral("选框5") || shown == QStringLiteral("单选5");
}

QString DeviceSettingsWindow::imageName(const QAbstractButton *button)
{
    return button->property("imageName").toString();
}

void DeviceSettingsWindow::setTestButton(QPushButton *button, bool ready)
{
    // A disabled button emits no clicked signal, so a running test cannot be started a second time
    // from it.
    button->setEnabled(ready);
    button->setProperty("imageName", ready ? Ready : Testing);
    button->setIcon(ImageCatalogue::iconNamed(ready ? Ready : Testing));
}

void DeviceSettingsWindow::showTitleStrip()
{
    adjustSize();
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("直播设置"));
}

void DeviceSettingsWindow::setAudioAndVideoDelegate()
{
    RoomManager *manager = facade();
    // Earlier registrations are dropped first, so repeated calls do not pile up entries. The
    // device manager gets the relay, while the audio engine gets the window itself, whose frames
    // arrive in OnVideoData4RenderUserId.
    m_registrations.clear();
    m_registrations.push_back(manager->setDeviceManage(m_relay));
    m_registrations.push_back(manager->setAudioEngineSink(this));
}

void DeviceSettingsWindow::setMicAndSpeakValue()
{
    setTestButton(m_auditionBtn, true);
    setTestButton(m_tryListenBtn, true);
    // A choice outside its list shows nothing.
    m_micBtn->setText(DeviceCheckRules::entryAt(m_micArray, m_micIndex).value_or(QString()));
    m_speakerBtn->setText(
        DeviceCheckRules::entryAt(m_speakerArray, m_speakerIndex).value_or(QString()));
    m_cameraBtn->setText(
        DeviceCheckRules::entryAt(m_cameraArray, m_cameraIndex).value_or(QString()));
    // These numbers are the slider positions, not a fresh reading of the devices; showVolume is
    // what reads a device and moves its slider.
    m_micValueTF->setText(QString::number(m_micSliderBtn->value()));
    m_speakValueTF->setText(QString::number(m_speakSliderBtn->value()));
    const RoomState *state = m_room.state();
    // Where a room state exists, its mirror and flip values win over the members, which serve only
    // without one. The automatic gain is drawn from the member in both cases.
    showCheck(m_mirrorBox, state ? state->enableMirror() : m_enableMirror);
    showCheck(m_flipBox, state ? state->enableFlipp() : m_enableFlipp);
    showCheck(m_gainBox, m_automaticGain);
    // This runs after each choice, of a microphone or speaker too, so testCameraVideo has to cope
    // with repeated calls for the same camera. While seated it is skipped, as the class video
    // takes the preview's place.
    if (!seated())
        testCameraVideo(static_cast<uint32_t>(m_cameraIndex));
}

QPushButton *DeviceSettingsWindow::deviceButton(uint8_t type) const
{
    // Any type other than microphone or speaker falls through to the camera; deviceList and
    // reloadList choose the same way, so the three stay in step.
    return type == DeviceType::Microphone ? m_micBtn
           : type == DeviceType::Speaker  ? m_speakerBtn
                                          : m_cameraBtn;
}

QListWidget *DeviceSettingsWindow::deviceList(uint8_t type) const
{
    return type == DeviceType::Microphone ? m_micTableView
           : type == DeviceType::Speaker  ? m_speakerTableView
                                          : m_cameraTableView;
}

void DeviceSettingsWindow::reloadList(uint8_t type)
{
    const QStringList &names = type == DeviceType::Microphone ? m_micArray
                               : type == DeviceType::Speaker  ? m_speakerArray
                                                              : m_cameraArray;
    const int64_t chosen = type == DeviceType::Microphone ? m_micIndex
                           : type == DeviceType::Speaker  ? m_speakerIndex
                                                          : m_cameraIndex;
    QListWidget *list = deviceList(type);
    // Deletes the old items. Each new item below is given the list as its parent, which both
    // appends it and hands over its ownership, so no addItem call follows.
    list->clear();
    for (int row = 0; row < names.size(); ++row) {
        auto *item = new QListWidgetItem(names[row], list);
        // The chosen row is blue and the others white. An index outside the names, such as 3 in a
        // list of two, leaves every row white.
        item->setForeground(row == chosen ? QColor(0x2F, 0x9A, 0xFF) : QColor(Qt::white));
    }
    list->setFixedHeight(static_cast<int>(DeviceCheckRules::listHeight(int(names.size()), false)));
}

void DeviceSettingsWindow::toggleList(uint8_t type)
{
    QListWidget *list = deviceList(type);
    QPushButton *button = deviceButton(type);
    // isHidden reports only the list's own hide and show calls. isVisible would also be false
    // while the window itself is not shown, and a second click would then fail to close the list.
    if (list->isHidden()) {
        // Filled at each opening, since AudioDeviceChange can replace the names while the list is
        // closed without redrawing it.
        reloadList(type);
        list->show();
        button->setStyleSheet("border: 1px solid #2F9AFF; text-align: left; padding: 4px");
    } else {
        list->hide();
        button->setStyleSheet("border: 1px solid #303238; text-align: left; padding: 4px");
    }
}

void DeviceSettingsWindow::selectMic(int row)
{
    // Rows outside the names are dropped before the room, the defaults or a test is touched. That
    // includes -1, which QListWidget::row gives for an item it does not hold.
    if (row < 0 || row >= m_micArray.size())
        return;
    DeviceHost::current().chooseDevice(DeviceType::Microphone, row);
    // Compared before m_micIndex is overwritten below: only a real change of microphone stops the
    // test, and choosing the same row again leaves the library's test running.
    if (row != m_micIndex) {
        m_auditionBtn->setEnabled(true);
        stopMicTest();
        stopMicTimer();
    }
    m_micIndex = row;
    if (storesChoices())
        UserDefaults::standardUserDefaults().setObject(
            ClassSettings::defaultsKey(DeviceChoice::SelectMic), row);
    reloadList(DeviceType::Microphone);
    m_micTableView->hide();
    setMicAndSpeakValue();
}

void DeviceSettingsWindow::selectSpeaker(int row)
{
    if (row < 0 || row >= m_speakerArray.size())
        return;
    DeviceHost::current().chooseDevice(DeviceType::Speaker, row);
    // Outside the student order the slider is set again here, after the room has been told of the
    // new speaker, so it shows the volume read after that choice.
    if (!studentOrder())
        showVolume(true);
    if (row != m_speakerIndex) {
        m_tryListenBtn->setEnabled(true);
        facade()->StopTestSpeaker();
        stopSpeakerTimer();
    }
    m_speakerTableView->hide();
    m_speakerIndex = row;
    if (storesChoices())
        UserDefaults::standardUserDefaults().setObject(
            ClassSettings::defaultsKey(DeviceChoice::SelectSpeaker), row);
    reloadList(DeviceType::Speaker);
    setMicAndSpeakValue();
}

void DeviceSettingsWindow::selectCamera(int row)
{
    if (row < 0 || row >= m_cameraArray.size())
        return;
    DeviceHost::current().chooseDevice(DeviceType::Camera, row);
    m_cameraIndex = row;
    if (storesChoices())
        UserDefaults::standardUserDefaults().setObject(
            ClassSettings::defaultsKey(DeviceChoice::SelectCamera), row);
    // Called directly because setMicAndSpeakValue below skips the preview while seated. Off seat
    // the same camera is therefore requested a second time there.
    testCameraVideo(static_cast<uint32_t>(row));
    // Emitted once m_cameraIndex holds the new row, so a slot that reads cameraIndex() gets the
    // camera just chosen.
    emit cameraChosen(row);
    reloadList(DeviceType::Camera);
    m_cameraTableView->hide();
    setMicAndSpeakValue();
}

void DeviceSettingsWindow::setmicValum()
{
    m_micValueTF->setText(QString::number(m_micSliderBtn->value()));
    facade()->SetMicVolume(static_cast<uint16_t>(m_micSliderBtn->value()));
}

void DeviceSettingsWindow::setSpeakValume()
{
    m_speakValueTF->setText(QString::number(m_speakSliderBtn->value()));
    facade()->SetSpeakerVolume(static_cast<uint16_t>(m_speakSliderBtn->value()));
}

void DeviceSettingsWindow::testMicOrSpeak(uint8_t type, int64_t index)
{
    RoomManager *manager = facade();
    // With no device at that index no test begins, though the caller starts its timer regardless;
    // for the speaker, the last tick then makes the button ready again.
    IDevice *device = manager->GetDevice(type, static_cast<int32_t>(index));
    if (!device)
        return;
    if (type == DeviceType::Microphone) {
        // Automatic gain is off for the length of the test. stopMicTest is the counterpart: ending
        // with StopTestMic alone would leave the gain off.
        manager->SetAgcFlag(false);
        manager->SetDeviceState(DeviceType::Microphone, true);
        if (!studentOrder())
            device->Prepare();
        manager->TestMic(device);
        return;
    }
    // The two windows need opposite orders: the student's prepares the speaker before switching it
    // on, the other switches it on first. For the microphone above, the student's window skips
    // Prepare altogether.
    if (studentOrder()) {
        device->Prepare();
        manager->SetDeviceState(DeviceType::Speaker, true);
    } else {
        manager->SetDeviceState(DeviceType::Speaker, true);
        device->Prepare();
    }
    manager->TestSpeaker(device,
                         (AppVersion::resourcesFolder() + "/sounds/testspeaker.pcm").toStdString());
}

void DeviceSettingsWindow::startMicTimer()
{
    // Drops a running timer and sets the count back to 0, so the wait for silence starts over with
    // a full second to the first tick.
    stopMicTimer();
    m_micTimer = new QTimer(this);
    m_micTimer->setInterval(1000);
    connect(m_micTimer, &QTimer::timeout, this, &DeviceSettingsWindow::refreshMicLevel);
    m_micTimer->start();
}

void DeviceSettingsWindow::stopMicTimer()
{
    if (m_micTimer) {
        m_micTimer->stop();
        // Deleted later, not at once, because refreshMicLevel calls this from the timer's own
        // timeout signal. The pointer is cleared right away, as micLevel and micTestTiming take
        // null to mean no timer.
        m_micTimer->deleteLater();
        m_micTimer = nullptr;
    }
    m_micCount = 0;
}

void DeviceSettingsWindow::stopSpeakerTimer()
{
    if (m_speakerTimer) {
        m_speakerTimer->stop();
        m_speakerTimer->deleteLater();
        m_speakerTimer = nullptr;
    }
    // Reset even when no timer exists, so the next speaker test counts its ticks from 0.
    m_speakCount = 0;
}

void DeviceSettingsWindow::playTestMicAudio()
{
    setTestButton(m_auditionBtn, false);
    facade()->StartMic();
    testMicOrSpeak(DeviceType::Microphone, m_micIndex);
    startMicTimer();
}

void DeviceSettingsWindow::refreshMicLevel()
{
    // Ticks come once a second, and the test ends on the third only if the last reported level is
    // 0. The count is compared for equality, so later ticks do not end the test again.
    ++m_micCount;
    if (m_micCount == DeviceCheckRules::SilentMicTicks && m_micLeavel == 0) {
        // A silent test ends: the library's test stops and the button is ready again.
        stopMicTest();
        stopMicTimer();
        setTestButton(m_auditionBtn, true);
    }
}

void DeviceSettingsWindow::micLevel(uint16_t level)
{
    // Sound cancels the silence timer, and the next zero level starts a fresh one. Further zero
    // levels leave a running timer alone; restarting it each time would keep the count from ever
    // reaching three.
    m_micLeavel = level;
    m_micMeter->updateLevel(level);
    if (level != 0)
        stopMicTimer();
    else if (!m_micTimer)
        startMicTimer();
}

void DeviceSettingsWindow::playTestApeakerAudio()
{
    RoomManager *manager = facade();
    // Stops any earlier speaker test before a new one begins. The student's window then starts the
    // test before the speaker, the other window the speaker before the test.
    manager->StopTestSpeaker();
    if (studentOrder()) {
        testMicOrSpeak(DeviceType::Speaker, m_speakerIndex);
        manager->StartSpeaker();
    } else {
        manager->StartSpeaker();
        testMicOrSpeak(DeviceType::Speaker, m_speakerIndex);
    }
    setTestButton(m_tryListenBtn, false);
    // Removes an old timer and its count; otherwise two timers would both advance m_speakCount and
    // the test would end early.
    stopSpeakerTimer();
    m_speakerTimer = new QTimer(this);
    m_speakerTimer->setInterval(100);
    connect(m_speakerTimer, &QTimer::timeout, this, &DeviceSettingsWindow::refreshSpeakerLevel);
    m_speakerTimer->start();
}

void DeviceSettingsWindow::refreshSpeakerLevel()
{
    // Holds the count before this tick. With 32 ticks the limit is 31, reached on the 32nd tick:
    // 32 × 0.1 s, so the test ends after about 3.2 s.
    const int64_t before = m_speakCount++;
    if (before >= DeviceCheckRules::SpeakerTestTicks - 1) {
        setTestButton(m_tryListenBtn, true);
        facade()->StopTestSpeaker();
        stopSpeakerTimer();
    }
}

void DeviceSettingsWindow::speakerLevel(uint16_t level)
{
    m_speakerMeter->updateLevel(level);
}

void DeviceSettingsWindow::flip(bool &flag, QAbstractButton *box, const char *key)
{
    // Changes the caller's member through the reference, so the callers read the new value right
    // after this returns. The start point is the member, not the picture shown, and the value is
    // stored as the text "1" or "0".
    flag = !flag;
    showCheck(box, flag);
    UserDefaults::standardUserDefaults().setObject(QString::fromLatin1(key),
                                                   QString::number(flag ? 1 : 0));
}

void DeviceSettingsWindow::automaticGainClick()
{
    flip(m_automaticGain, m_gainBox, ClassSettings::row(ClassSetting::AutomaticGain).defaultsKey);
    DeviceHost::current().setClassSetting(ClassSetting::AutomaticGain, m_automaticGain ? 1 : 0);
    // The gain goes to the library directly as well as to the room; the mirror and flip switches
    // are handed only to DeviceHost and the defaults.
    facade()->SetAgcFlag(m_automaticGain);
}

void DeviceSettingsWindow::applyStoredAutomaticGain(RoomManager *facade, const RoomState &room)
{
    facade->SetAgcFlag(room.automaticGain());
}

void DeviceSettingsWindow::enableVideoMirroring()
{
    flip(m_enableMirror, m_mirrorBox, ClassSettings::row(ClassSetting::EnableMirror).defaultsKey);
    DeviceHost::current().setClassSetting(ClassSetting::EnableMirror, m_enableMirror ? 1 : 0);
}

void DeviceSettingsWindow::enableVideoFlipping()
{
    flip(m_enableFlipp, m_flipBox, ClassSettings::row(ClassSetting::EnableFlipp).defaultsKey);
    DeviceHost::current().setClassSetting(ClassSetting::EnableFlipp, m_enableFlipp ? 1 : 0);
}

void DeviceSettingsWindow::showVolume(bool output)
{
    QSlider *slider = output ? m_speakSliderBtn : m_micSliderBtn;
    QLabel *value = output ? m_speakValueTF : m_micValueTF;
    // An unknown volume leaves the slider where it was, and only the label changes, to the text
    // volumeText gives for no value.
    const std::optional<int> percent = DeviceCheckRules::volumePercent(m_volume(output ? 1 : 0));
    if (percent)
        slider->setValue(*percent);
    value->setText(DeviceCheckRules::volumeText(percent));
}

void DeviceSettingsWindow::AudioDeviceChange(const QVariantMap &userInfo)
{
    // A missing "audio" entry reads as 0 and so means the input side. Anything other than a volume
    // change renews that side's names from the room, if there is one; the chosen index stays as it
    // is.
    const bool output = userInfo.value("audio").toInt() != 0;
    if (userInfo.value("type").toString() == QLatin1String("volume")) {
        showVolume(output);
        return;
    }
    if (const RoomState *state = m_room.state()) {
        if (output)
            m_speakerArray = state->speakArray();
        else
            m_micArray = state->micArray();
    }
}

bool DeviceSettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, this sees the events of every object, so the cheap type test
    // comes first and the cast only after isWidgetType. It runs before the window handles its
    // Close event, so even a close that is then refused stops the tests. The event is passed on,
    // not consumed.
    if (event->type() == QEvent::Close && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow())
        windowWillClose();
    return QWidget::eventFilter(watched, event);
}

void DeviceSettingsWindow::windowWillClose()
{
    // Runs without asking whether a test is active. The speaker timer is left alone, so while the
    // window lives its last tick still makes the button ready.
    stopMicTest();
    facade()->StopTestSpeaker();
}

void DeviceSettingsWindow::stopMicTest()
{
    // The test switched the automatic gain off: the switch's setting holds again.
    facade()->StopTestMic();
    facade()->SetAgcFlag(m_automaticGain);
}

void DeviceSettingsWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, as when the window is minimised, and keep the
    // preview running; only a hide made by the program ends it.
    if (!event->spontaneous() && !seated())
        endPreview();
}

void DeviceSettingsWindow::registerRenderer(IDevice *device,
                                            int32_t width,
                                            int32_t height,
                                            int32_t fps)
{
    // Keeps the registration so that endPreview can withdraw it. The flag set below is what lets
    // endPreview act at all, so a preview started without this method would not be ended there.
    m_rendererRegistration = facade()->setIRendererEvent(m_relay, device, width, height, fps);
    m_previewRunning = true;
}

void DeviceSettingsWindow::endPreview()
{
    // Makes a second call harmless: hiding a window whose preview has already ended does not reach
    // TermVideoPreview again.
    if (!m_previewRunning)
        return;
    m_previewRunning = false;
    facade()->TermVideoPreview();
    m_rendererRegistration.withdraw();
}

void DeviceSettingsWindow::resetPreviewFrame(int32_t width, int32_t height)
{
    // An empty result, for a size that cannot be fitted, keeps the former geometry. The shift by
    // m_colorView's position works because both views share one parent and so one coordinate
    // system.
    const QRectF frame = DeviceCheckRules::fitPreview(width, height, m_colorView->size());
    if (!frame.isEmpty())
        m_openglView->setGeometry(frame.toRect().translated(m_colorView->pos()));
}

void DeviceSettingsWindow::OnVideoData4RenderUserId(
    int64_t, int32_t width, int32_t height, uint32_t, float, const uint8_t *data, int32_t length)
{
    // Class frames take the same path as preview frames, through the relay to the video view. Only
    // the size and the bytes are passed on; the user, format and display ratio are not used.
    VideoDisPlayParam param;
    param.m_width = width;
    param.m_height = height;
    m_relay->OnVideoData(param, data, length);
}
