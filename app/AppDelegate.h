#pragma once

#include "app/CrashCollector.h"
#include "app/CustomMainWindow.h"
#include "app/LogEnvironment.h"
#include "app/LogRedirector.h"
#include "app/RoomWindowGeometry.h"
#include "app/UpdateWindowController.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "ui/CustomButton.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>

class CollaborativeWebWindow;
class QTimer;

// The application delegate: the program's start-up. It waits for the version check, builds the
// room window with the room controller's view, sets up the log file and the crash reports, and
// hands the class's launch code to the room controller. It keeps the room window and its
// overlays in step, floats the chat beside a desktop share, and guards every way out of the
// program: once joined, quitting asks first, and a seated user leaves its seat before the class.
//
// The implementation is split: AppDelegate.cpp (start-up, the room window and what rides on it)
// and AppDelegateQuit.cpp (quit and leave).
class AppDelegate
    : public QObject
    , public CustomMainWindowDelegate
{
    Q_OBJECT
public:
    explicit AppDelegate(const LogEnvironment &environment = LogEnvironment::standard(),
                         QObject *parent = nullptr);
    // Waits for the log queue to finish its work.
    ~AppDelegate() override;

    // --- start-up ---------------------------------------------------------------------------------
    void applicationWillFinishLaunching() {}
    // Starts the version gate.
    void applicationDidFinishLaunching();
    // The version check's answer: an empty map starts the class at once; an offer shows the
    // prompt first and keeps the room window hidden until the prompt is skipped or closed
    // (closing a forced prompt quits).
    void versionChecked(const QVariantMap &versionInfo);
    // Builds the room and starts the class; runs once per process.
    void p_applicationDidFinishLaunching();
    // The delegate's own get-URL handler: each later link goes to the room controller.
    void handleURLEvent(const QString &link);
    bool applicationShouldHandleReopen(bool /*hasVisibleWindows*/) { return true; }
    // A second start without a link: the update prompt comes to the front while it stands before
    // the room, otherwise the room window, out of the task bar when it was minimised.
    void bringToFront();
    // The process arguments the last launch-code source reads (the program's own by default).
    void setLaunchArguments(const QStringList &arguments) { m_launchArguments = arguments; }

    // --- the room window and its child windows -----------------------------------------------------
    // The room window, made with the delegate's first need of it.
    CustomMainWindow *window();
    CustomTitleView *titleView() const { return m_titleView; }
    RoomViewController *roomViewController() const { return m_roomViewController; }
    ChildRoomViewController *childRoomViewController() const { return m_childRoomViewController; }
    CollaborativeWebWindow *collaborativeWebWindow() const
    {
        return m_collaborativeWebWindow.get();
    }
    UpdateWindowController *updateWindow() const { return m_updateWindow; }
    void addCustomTitleView();
    void addChildWindow();
    void showCollaborativeWebWindow();
    // Passes the class name on to the title view.
    void getClassName(const QString &name);
    // A window was resized: the room window keeps its room 16:9 under the title strip within
    // the zoom bounds, and the overlays and the room's layout follow (see RoomWindowGeometry).
    void windowDidResized(QWidget *resized);
    void windowShouldZoom(const QRect &proposed) override;
    // A window moved: the room hears where its child view stands, for the share viewer's panels.
    void windowDidMove();
    // The collaborative web overlay, the child overlay and the child room view follow the room
    // view.
    void resetWindowFrame();
    RoomWindowGeometry::Bounds bounds() const { return m_bounds; }
    // The chat panel floats in its own window beside a desktop share, and goes back.
    void showAsChatWindow();
    void hidenAsChatWindow();
    QWidget *asChatWindow() const { return m_asChatWindow; }
    // The fault-report and version windows, opened by whoever listens to these signals.
    void bugReport() { emit bugReportRequested(); }
    void versionUpdate() { emit versionUpdateRequested(); }
    // Watches the default input (0) or output (1) device for volume and source changes.
    void speakerValumChange(int kind);
    // Makes the program's folder in the user's data folder; nothing is written into it.
    void writeLodPlayerPlugin();

    // --- quit and leave --------------------------------------------------------------------------
    // "teminateCancel": a quit request asks first; "teminate": quitting goes ahead.
    QString teminateStatus() const { return m_teminateStatus; }
    void setTeminateStatus(const QString &status) { m_teminateStatus = status; }
    bool isTeminate() const { return m_isTeminate; }
    int64_t refreshCount() const { return m_refreshCount; }
    // Every request to end the program passes here (Ctrl+Q, the last window closing, leaving):
    // it ends the program when applicationShouldTerminate() lets it.
    void requestTerminate();
    // The gates: true lets the program end (or the room window close) now.
    bool applicationShouldTerminate();
    bool windowShouldClose() override;
    void windowDidClose() override;
    bool applicationShouldTerminateAfterLastWindowClosed();
    // Shows the quit window that fits the user.
    void closeTerminate();
    // The teacher's choice: 0 ends the class, any other tag only leaves.
    void quitOrvandale(int tag);
    // Confirm (0) or cancel (any other tag) in a quit window.
    void closeWindow(int tag);
    // The leave poll's tick.
    void refreshLeaveSatatus();
    void exitApplication();
    // The 确定 of the notice that the class is over or that I was put out of it: the notice and
    // the room window go, and the program ends (the way out of terminate()).
    void ejectCloseWindow();
    void resetQuitButtonColors();
    // What ends the program once the gates let it (QCoreApplication::quit by default; tests
    // count).
    void setTerminateApplication(std::function<void()> terminate)
    {
        m_terminateApplication = std::move(terminate);
    }
    QTimer *leaveTimer() const { return m_leaveTimer; }

    QWidget *quitWindow() const { return m_quitWindow; }
    QWidget *attendQuitWindow() const { return m_attendQuitWindow; }
    QWidget *attentEjectWindow() const { return m_attentEjectWindow; }
    QPushButton *endButton() const { return m_endButton; }
    QPushButton *leaveButton() const { return m_leaveButton; }
    CustomButton *confirmBtn() const { return m_confirmBtn; }
    CustomButton *quitCancelButton() const { return m_quitCancelButton; }
    CustomButton *attendQuitButton() const { return m_attendQuitButton; }
    CustomButton *attendQuitCancelButton() const { return m_attendQuitCancelButton; }
    CustomButton *ejectButton() const { return m_ejectButton; }
    QLabel *closeTipsTF() const { return m_closeTipsTF; }

signals:
    void bugReportRequested();
    void versionUpdateRequested();

public:
    // --- logs and crash reports ------------------------------------------------------------------------
    // Starts the crash reporting on the log queue, sends both standard streams into a new dated
    // log file, then records its path and clears old log files on the log queue.
    void redirectNSlogToDocumentFolder();
    QString mylogPath() const;
    void clearUnusedlog();
    bool isBeforeDays(int32_t days, const QString &dataStr) const;
    void installCrashUnit();
    void handleCrashReport();

    // The serial queue of the log and crash-report file work; nullptr before the redirection.
    QThreadPool *logQueue() const { return m_logQueue.get(); }

private:
    // Marks the program free to quit and closes every window.
    void terminate();
    void applyPlacement(const RoomWindowGeometry::Placement &placement);
    void refreshRoomLayout();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildQuitWindows();
    bool joined() const;
    bool iAmTeacherSide() const;
    bool iAmSeated() const;
    // Leaves the class and asks the program to end.
    void leaveClass();
    void openLeavePageOnce();

    LogEnvironment m_environment;
    LogRedirector m_logRedirector{m_environment};
    CrashCollector m_crashCollector{m_environment};
    std::unique_ptr<QThreadPool> m_logQueue;

    std::unique_ptr<CustomMainWindow> m_window;
    QPointer<CustomTitleView> m_titleView;
    QPointer<RoomViewController> m_roomViewController;
    QPointer<ChildRoomViewController> m_childRoomViewController;
    std::unique_ptr<CollaborativeWebWindow> m_collaborativeWebWindow;
    QPointer<UpdateWindowController> m_updateWindow;
    QString m_teminateStatus;
    QStringList m_launchArguments;
    bool m_started = false;
    RoomWindowGeometry::Bounds m_bounds;
    QRectF m_roomViewFrame;
    QPointer<QWidget> m_asChatWindow;

    bool m_isTeminate = false;
    int64_t m_refreshCount = 0;
    QTimer *m_leaveTimer = nullptr;
    bool m_leavePageOpened = false;
    std::function<void()> m_terminateApplication;
    QPointer<QWidget> m_quitWindow;
    QPointer<QWidget> m_attendQuitWindow;
    QPointer<QWidget> m_attentEjectWindow;
    QPointer<QPushButton> m_endButton;
    QPointer<QPushButton> m_leaveButton;
    QPointer<CustomButton> m_confirmBtn;
    QPointer<CustomButton> m_quitCancelButton;
    QPointer<CustomButton> m_attendQuitButton;
    QPointer<CustomButton> m_attendQuitCancelButton;
    QPointer<CustomButton> m_ejectButton;
    QPointer<QLabel> m_closeTipsTF;
};
