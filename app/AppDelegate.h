#pragma once

#include "app/CrashCollector.h"
#include "app/LogEnvironment.h"
#include "app/LogRedirector.h"
#include "app/UpdateWindowController.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class CollaborativeWebWindow;
class CustomMainWindow;

// The application delegate: the program's start-up. It waits for the version check, builds the
// room window with the room controller's view, sets up the log file and the crash reports, and
// hands the class's launch code to the room controller.
class AppDelegate : public QObject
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
    // Keeps the room view 16:9 under the title strip, and the child view over it.
    void windowDidResized();
    // Makes the program's folder in the user's data folder; nothing is written into it.
    void writeLodPlayerPlugin();

    // "teminateCancel": a quit request asks first; "teminate": quitting goes ahead.
    QString teminateStatus() const { return m_teminateStatus; }
    void setTeminateStatus(const QString &status) { m_teminateStatus = status; }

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
    void placeRoomView();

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
};
