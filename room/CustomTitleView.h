#pragma once

#include "DeviceDetection/StuVideoSettingWindow.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "room/ClockFieldPictures.h"
#include "roomstate/RoomState.h"
#include "tools/OverClsRmdWindowController.h"
#include "ui/CustomButton.h"
#include "ui/CustomPopOver.h"
#include "ui/ElidedLabel.h"
#include "ui/StraightField.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QTimer;

// The room window's title bar: the class name and network picture, the lesson clock and the
// end-of-class count-down, the teacher's start/end class and recording buttons, the two layout
// buttons of the presenting teacher and the settings button.
//
// Its one 1 s timer shows the lesson time while the class runs; an end-of-class count-down
// replaces it by the count-down's timer, which stops at zero. The pop-overs and dialogs it opens
// are made when asked for and dropped when they close.
class CustomTitleView : public QWidget
{
    Q_OBJECT
public:
    explicit CustomTitleView(const QRect &frame, QWidget *parent = nullptr);
    ~CustomTitleView() override;

    // --- pure rules -------------------------------------------------------------------------------
    // The clock's three two-digit groups for a time in seconds; the hours read "99" above
    // 359,999 s.
    static QStringList clockGroups(uint32_t seconds);
    // Seconds left of an end-of-class count-down ("class_end_countdown": an object with the
    // numbers "currenttimer", the service time in ms when it began, low 32 bits, and "duration"
    // in seconds) at the service time nowMs; nothing when the text is no such object or when no
    // time is left (a start in the future included).
    static std::optional<int32_t> endCountdownLeft(const QString &json, uint32_t nowMs);
    // The class name field's width for a measured text width.
    static int classNameWidth(double measured);
    // The network picture for a level of the network report (0 worst … 100 best): "网络1" from
    // 71, "网络2" from 41, "网络3" below.
    static QString netImageName(uint8_t level);
    struct ControlsShown
    {
        bool classBtn;
        bool recordBtn;
        bool layoutBtns;
    };
    // Which of the role-dependent controls show.
    static ControlsShown controlsFor(bool teacherSide,
                                     bool sharing,
                                     int64_t collaborativeMode,
                                     int64_t classStatus,
                                     bool presenter);

    // --- controls ---------------------------------------------------------------------------------
    ElidedLabel *classNameField() const { return m_classNameField; }
    QPushButton *netImage() const { return m_netImage; }
    QPushButton *mainBtn() const { return m_mainBtn; }
    QPushButton *videoWallBtn() const { return m_videoWallBtn; }
    QPushButton *recordBtn() const { return m_recordBtn; }
    QPushButton *setBtn() const { return m_setBtn; }
    CustomButton *classBtn() const { return m_classBtn; }
    QLabel *hourField() const { return m_hourField; }
    QLabel *minuteField() const { return m_minuteField; }
    QLabel *secField() const { return m_secField; }
    QLabel *endRemindLabel() const { return m_endRemindLabel; }
    // The picture each button shows, by its catalogue name.
    static QString imageNameOf(const QAbstractButton *button);
    // Sets the picture by name and remembers the name.
    static void setImage(QAbstractButton *button, const QString &name);
    // The clock as shown: "hh mm ss".
    QString clockText() const;
    QTimer *timer() const { return m_timer; }
    bool isStar() const { return m_isStar; }
    int32_t countTime() const { return m_countTime; }

    // --- class status and clock -------------------------------------------------------------------
    void setMyUserInfo(int64_t userId);
    int64_t myUserId() const { return m_myUserId; }
    const UserInfo *myUser() const { return m_myUser; }
    // Shows the class name (outside text: plain, elided) and moves the network picture after it.
    void getClassName(const QString &name);
    void updateClassBtnStatus(bool started);
    void classButtonClick();
    void refreshLessionTime();
    void openOrCloseTimer();
    void refreshEndClassTime(const QString &countdown);
    void refreshEndTime();
    OverClsRmdWindowController *overClsRmdWindow() const { return m_overClsRmdWindow; }

    // --- layout ------------------------------------------------------------------------------------
    // Places the two layout buttons around the middle of the bar (after every resize).
    void resetViewFrame();
    void switchMainView();
    void switchVideoWallView();
    void switchViewLayout(int64_t value);
    void showSwitchButtons(bool show);

