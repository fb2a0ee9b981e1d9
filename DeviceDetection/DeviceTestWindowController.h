#pragma once

#include "DeviceDetection/CameraCatalogue.h"
#include "DeviceDetection/LevelMeterView.h"
#include "DeviceDetection/MemoryAndCPU.h"
#include "DeviceDetection/StatusImageView.h"
#include "bridge/IAudioEngineSinkDelegate.h"
#include "bridge/IMultimediaManagerDelegate.h"
#include "bridge/IRendererDelegate.h"
#include "bridge/IVideoPreviewSinkDelegate.h"
#include "bridge/ReceiverRegistration.h"
#include "roomstate/RoomAccess.h"
#include "ui/CustomButton.h"
#include "ui/WindowController.h"
#include "video/ShowVideoView.h"

#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QSlider>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DeviceEventRelay;
class PreviewCaptureResponder;
class QTimer;
class RoomManager;

// The device check before class: the system and the network, the camera with its preview, the
// microphone with its level and the speaker with a test sound, each row with its status picture,
// and the choice of each device. The room controller shows it while the class is being entered
// and makes it the receiver of the multimedia manager's and the audio engine's events
// (registerReceivers). Ending the check, by completing or skipping it or closing the window, ends
// the preview and the tests, stops the status timer, every status picture's turning and the
// device observers, and says so with checkEnded(), once, on which the room joins. Complete is
// offered once every row has a result. The devices found and chosen, and the mirror and flip
// switches, go to the room through DeviceHost.
//
// Library events come on the library's threads; they reach the window through a relay, which
// posts levels and frame steps to the main thread and copies preview frames into the frame view.
class DeviceTestWindowController
    : public WindowController
    , public IMultimediaManagerDelegate
    , public IAudioEngineSinkDelegate
    , public IRendererDelegate
    , public IVideoPreviewSinkDelegate
{
    Q_OBJECT
public:
    // What the check reads of the machine; tests put in their own.
    struct Environment
    {
        std::function<QList<CameraCatalogue::Camera>()> cameras;
        std::function<bool()> isConnectionAvailable;
        std::function<std::optional<double>()> memoryFigure;
        std::function<std::optional<double>()> cpuFigure;
        // The os-release text; nothing when it cannot be read.
        std::function<std::optional<QByteArray>()> osRelease;
        // The default input (0) or output (1) device's volume, 0 … 1; nothing while it is
        // unknown.
        std::function<std::optional<float>(int kind)> volume;
    };
    static Environment machineEnvironment();

    explicit DeviceTestWindowController(const QString &windowNibName = "DeviceTestWindowController",
                                        QWidget *parent = nullptr);
    ~DeviceTestWindowController() override;

    // The room's registrations of the check as the receiver of the multimedia manager's and the
    // audio engine's events, made through the facade.
    std::vector<ReceiverRegistration> registerReceivers(RoomManager *manager);

    // Both end the check the same way: the window closes, the preview and tests stop, and
    // checkEnded() is emitted, once.
    void completeButtonClick();
    void skipButtonClick();

    // --- the checks (main thread) ---------------------------------------------------------------
    void getMicDeviceNmuber();
    void getSpeakerDeviceNumber();
    void testCameraVideo(int64_t index);
    void testMicOrSpeak(uint8_t type, int64_t index);
    // A choice from a device list: type 0 camera, 1 microphone, 2 speaker.
    void didSelectRow(uint8_t type, int row);
    // A list's button: shows that list (hiding the others), or hides it when shown.
    void toggleList(uint8_t type);
    void hideLists();
    void speakerTestButtonClick();
    void speakerAnswer(bool heard);
    void videoMirrorButtonClick();
    void videoFlipButtonClick();
    void microSliderMoved();
    void speakerSliderMoved();
    void AudioDeviceChange(const QVariantMap &userInfo);
    // Main-thread steps of the library's events (the relay posts them).
    void micLevel(uint16_t level);
    void speakerLevelStep();
    void cameraFrameShown();
    void resetPreviewFrame(int32_t width, int32_t height);
    // Enables complete when no row is loading (every 0.1 s).
    void refrseshImageType();

    // --- what the window shows, read by the room and by tests -------------------------------------
    QSlider *microVoiceSlider() const { return m_microVoiceSlider; }
    QSlider *speakerVoiceSlider() const { return m_speakerVoiceSlider; }
    CustomButton *completeButton() const { return m_completeButton; }
    CustomButton *skipButton() const { return m_skipButton; }
    StatusImageView *statusImage(int row) const; // 0 system, 1 camera, 2 microphone, 3 speaker
    QLabel *label(const QString &outlet) const;
    QPushButton *selectButton(uint8_t type) const;
    QListWidget *deviceList(uint8_t type) const;
    LevelMeterView *levelMeter() const { return m_levelMeter; }
    ShowVideoView *openglView() const { return m_openglView; }
    QWidget *colorView() const { return m_colorView; }
    const QStringList &microArray() const { return m_microArray; }
    const QStringList &speakerArray() const { return m_speakerArray; }
    const QStringList &videoArray() const { return m_videoArray; }
    int64_t playCount() const { return m_playCount; }
    bool statusTimerRunning() const;
    // Answers the preview's capture requests (registered as the preview's receiver).
    PreviewCaptureResponder *captureResponder() const { return m_responder.get(); }
    // Library-thread receiver of levels and preview frames.
    std::shared_ptr<DeviceEventRelay> relay() const { return m_relay; }

    // The facade the check works through: the process's own unless another is given (tests).
    RoomManager *facade() const;
    void setFacade(RoomManager *facade) { m_room.setFacade(facade); }
    void setEnvironment(Environment environment) { m_environment = std::move(environment); }

signals:
    // The check has ended, by any way out.
    void checkEnded();

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void initData();
    void systemCheck();
    void networkCheck(std::optional<int> memory, std::optional<int> cpu);
    void cameraList();
    void fillAudioList(uint8_t type, QStringList &list);
    void updateButtonAndTableStatus();
    void reloadList(uint8_t type);
    void transImageView(StatusImageView *view);
    // The slider and label of the microphone or speaker show that device's volume read now; the
    // percent shown, nothing while the volume is unknown.
    std::optional<int> showVolume(bool microphone);
    void endCheck();

    Environment m_environment;
    bool m_ended = false;
    // The facade and the read-only room state; the check's choices go to the room through
    // DeviceHost.
    RoomAccess m_room;

    QStringList m_microArray;
    QStringList m_speakerArray;
    QStringList m_videoArray;
    QList<CameraCatalogue::Camera> m_cameras;
    int64_t m_speakSelectIndex = 0;
    int64_t m_cameraSelectIndex = 0;
    int64_t m_playCount = 0;

    std::shared_ptr<DeviceEventRelay> m_relay;
    std::shared_ptr<PreviewCaptureResponder> m_responder;
    std::vector<ReceiverRegistration> m_registrations;
    QTimer *m_timer = nullptr;

    QPointer<StatusImageView> m_systemImageView;
    QPointer<StatusImageView> m_videoImageView;
    QPointer<StatusImageView> m_microImageView;
    QPointer<StatusImageView> m_speakerImageView;
    QPointer<QLabel> m_hardwareInfoLabel;
    QPointer<QLabel> m_memoryUsedLabel;
    QPointer<QLabel> m_cpuUsedLabel;
    QPointer<QLabel> m_osInfoLabel;
    QPointer<QLabel> m_networkInfoLabel;
    QPointer<QLabel> m_microVoiceLabel;
    QPointer<QLabel> m_speakerVoiceLabel;
    QPointer<QLabel> m_microRmdLabel;
    QPointer<QLabel> m_speakerRemindLabel;
    QPointer<QLabel> m_backImageView;
    QPointer<QLabel> m_playBtn;
    QPointer<QPushButton> m_microSelectButton;
    QPointer<QPushButton> m_speakerSelectButton;
    QPointer<QPushButton> m_videoSelectButton;
    QPointer<QListWidget> m_microTableView;
    QPointer<QListWidget> m_speakerTableView;
    QPointer<QListWidget> m_videoTableView;
    QPointer<QPushButton> m_videoMirrorButton;
    QPointer<QPushButton> m_videoFlipButton;
    QPointer<QPushButton> m_speakerTestButton;
    QPointer<QWidget> m_speakerResultView;
    QPointer<QPushButton> m_speakerHasButton;
    QPointer<QPushButton> m_speakerNoButton;
    QPointer<QWidget> m_videoPlayView;
    QPointer<QWidget> m_colorView;
    QPointer<ShowVideoView> m_openglView;
    QPointer<LevelMeterView> m_levelMeter;
    QPointer<QSlider> m_microVoiceSlider;
    QPointer<QSlider> m_speakerVoiceSlider;
    QPointer<CustomButton> m_completeButton;
    QPointer<CustomButton> m_skipButton;
};
