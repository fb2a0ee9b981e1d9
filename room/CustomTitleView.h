#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>

// The room window's title bar: the class name, the class status and lesson clock, the layout
// switch, the network indicator and the class settings. It shows the class name, the two layout
// buttons and the network picture, which opens the data-centre dialog, and keeps what the room
// tells it (class status, settings, layout); it has no settings windows.
class CustomTitleView : public QWidget
{
    Q_OBJECT
public:
    explicit CustomTitleView(const QRect &frame, QWidget *parent = nullptr);

    QLabel *classNameField() const { return m_classNameField; }
    QPushButton *recordBtn() const { return m_recordBtn; }
    QPushButton *mainBtn() const { return m_mainBtn; }
    QPushButton *videoWallBtn() const { return m_videoWallBtn; }
    QPushButton *netImage() const { return m_netImage; }
    // Places the two layout buttons around the middle of the bar (after every resize).
    void resetViewFrame();

    // The data-centre dialog: the application gives the way to make it. The network picture's
    // click opens it when the library names a current data centre and none is open.
    using NetWindowFactory = std::function<QWidget *()>;
    void setNetWindowFactory(NetWindowFactory factory) { m_netWindowFactory = std::move(factory); }
    void netImageClick();
    QWidget *netWindow() const { return m_netWindow; }
    // The settings windows, made when first opened.
    QWidget *videoSettingWindow() const { return nullptr; }
    QWidget *stuVideoSettingWindow() const { return nullptr; }

    void setMyUserInfo(int64_t userId) { m_myUserId = userId; }
    int64_t myUserId() const { return m_myUserId; }
    // Shows the class name (outside text, shown as plain text).
    void getClassName(const QString &name);
    void updateClassBtnStatus(int32_t status) { m_classBtnStatus = status; }
    int32_t classBtnStatus() const { return m_classBtnStatus; }
    void switchViewLayout(bool wall) { m_wallLayout = wall; }
    bool wallLayout() const { return m_wallLayout; }
    void showSwitchButtons(bool show);
    bool switchButtonsShown() const { return m_switchButtonsShown; }
    void refreshEndClassTime(const QString &countdown) { m_endClassCountdown = countdown; }
    QString endClassCountdown() const { return m_endClassCountdown; }
    // Read the room controller's end-of-class settings.
    void setTimeBtn();
    void setEndClassBtn();
    uint32_t shownEndClassTime() const { return m_shownEndClassTime; }
    bool shownAutoEndClass() const { return m_shownAutoEndClass; }

    // The class settings as the settings window shows them.
    struct ClassSettings
    {
        bool autoRecord = false;
        bool autoRing = false;
        bool endAutoRecord = false;
        bool endRing = false;
        bool autoReport = false;
        bool responderWithRace = false;
        bool stuPraise = false;
        bool docPreview = false;
        bool lockScreen = false;
        bool studentAnno = false;
        bool studentHandUp = false;
    };
    const ClassSettings &classSettings() const { return m_classSettings; }
    void changeStardAutoRecord(bool on) { m_classSettings.autoRecord = on; }
    void chageAutoRing(bool on) { m_classSettings.autoRing = on; }
    void changeEndAutoRecord(bool on) { m_classSettings.endAutoRecord = on; }
    void changeEndRing(bool on) { m_classSettings.endRing = on; }
    void changeAutoRepord(bool on) { m_classSettings.autoReport = on; }
    void changeResponderWithRace(bool on) { m_classSettings.responderWithRace = on; }
    void changeStuPraise(bool on) { m_classSettings.stuPraise = on; }
    void chageDocPreview(bool on) { m_classSettings.docPreview = on; }
    void chageLockScreen(bool on) { m_classSettings.lockScreen = on; }
    void chageStudenAnno(bool on) { m_classSettings.studentAnno = on; }
    void chageStudenhandUp(bool on) { m_classSettings.studentHandUp = on; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QLabel> m_classNameField;
    QPointer<QPushButton> m_recordBtn;
    QPointer<QPushButton> m_mainBtn;
    QPointer<QPushButton> m_videoWallBtn;
    QPointer<QPushButton> m_netImage;
    NetWindowFactory m_netWindowFactory;
    QPointer<QWidget> m_netWindow;
    int64_t m_myUserId = 0;
    int32_t m_classBtnStatus = 0;
    bool m_wallLayout = false;
    bool m_switchButtonsShown = false;
    QString m_endClassCountdown;
    uint32_t m_shownEndClassTime = 0;
    bool m_shownAutoEndClass = false;
    ClassSettings m_classSettings;
};
