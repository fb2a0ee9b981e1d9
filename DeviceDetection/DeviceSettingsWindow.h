#pragma once

#include "bridge/IAudioEngineSinkDelegate.h"
#include "bridge/IMultimediaManagerDelegate.h"
#include "bridge/ReceiverRegistration.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

// What the teacher's and the student's settings windows share: the chosen devices, their lists,
// the two volume sliders and the camera picture options, and the registration as the receiver
// of the device manager's and the audio engine's events while the window is in use.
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
    // Shows the device choices, the volumes and the check boxes from the properties.
    virtual void setMicAndSpeakValue();
    // The camera the preview shows.
    void testCameraVideo(uint32_t cameraIndex);
    uint32_t previewCamera() const { return m_previewCamera; }

    // Check boxes show their state with the pictures "选框5" (on) and "选框1" (off).
    static void showCheck(QAbstractButton *box, bool on);
    static bool checkShown(const QAbstractButton *box);

protected:
    QAbstractButton *addCheckBox(const QString &objectName, const QString &title);
    std::vector<ReceiverRegistration> m_registrations;

private:
    int64_t m_micIndex = 0;
    int64_t m_speakerIndex = 0;
    int64_t m_cameraIndex = 0;
    bool m_automaticGain = false;
    bool m_enableFlipp = false;
    bool m_enableMirror = false;
    QStringList m_micArray;
    QStringList m_speakerArray;
    QStringList m_cameraArray;
    uint32_t m_previewCamera = 0;
    QPointer<QSlider> m_micSliderBtn;
    QPointer<QSlider> m_speakSliderBtn;
    QPointer<QLabel> m_devicesLabel;
    QPointer<QAbstractButton> m_gainBox;
    QPointer<QAbstractButton> m_flipBox;
    QPointer<QAbstractButton> m_mirrorBox;
};
