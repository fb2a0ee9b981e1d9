#pragma once

#include "DeviceDetection/DeviceSettingsWindow.h"
#include "ui/CustomButton.h"

#include <QLineEdit>

// The teacher's settings window: the devices, the video quality, the class length and the
// class settings, each flag with its check box.
class VideoSettingWindow : public DeviceSettingsWindow
{
    Q_OBJECT
public:
    explicit VideoSettingWindow(const QString &nibName = "VideoSettingWindow",
                                QWidget *parent = nullptr);

    static inline const QStringList resolutionArray{"320*180", "640*360"};
    static inline const QStringList fpsArray{"15", "20", "25"};

    void setMicAndSpeakValue() override;
    // The preview of the camera at the size and rate chosen for the class.
    void testCameraVideo(uint32_t cameraIndex) override;
    // The class video's size and rate: sent to the library and published as room data.
    void setVideoResolution(int row);
    void setVideoFPSRate(int row);
    QPushButton *resolutionBtn() const { return m_resolutionBtn; }
    QPushButton *fpsRateBtn() const { return m_fpsRateBtn; }
    int64_t fpsIndex() const { return m_fpsIndex; }

    int64_t resolutionIndex() const { return m_resolutionIndex; }
    void setResolutionIndex(int64_t index) { m_resolutionIndex = index; }
    int64_t timeIndex() const { return m_timeIndex; }
    void setTimeIndex(int64_t index) { m_timeIndex = index; }

    // The class settings as flags, each with the check box that shows it.
    enum Flag {
        HandUp,
        Responder,
        Anno,
        AutoRecoder,
        AutoRinging,
        AutoEndRinging,
        AutoEndRecoder,
        PopStuRepoder,
        AutoEndClass,
        LockScreen,
        PreviewDoc,
        EnablePraise,
        FlagCount
    };
    bool flag(Flag which) const { return m_flags[which]; }
    void setFlag(Flag which, bool on) { m_flags[which] = on; }
    QAbstractButton *checkBox(Flag which) const { return m_checkBoxes[which]; }

    // The end-of-class minutes.
    QLineEdit *timeBtn() const { return m_timeBtn; }
    // The "end the class by itself" check box.
    QAbstractButton *endClassBtn() const { return m_checkBoxes[AutoEndClass]; }

    // Each shows the flag on its check box.
    void changeStardAutoRecord(bool on) { showCheck(m_checkBoxes[AutoRecoder], on); }
    void chageAutoRing(bool on) { showCheck(m_checkBoxes[AutoRinging], on); }
    void changeEndAutoRecord(bool on) { showCheck(m_checkBoxes[AutoEndRecoder], on); }
    void changeEndRing(bool on) { showCheck(m_checkBoxes[AutoEndRinging], on); }
    void changeAutoRepord(bool on) { showCheck(m_checkBoxes[PopStuRepoder], on); }
    void changeResponderWithRace(bool on) { showCheck(m_checkBoxes[Responder], on); }
    void changeStuPraise(bool on) { showCheck(m_checkBoxes[EnablePraise], on); }
    void chageDocPreview(bool on) { showCheck(m_checkBoxes[PreviewDoc], on); }
    void chageLockScreen(bool on) { showCheck(m_checkBoxes[LockScreen], on); }
    void chageStudenAnno(bool on) { showCheck(m_checkBoxes[Anno], on); }
    void chageStudenhandUp(bool on) { showCheck(m_checkBoxes[HandUp], on); }

protected:
    bool storesChoices() const override { return true; }
    bool studentOrder() const override { return false; }

private:
    void sendVideoParam(int64_t resolution, int64_t fps);

    int64_t m_resolutionIndex = 1;
    int64_t m_fpsIndex = 0;
    QPointer<QPushButton> m_resolutionBtn;
    QPointer<QPushButton> m_fpsRateBtn;
    QPointer<QListWidget> m_resolutionTableView;
    QPointer<QListWidget> m_fpsTableView;
    int64_t m_timeIndex = 1;
    bool m_flags[FlagCount] = {};
    QAbstractButton *m_checkBoxes[FlagCount] = {};
    QPointer<QLineEdit> m_timeBtn;
};
