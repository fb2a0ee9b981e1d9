#pragma once

#include "DeviceDetection/LevelMeterView.h"
#include "bridge/IAudioEngineSinkDelegate.h"
#include "bridge/IMultimediaManagerDelegate.h"
#include "bridge/ReceiverRegistration.h"
#include "roomstate/RoomAccess.h"
#include "video/ShowVideoView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DeviceEventRelay;
class QTimer;
class RoomManager;
class RoomState;

// What the teacher's and the student's settings windows share: the device lists and choices, the
// two volumes, the microphone and speaker tests with their level meters, the camera preview, and
// the mirror, flip and automatic-gain switches. The choices and switches go to the room through
// DeviceHost; the window reads the room through the read-only shared state.
//
// Tests: the microphone test ends after three silent ticks of a second (StopTestMic, its button
// ready again, the stored automatic gain applied); the speaker test ends at its 32nd tick of
// 0.1 s. The automatic-gain switch is passed to the library when toggled.
//
// The preview: hiding the window ends its camera preview unless my user is seated (the class
// video then shows), so no camera stays on with no window showing it. Closing any window of the
// application stops both library tests.
//
// Levels and preview frames come on library threads, through a relay registered in the window's
// place.
class DeviceSettingsWindow
    : public QWidget
    , public IMultimediaManagerDelegate
    , public IAudioEngineSinkDelegate
{
    Q_OBJECT
public:
    explicit DeviceSettingsWindow(const QString &nibName, QWidget *parent = nullptr);
    ~DeviceSettingsWindow() override;

    int64_t micIndex() const { return m_micIndex; }
    void setMicIndex(int64_t index) { m_micIndex = index; }
    int64_t speakerIndex() const { return m_speakerIndex; }
    void setSpeakerIndex(int64_t index) { m_speakerIndex = index; }
    int64_t cameraIndex() const { return m_cameraIndex; }
    void setCameraIndex(int64_t index) { m_cameraIndex = index; }
    bool automaticGain() const { return m_automaticGain; }
    void setAutomaticGain(bool on) { m_automaticGain = on; }
    bool enableFlipp() const { return m_enableFlipp; }
    void setEnableFlipp(bool on) { m_enableFlipp = on; }
    bool enableMirror() const { return m_enableMirror; }
    void setEnableMirror(bool on) { m_enableMirror = on; }
    const QStringList &micArray() const { return m_micArray; }
    void setMicArray(const QStringList &names) { m_micArray = names; }
    const QStringList &speakerArray() const { return m_speakerArray; }
    void setSpeakerArray(const QStringList &names) { m_speakerArray = names; }
    const QStringList &cameraArray() const { return m_cameraArray; }
    void setCameraArray(const QStringList &names) { m_cameraArray = names; }
    QSlider *micSliderBtn() const { return m_micSliderBtn; }
    QSlider *speakSliderBtn() const { return m_speakSliderBtn; }

    // Makes the window the receiver of the device manager's and the audio engine's events.
    virtual void setAudioAndVideoDelegate();
    bool receivesDeviceEvents() const { return !m_registrations.empty(); }
    // Shows the device choices, the volumes and the check boxes from the properties; off seat
    // it starts the preview of the chosen camera.
    virtual void setMicAndSpeakValue();
    // The camera preview on that camera.
    virtual void testCameraVideo(uint32_t cameraIndex) = 0;
    // My own class video while I am seated (main thread).
    void OnVideoData4RenderUserId(int64_t userId,
                                  int32_t width,
                                  int32_t height,
                                  uint32_t format,
                                  float displayRatio,
                                  const uint8_t *data,
                                  int32_t length);

    // --- the controls' actions --------------------------------------------------------------------
    // A device list's button: shows or hides that list.
    void toggleList(uint8_t type);
    void selectMic(int row);
    void selectSpeaker(int row);
    void selectCamera(int row);
    void setmicValum();
    void setSpeakValume();
    void playTestMicAudio();
    void playTestApeakerAudio();
    void automaticGainClick();
    void enableVideoMirroring();
    void enableVideoFlipping();
    void AudioDeviceChange(const QVariantMap &userInfo);
    // Any window of the application is closing.
    void windowWillClose();
    // Timer ticks and library levels (main thread).
    void refreshMicLevel();
    void refreshSpeakerLevel();
    void micLevel(uint16_t level);
    void speakerLevel(uint16_t level);
    void resetPreviewFrame(int32_t width, int32_t height);

    // --- read by tests ----------------------------------------------------------------------------
    QPushButton *auditionBtn() const { return m_auditionBtn; }
    QPushButton *tryListenBtn() const { return m_tryListenBtn; }
    QPushButton *deviceButton(uint8_t type) const;
    QListWidget *deviceList(uint8_t type) const;
    LevelMeterView *micMeter() const { return m_micMeter; }
    LevelMeterView *speakerMeter() const { return m_speakerMeter; }
    ShowVideoView *openglView() const { return m_openglView; }
    QAbstractButton *gainBox() const { return m_gainBox; }
    QAbstractButton *mirrorBox() const { return m_mirrorBox; }
    QAbstractButton *flipBox() const { return m_flipBox; }
    bool micTestTiming() const { return m_micTimer != nullptr; }
    bool speakerTestTiming() const { return m_speakerTimer != nullptr; }
    bool previewRunning() const { return m_previewRunning; }
    std::shared_ptr<DeviceEventRelay> relay() const { return m_relay; }

    // The facade the window works through: the process's own unless another is given (tests).
    RoomManager *facade() const;
    void setFacade(RoomManager *facade) { m_room.setFacade(facade); }
    // The volume of the default input (0) or output (1) device, 0 … 1; nothing while it is
    // unknown.
    void setVolumeReader(std::function<std::optional<float>(int kind)> reader)
    {
        m_volume = std::move(reader);
    }
    // Whether my user is seated, so that my class video shows in place of the preview.
    void setSeatedReader(std::function<bool()> reader) { m_seated = std::move(reader); }

    // The class has started: the library's automatic gain follows the stored switch, whatever a
    // device test left it at.
    static void applyStoredAutomaticGain(RoomManager *facade, const RoomState &room);

    // Check boxes show their state with the pictures "选框5" (on) and "选框1" (off); a pair of
    // open and close buttons shows "单选5" on the chosen one. checkShown answers whether the box,
    // or a pair's open button, shows on.
    static void showCheck(QAbstractButton *box, bool on);
    static bool checkShown(const QAbstractButton *box);
    // Test buttons show "检测按钮2" when ready and "检测按钮1" while testing.
    static QString imageName(const QAbstractButton *button);

signals:
    // A camera was chosen from the list: its row.
    void cameraChosen(int row);

protected:
    QAbstractButton *addCheckBox(const QString &objectName, const QString &title);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // The differences of the two windows.
    virtual bool storesChoices() const = 0;
    virtual bool studentOrder() const = 0;

    // The program's own title strip with "直播设置" and a close button, for there may be no window
    // manager to give a title or a way to close; made once the window's content is built, so the
    // title sits centred over the window's width. Like every window titled so, it shows the
    // window and brings it to the front.
    void showTitleStrip();
    void testMicOrSpeak(uint8_t type, int64_t index);
    // Registers the relay as the renderer of the device's preview.
    void registerRenderer(IDevice *device, int32_t width, int32_t height, int32_t fps);
    // Ends the camera preview this window runs.
    virtual void endPreview();
    bool seated() const;

    std::vector<ReceiverRegistration> m_registrations;
    ReceiverRegistration m_rendererRegistration;
    bool m_previewRunning = false;

private:
    // Ends the library's microphone test and applies the automatic-gain setting again.
    void stopMicTest();
    void stopMicTimer();
    void stopSpeakerTimer();
    void startMicTimer();
    void setTestButton(QPushButton *button, bool ready);
    void flip(bool &flag, QAbstractButton *box, const char *key);
    void reloadList(uint8_t type);
    // The slider and label of a side show the default device's volume read now.
    void showVolume(bool output);

    // The facade and the read-only room state; the window's changes to the room go through
    // DeviceHost.
    RoomAccess m_room;
    std::function<std::optional<float>(int)> m_volume;
    std::function<bool()> m_seated;

    int64_t m_micIndex = 0;
    int64_t m_speakerIndex = 0;
    int64_t m_cameraIndex = 0;
    bool m_automaticGain = false;
    bool m_enableFlipp = false;
    bool m_enableMirror = false;
    QStringList m_micArray;
    QStringList m_speakerArray;
    QStringList m_cameraArray;

    QTimer *m_micTimer = nullptr;
    int64_t m_micCount = 0;
    int64_t m_micLeavel = 0;
    QTimer *m_speakerTimer = nullptr;
    int64_t m_speakCount = 0;

    std::shared_ptr<DeviceEventRelay> m_relay;

    QPointer<QSlider> m_micSliderBtn;
    QPointer<QSlider> m_speakSliderBtn;
    QPointer<QLabel> m_micValueTF;
    QPointer<QLabel> m_speakValueTF;
    QPointer<QPushButton> m_micBtn;
    QPointer<QPushButton> m_speakerBtn;
    QPointer<QPushButton> m_cameraBtn;
    QPointer<QListWidget> m_micTableView;
    QPointer<QListWidget> m_speakerTableView;
    QPointer<QListWidget> m_cameraTableView;
    QPointer<QPushButton> m_auditionBtn;
    QPointer<QPushButton> m_tryListenBtn;
    QPointer<LevelMeterView> m_micMeter;
    QPointer<LevelMeterView> m_speakerMeter;
    QPointer<QWidget> m_videoPlayView;
    QPointer<QWidget> m_colorView;
    QPointer<ShowVideoView> m_openglView;
    QPointer<QAbstractButton> m_gainBox;
    QPointer<QAbstractButton> m_flipBox;
    QPointer<QAbstractButton> m_mirrorBox;
};