    // --- network -----------------------------------------------------------------------------------
    void setCurrentNetWorkImage(uint8_t level);
    void setBpsSend(int32_t rate) { m_bpsSend = rate; }
    void setBpsRecv(int32_t rate) { m_bpsRecv = rate; }
    int32_t bpsSend() const { return m_bpsSend; }
    int32_t bpsRecv() const { return m_bpsRecv; }
    void setnetWorkData(float bpsSend, float bpsRecv);
    // The rates pop-over's content, which the application makes (it owns the view): the view
    // and how to give it the two rates.
    struct NetDetail
    {
        QWidget *view = nullptr;
        std::function<void(float, float)> setnetWorkData;
    };
    using NetDetailFactory = std::function<NetDetail()>;
    void setNetDetailFactory(NetDetailFactory factory) { m_netDetailFactory = std::move(factory); }
    QWidget *netDetailVC() const { return m_netDetailVC; }
    CustomPopOver *netPopover() const { return m_netPopover; }
    void mouseEnteredNetImage();
    void mouseExitedNetImage();
    // The data-centre dialog: the application gives the way to make it. The network picture's
    // click opens it when the library names a current data centre and none is open.
    using NetWindowFactory = std::function<QWidget *()>;
    void setNetWindowFactory(NetWindowFactory factory) { m_netWindowFactory = std::move(factory); }
    void netImageClick();
    QWidget *netWindow() const { return m_netWindow; }

    // --- settings ------------------------------------------------------------------------------------
    void setBtnClick();
    VideoSettingWindow *videoSettingWindow() const { return m_videoSettingWindow; }
    void setVideoSettingWindow(VideoSettingWindow *window) { m_videoSettingWindow = window; }
    StuVideoSettingWindow *stuVideoSettingWindow() const { return m_stuVideoSettingWindow; }
    void setVideosettingBtnStatus();
    void setTimeBtn();
    void setEndClassBtn();
    // Relays of the class settings into the teacher's settings window, while it is visible.
    void changeStardAutoRecord(bool on);
    void chageAutoRing(bool on);
    void changeEndAutoRecord(bool on);
    void changeEndRing(bool on);
    void changeAutoRepord(bool on);
    void changeResponderWithRace(bool on);
    void changeStuPraise(bool on);
    void chageDocPreview(bool on);
    void chageLockScreen(bool on);
    void chageStudenAnno(bool on);
    void chageStudenhandUp(bool on);

    // --- recording -----------------------------------------------------------------------------------
    bool hasRecord() const { return m_hasRecord; }
    void setHasRecord(bool recording) { m_hasRecord = recording; }
    void recordBtnClick();
    // Non-zero: the reminder to start recording; 0: the reminder to stop.
    void showRecordTipView(int64_t kind);
    void showRecordPopoverWithController(QWidget *content);
    void closeRepordView();
    CustomPopOver *recordPopover() const { return m_recordPopover; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeRightControls();
    void showClock(uint32_t seconds);
    void showClockField(QLabel *field, StraightField &straight, const QString &text);
    bool layoutRequestAllowed() const;
    // The teacher's settings window while it is visible, else null.
    VideoSettingWindow *visibleVideoSettingWindow() const;
    void relaySetting(bool on,
                      int flag,
                      bool (RoomState::*property)() const,
                      void (VideoSettingWindow::*show)(bool));

    QPointer<ElidedLabel> m_classNameField;
    QPointer<QPushButton> m_netImage;
    QPointer<QPushButton> m_mainBtn;
    QPointer<QPushButton> m_videoWallBtn;
    QPointer<QPushButton> m_recordBtn;
    QPointer<QPushButton> m_setBtn;
    QPointer<CustomButton> m_classBtn;
    QPointer<QLabel> m_hourField;
    QPointer<QLabel> m_minuteField;
    QPointer<QLabel> m_secField;
    // The clock fields' pictures, put together from digits drawn once.
    ClockFieldPictures m_clockPictures;
    // Where each clock field's ticks go straight, found once.
    StraightField m_hourStraight;
    StraightField m_minuteStraight;
    StraightField m_secStraight;
    QPointer<QLabel> m_colon1Field;
    QPointer<QLabel> m_colon2Field;
    QPointer<QLabel> m_endRemindLabel;
    QTimer *m_timer = nullptr;
    bool m_isStar = false;
    int32_t m_countTime = 0;
    int32_t m_bpsSend = 0;
    int32_t m_bpsRecv = 0;
    bool m_hasRecord = false;
    int64_t m_myUserId = 0;
    const UserInfo *m_myUser = nullptr;
    QPointer<CustomPopOver> m_netPopover;
    QPointer<CustomPopOver> m_recordPopover;
    NetDetailFactory m_netDetailFactory;
    QPointer<QWidget> m_netDetailVC;
    std::function<void(float, float)> m_netDetailRates;
    NetWindowFactory m_netWindowFactory;
    QPointer<QWidget> m_netWindow;
    QPointer<OverClsRmdWindowController> m_overClsRmdWindow;
    QPointer<VideoSettingWindow> m_videoSettingWindow;
    QPointer<StuVideoSettingWindow> m_stuVideoSettingWindow;
};
