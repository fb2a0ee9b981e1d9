#include "app/AppDelegate.h"

#include "app/CrashReporter.h"
#include "app/CustomMainWindow.h"
#include "app/DummyApp.h"
#include "app/HttpRequest.h"
#include "app/UpdateWindowController.h"
#include "app/UrlEvents.h"
#include "bridge/PermissionAlert.h"
#include "collab/CollaborativeWebWindow.h"
#include "platform/StandardFolders.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QScreen>

AppDelegate::AppDelegate(const LogEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
{}

AppDelegate::~AppDelegate()
{
    if (m_logQueue)
        m_logQueue->waitForDone();
    if (m_updateWindow)
        delete m_updateWindow;
}

CustomMainWindow *AppDelegate::window()
{
    if (!m_window) {
        m_window = std::make_unique<CustomMainWindow>();
        // Camera and microphone alerts belong to the room window.
        PermissionAlert::setMainWindow(m_window.get());
    }
    return m_window.get();
}

void AppDelegate::applicationDidFinishLaunching()
{
    QPointer<AppDelegate> self(this);
    HttpRequest::sharedInstanced()->checkVersion([self](const QVariantMap &versionInfo) {
        if (self)
            self->versionChecked(versionInfo);
    });
}

void AppDelegate::versionChecked(const QVariantMap &versionInfo)
{
    if (versionInfo.isEmpty()) {
        p_applicationDidFinishLaunching();
        return;
    }
    m_updateWindow = new UpdateWindowController("UpdateWindowController", versionInfo);
    m_updateWindow->showWindow();
    window()->hide();
    // A forced update offers no skip: the class is never entered with this version, and closing
    // the prompt ends the program.
    QPointer<AppDelegate> self(this);
    m_updateWindow->setQuitCallBack([self] {
        if (self)
            self->terminate();
    });
    m_updateWindow->setSkipCallBack([self] {
        if (!self)
            return;
        self->m_updateWindow->close();
        self->m_updateWindow->deleteLater();
        self->m_updateWindow = nullptr;
        self->window()->show();
        self->window()->raise();
        self->window()->activateWindow();
        self->p_applicationDidFinishLaunching();
    });
}

void AppDelegate::p_applicationDidFinishLaunching()
{
    if (m_started)
        return;
    m_started = true;

    m_roomViewController = new RoomViewController("RoomViewController");
    m_roomViewController->closeMainWindow();
    m_roomViewController->setCloseWindowTerminateCallBack([this] { terminate(); });

    CustomMainWindow *room = window();
    QPalette black = room->contentView()->palette();
    black.setColor(QPalette::Window, Qt::black);
    room->contentView()->setPalette(black);
    room->zoom();

    m_roomViewController->setParent(room->contentView());
    placeRoomView();
    m_roomViewController->show();
    m_roomViewController->resetWindowView();

    addCustomTitleView();
    room->show();
    room->raise();

    redirectNSlogToDocumentFolder();
    writeLodPlayerPlugin();
    showCollaborativeWebWindow();
    addChildWindow();
    m_roomViewController->resetWindowView();
    m_teminateStatus = "teminateCancel";
    connect(room, &CustomMainWindow::windowDidResize, this, &AppDelegate::windowDidResized);

    // The launch code: a link caught before start-up, else (with this delegate now handling
    // later links) the last process argument when it is a launch code itself.
    std::optional<QString> code = DummyApp::sharedDummyApp()->launchCode();
    if (!code) {
        UrlEvents::setHandler([this](const QString &link) { handleURLEvent(link); });
        // The screen's scale goes to the log before the last argument is read.
        const qreal scale = room->screen() ? room->screen()->devicePixelRatio() : 1.0;
        qInfo().noquote() << "[Appdelegate] " + QString::asprintf("%.2f", scale);
        const QStringList arguments
            = m_launchArguments.isEmpty() ? QCoreApplication::arguments() : m_launchArguments;
        if (arguments.size() > 1 && arguments.constLast().startsWith(QStringLiteral("vantixorva")))
            code = arguments.constLast();
    }
    if (code)
        m_roomViewController->launcherWithParam(*code);
}

void AppDelegate::handleURLEvent(const QString &link)
{
    if (m_roomViewController)
        m_roomViewController->launcherWithParam(DummyApp::launchCodeFromLink(link));
}

void AppDelegate::bringToFront()
{
    QWidget *front = m_updateWindow ? static_cast<QWidget *>(m_updateWindow) : window();
    front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    front->show();
    front->raise();
    front->activateWindow();
}

void AppDelegate::placeRoomView()
{
    if (!m_roomViewController || !m_window)
        return;
    int height = m_window->height() - CustomMainWindow::TitleStripHeight;
    int width = height * 16 / 9;
    // A screen less wide than 16:9 keeps the whole room in view, narrower.
    if (width > m_window->width()) {
        width = m_window->width();
        height = width * 9 / 16;
    }
    // At the bottom of the content view, centred, 16:9 under the title strip.
    const QRect frame((m_window->width() - width) / 2, m_window->height() - height, width, height);
    m_roomViewController->setGeometry(frame);
    if (m_childRoomViewController)
        m_childRoomViewController->setGeometry(frame);
}

void AppDelegate::windowDidResized()
{
    placeRoomView();
    if (m_roomViewController)
        m_roomViewController->resetWindowView();
}

void AppDelegate::addCustomTitleView()
{
    if (m_titleView)
        return;
    m_titleView = new CustomTitleView(QRect(0, 0, window()->width(), 30));
    window()->createTitleBarView(m_titleView);
    if (m_roomViewController)
        m_roomViewController->setTitleView(m_titleView);
}

void AppDelegate::addChildWindow()
{
    if (m_childRoomViewController)
        return;
    // The child view lies over the room view in the same window, above it.
    m_childRoomViewController
        = new ChildRoomViewController("ChildRoomViewController", window()->contentView());
    placeRoomView();
    m_childRoomViewController->show();
    m_childRoomViewController->raise();
}

void AppDelegate::showCollaborativeWebWindow()
{
    if (!m_collaborativeWebWindow)
        m_collaborativeWebWindow = std::make_unique<CollaborativeWebWindow>();
    if (m_roomViewController)
        m_roomViewController->setCollaborativeWebWindow(m_collaborativeWebWindow.get());
}

void AppDelegate::getClassName(const QString &name)
{
    if (m_titleView)
        m_titleView->getClassName(name);
}

void AppDelegate::writeLodPlayerPlugin()
{
    // Only this folder, no parents; a failure changes nothing.
    QDir().mkdir(StandardFolders::applicationDataFolder("Orvandale"));
}

void AppDelegate::terminate()
{
    m_teminateStatus = "teminate";
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void AppDelegate::redirectNSlogToDocumentFolder()
{
    if (m_logQueue)
        return; // once per process
    // One thread, first come first served: a serial queue.
    m_logQueue = std::make_unique<QThreadPool>();
    m_logQueue->setObjectName("com.vantix.log.handle");
    m_logQueue->setMaxThreadCount(1);
    // The crash reporting starts before the new log path is recorded below, so it still sees the
    // path of the previous run: the run whose crash it collects.
    m_logQueue->start([this] { installCrashUnit(); });
    // The main thread gets a signal stack of its own, so that a stack overflow is reported too.
    CrashReporter::installAlternateSignalStack();

    const std::optional<QString> path = m_logRedirector.redirect();
    if (!path)
        return;
    m_logQueue->start([this, logPath = *path] {
        m_logRedirector.recordLogPath(logPath);
        m_environment.reporter->setLogPath(logPath);
        clearUnusedlog();
    });
}

QString AppDelegate::mylogPath() const
{
    return m_logRedirector.mylogPath();
}

void AppDelegate::clearUnusedlog()
{
    m_logRedirector.clearUnusedlog();
}

bool AppDelegate::isBeforeDays(int32_t days, const QString &dataStr) const
{
    return m_logRedirector.isBeforeDays(days, dataStr);
}

void AppDelegate::installCrashUnit()
{
    m_crashCollector.installCrashUnit();
}

void AppDelegate::handleCrashReport()
{
    m_crashCollector.handleCrashReport();
}
