#pragma once

#include "DeviceDetection/DeviceCheckRules.h"
#include "DeviceDetection/DeviceSettingsWindow.h"
#include "ui/CustomButton.h"

#include <QBoxLayout>
#include <QScrollArea>

#include <utility>
#include <vector>

// The teacher's settings window: one scrolling page of four sections (video, class, functions,
// microphone and camera) under four tabs. The tab follows the scroll position; a tab click
// scrolls its section to the top. The page's geometry is given bottom-up, as its rules are.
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
    // The seat, praise, document and screen rules are chosen with a pair of open and close
    // buttons; the class automations with a check box.
    static bool isPair(Flag which);
    // The check box, or a pair's open button.
    QAbstractButton *checkBox(Flag which) const { return m_checkBoxes[which]; }
    QAbstractButton *closeButton(Flag which) const { return m_closeButtons[which]; }
    // The room-data key the setting is published under.
    static QString roomDataKey(Flag which);

    // A check box clicked: the flag inverts, shows, and goes out as room data (1 or 0). The
    // end-of-class box also sets the room's flag and the user default of the AutoEndClass
    // settings row.
    void toggleSetting(Flag which);
    // A button of a pair clicked: its open button turns the setting on, the close button off; the
    // value goes out as room data even when it has not changed.
    void chooseSetting(Flag which, QAbstractButton *sender);

    // --- the page and its tabs ---------------------------------------------------------------------
    QScrollArea *scrollerView() const { return m_scrollerView; }
    QPushButton *tabButton(DeviceCheckRules::SettingsTab tab) const;
    // The tab shown as chosen (its title in the accent colour, the underline below it).
    DeviceCheckRules::SettingsTab chosenTab() const { return m_chosenTab; }
    QWidget *bottomImage() const { return m_bottomImage; }
    // A tab clicked: the page scrolls to its section and the tab is chosen.
    void clickTab(DeviceCheckRules::SettingsTab tab);
    // The page scrolled: the tab of the visible origin is chosen.
    void boundsDidChange();

    // The end-of-class minutes: a button over its list.
    static inline const QStringList timeArray{"1", "5", "10", "15", "20", "25", "30"};
    QPushButton *timeBtn() const { return m_timeBtn; }
    QListWidget *timeTableview() const { return m_timeTableview; }
    // A row of the minutes list chosen: the room's minutes, the button, the room data and the
    // user default of the EndClassTime settings row. A row past the list does nothing.
    void setClassEndTime(int row);
    // The "end the class by itself" check box.
    QAbstractButton *endClassBtn() const { return m_checkBoxes[AutoEndClass]; }

    // Each shows the flag on its check box.
    void changeStardAutoRecord(bool on) { showCheck(m_checkBoxes[AutoRecoder], on); }
    void chageAutoRing(bool on) { showCheck(m_checkBoxes[AutoRinging], on); }
    void changeEndAutoRecord(bool on) { showCheck(m_checkBoxes[AutoEndRecoder], on); }
    void changeEndRing(bool on) { showCheck(m_checkBoxes[AutoEndRinging], on); }
    void changeAutoRepord(bool on) { showCheck(m_checkBoxes[PopStuRepoder], on); }
    void changeResponderWithRace(bool on) { showPair(Responder, on); }
    void changeStuPraise(bool on) { showPair(EnablePraise, on); }
    void chageDocPreview(bool on) { showPair(PreviewDoc, on); }
    void chageLockScreen(bool on) { showPair(LockScreen, on); }
    void chageStudenAnno(bool on) { showPair(Anno, on); }
    void chageStudenhandUp(bool on) { showPair(HandUp, on); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool storesChoices() const override { return true; }
    bool studentOrder() const override { return false; }

private:
    void buildPage();
    void resetButton(DeviceCheckRules::SettingsTab tab);
    // The chosen minutes row in the accent colour, the others white.
    void colourTimeRows();
    // The open button shows "单选5" and the close button "单选1" when on, the reverse when off.
    void showPair(Flag which, bool on);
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
    QAbstractButton *m_closeButtons[FlagCount] = {};
    QPointer<QPushButton> m_timeBtn;
    QPointer<QListWidget> m_timeTableview;
    QPointer<QWidget> m_timeBgView;
    QPointer<QScrollArea> m_scrollerView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_bottomImage;
    QPointer<QPushButton> m_tabs[4];
    QBoxLayout *m_sections[4] = {};
    DeviceCheckRules::SettingsTab m_chosenTab = DeviceCheckRules::SettingsTab::Video;
    // Each drop-down list with the button it opens under.
    std::vector<std::pair<QPointer<QListWidget>, QPointer<QAbstractButton>>> m_dropDowns;
};
