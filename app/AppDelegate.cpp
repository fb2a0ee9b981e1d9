#include "app/AppDelegate.h"

#include "app/CrashReporter.h"
#include "app/CustomMainWindow.h"
#include "app/DummyApp.h"
#include "app/HttpRequest.h"
#include "app/NetDetailViewController.h"
#include "app/NetSelectWindowController.h"
#include "app/QuitWindow.h"
#include "app/UpdateWindowController.h"
#include "app/UrlEvents.h"
#include "bridge/PermissionAlert.h"
#include "chat/ChatMainView.h"
#include "collab/CollaborativeWebWindow.h"
#include "documents/DocView.h"
#include "platform/AudioDeviceMonitor.h"
#include "platform/StandardFolders.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "sharing/AsChatWindow.h"
#include "tools/StudentClassReport.h"
#include "ui/Geometry.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

AppDelegate::AppDelegate(const LogEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
{}

AppDelegate::~AppDelegate()
{
    qApp->removeEventFilter(this);
    if (m_window)
        m_window->setDelegate(nullptr);
    delete m_quitWindow;
    delete m_attendQuitWindow;
    delete m_attentEjectWindow;
    delete m_asChatWindow;
    if (m_logQueue)
        m_logQueue->waitForDone();
    if (m_updateWindow)
        delete m_updateWindow;
}

CustomMainWindow *AppDelegate::window()
{
    if (!m_window) {
        m_window = std::make_unique<CustomMainWindow>();
        // Camera and microphone alerts belong to the room window; dialogs open over it.
        PermissionAlert::setMainWindow(m_window.get());
        WindowPlacement::setRoomWindow(m_window.get());
        connect(
            m_window.get(), &CustomMainWindow::quitRequested, this, &AppDelegate::requestTerminate);
        connect(
            m_window.get(), &CustomMainWindow::bugReportRequested, this, &AppDelegate::bugReport);
        connect(m_window.get(),
                &CustomMainWindow::versionUpdateRequested,
                this,
                &AppDelegate::versionUpdate);
        buildQuitWindows();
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
    // The document area fetches pictures and page thumbnails, and sends pictures, through the
    // HTTP helper.
    if (DocView *docs = m_roomViewController->docView()) {
        docs->setRequest(
            [](const QString &path, const QVariantMap &params, DocView::Completion completion) {
                HttpRequest::sharedInstanced()->downloadWithUrlString(
                    path, params, std::move(completion));
            });
        docs->setUploader(
            [](const QString &path, const QVariantMap &form, DocView::UploadCompletion done) {
                HttpRequest::sharedInstanced()->uploadWithUrlString(path, form, std::move(done));
            });
    }
    m_roomViewController->closeMainWindow();
    m_roomViewController->setCloseWindowTerminateCallBack([this] { terminate(); });
    m_roomViewController->setResetWindowFrameHandler([this] { resetWindowFrame(); });
    m_roomViewController->setAsChatWindowHandlers([this] { showAsChatWindow(); },
                                                  [this] { hidenAsChatWindow(); });
    m_roomViewController->setLeaveNoticeHandler([this](const QString &text) {
        // The room is over for this user: quitting asks nothing more.
        m_teminateStatus = "teminate";
        m_closeTipsTF->setText(text);
        QPalette red = m_attentEjectWindow->palette();
        red.setColor(QPalette::Window, QColor::fromRgbF(0.21875f, 0.23046875f, 0.2578125f, 1));
        m_attentEjectWindow->setPalette(red);
        m_attentEjectWindow->setAutoFillBackground(true);
        WindowPlacement::centre(m_attentEjectWindow);
        // A class report on screen stays readable: the notice goes beside it, not over its rows.
        if (QWidget *report = m_roomViewController->studentReport(); report && report->isVisible())
            WindowPlacement::placeBeside(m_attentEjectWindow, report);
        // In front of the room window and with the keyboard: a window manager may otherwise map
        // it behind the window that has the focus, where nobody sees or reaches it.
        m_attentEjectWindow->show();
        m_attentEjectWindow->raise();
        m_attentEjectWindow->activateWindow();
    });

    CustomMainWindow *room = window();
    QPalette black = room->contentView()->palette();
    black.setColor(QPalette::Window, Qt::black);
    room->contentView()->setPalette(black);
    room->zoom();

    m_roomViewController->setParent(room->contentView());
    m_roomViewFrame = RoomWindowGeometry::roomViewFrame(room->size());
    m_roomViewController->setGeometry(m_roomViewFrame.toRect());
    m_roomViewController->show();
    m_roomViewController->resetWindowView();

    resetQuitButtonColors();
    addCustomTitleView();
    room->show();
    room->raise();
    for (QWidget *quit :
         {m_quitWindow.data(), m_attendQuitWindow.data(), m_attentEjectWindow.data()})
        quit->hide();

    redirectNSlogToDocumentFolder();
    writeLodPlayerPlugin();
    showCollaborativeWebWindow();
    addChildWindow();
    m_roomViewController->resetWindowView();
    m_teminateStatus = "teminateCancel";
    // The resize and the move of every window of the program.
    qApp->installEventFilter(this);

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

    room->setDelegate(this);
    speakerValumChange(0);
    speakerValumChange(1);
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

// --- the room window and what rides on it ----------------------------------------------------------

namespace {

QRectF screenFrame(const QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->geometry()) : QRectF(window->geometry());
}

} // namespace

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::Move) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // A button's tip coming up changes nothing of the room: laying the room out again for it
        // would close what the user has open over the room, the tile menu among them.
        if (widget->isWindow() && widget->windowType() != Qt::ToolTip) {
            if (type == QEvent::Resize)
                windowDidResized(widget);
            else
                windowDidMove();
        }
    }
    // The collaborative web overlay takes the pointer only while its browser shows.
    // The cast fails while the window is being destroyed (it hides its children then). It is
    // made only for a show or a hide: the filter sees every event of the program, the heart
    // beat's timer a hundred times a second among them.
    if (type == QEvent::Show || type == QEvent::Hide) {
        auto *web = qobject_cast<CollaborativeWebWindow *>(m_collaborativeWebWindow.get());
        if (web && watched == web->collaborativeWebView())
            web->setAttribute(Qt::WA_TransparentForMouseEvents, type == QEvent::Hide);
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::windowDidResized(QWidget *resized)
{
    if (!m_window || !m_started)
        return;
    const bool isRoomWindow = resized == m_window.get();
    const RoomWindowGeometry::Placement placement = RoomWindowGeometry::resized(
        QRectF(m_window->geometry()), screenFrame(m_window.get()), m_bounds, isRoomWindow);
    applyPlacement(placement);
    windowDidMove();
}

void AppDelegate::windowShouldZoom(const QRect &proposed)
{
    if (!m_window)
        return;
    applyPlacement(
        RoomWindowGeometry::zoomed(QRectF(proposed), screenFrame(m_window.get()), m_bounds));
}

void AppDelegate::applyPlacement(const RoomWindowGeometry::Placement &placement)
{
    m_bounds = placement.bounds;
    if (!placement.relayout)
        return;
    if (placement.windowFrame) {
        m_window->setGeometry(placement.windowFrame->toRect());
        if (placement.redrawNow)
            m_window->repaint();
    }
    m_roomViewFrame = placement.roomView;
    if (m_roomViewController)
        m_roomViewController->setGeometry(m_roomViewFrame.toRect());
    resetWindowFrame();
    refreshRoomLayout();
}

void AppDelegate::refreshRoomLayout()
{
    if (m_roomViewController)
        m_roomViewController->resetWindowView();
    m_window->resetTitleViewBtn();
    if (m_titleView)
        m_titleView->resetViewFrame();
    if (m_roomViewController) {
        m_roomViewController->updateOfflineViewFrame();
        m_roomViewController->updateGuideFrame();
    }
}

void AppDelegate::resetWindowFrame()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    const QSizeF size = m_window->size();
    if (m_collaborativeWebWindow) {
        m_collaborativeWebWindow->setGeometry(
            RoomWindowGeometry::collaborativeWebFrame(size, m_roomViewFrame).toRect());
        m_collaborativeWebWindow->raise();
    }
    if (m_childRoomViewController) {
        const QRectF child = RoomWindowGeometry::childWindowFrame(size);
        m_childRoomViewController->setGeometry(
            RoomWindowGeometry::childRoomViewFrame(size, m_roomViewFrame)
                .translated(child.topLeft())
                .toRect());
        m_childRoomViewController->raise();
    }
}

void AppDelegate::windowDidMove()
{
    if (!m_window || !m_roomViewController || !m_childRoomViewController)
        return;
    // Measured from the bottom left of the screen, as the share viewer places its panels.
    const QRectF screen = screenFrame(m_window.get());
    const QRect child = m_childRoomViewController->geometry();
    const QRect window = m_window->geometry();
    m_roomViewController->setMinX(window.x() + child.x());
    const QRectF childWindow = RoomWindowGeometry::childWindowFrame(m_window->size());
    m_roomViewController->setMinY(screen.bottom() - (window.y() + childWindow.bottom()));
}

void AppDelegate::addCustomTitleView()
{
    if (m_titleView)
        return;
    m_titleView = new CustomTitleView(QRect(0, 0, window()->width(), 30));
    window()->createTitleBarView(m_titleView);
    m_titleView->setNetWindowFactory([] {
        auto *dialog = new NetSelectWindowController("NetSelectWindowController");
        dialog->showWindow();
        return dialog;
    });
    m_titleView->setNetDetailFactory([] {
        auto *detail = new NetDetailViewController("NetDetailViewController");
        return CustomTitleView::NetDetail{
            detail, [view = QPointer<NetDetailViewController>(detail)](float sent, float received) {
                if (view)
                    view->setnetWorkData(sent, received);
            }};
    });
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
    m_childRoomViewController->show();
    resetWindowFrame();
}

void AppDelegate::showCollaborativeWebWindow()
{
    if (!m_collaborativeWebWindow) {
        m_collaborativeWebWindow = std::make_unique<CollaborativeWebWindow>();
        // An overlay of the room window, over the share area; clear until its browser shows.
        m_collaborativeWebWindow->setParent(window()->contentView(), Qt::Widget);
        m_collaborativeWebWindow->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_collaborativeWebWindow->collaborativeWebView()->installEventFilter(this);
        m_collaborativeWebWindow->show();
    }
    if (m_roomViewController)
        m_roomViewController->setCollaborativeWebWindow(m_collaborativeWebWindow.get());
    resetWindowFrame();
}

void AppDelegate::showAsChatWindow()
{
    if (m_asChatWindow) {
        m_asChatWindow->hide();
        m_asChatWindow->deleteLater();
        m_asChatWindow = nullptr;
    }
    ChatMainView *chat
        = m_childRoomViewController ? m_childRoomViewController->chatView() : nullptr;
    auto *chatWindow = new AsChatWindow;
    m_asChatWindow = chatWindow;
    const QRectF screen = screenFrame(window());
    // 94 points in from the screen's right edge and 80 up from its bottom.
    m_asChatWindow->setGeometry(
        int(screen.right() - 320 - 94), int(screen.bottom() - 80 - 535), 320, 535);
    if (chat) {
        if (QWidget *close = chat->findChild<QWidget *>("closeButton"))
            close->hide();
        // Inside the floating chat window the panel is moved with its window, not dragged.
        chat->setIsAs(true);
    }
    chatWindow->setChatPanel(chat);
    m_asChatWindow->show();
    m_asChatWindow->raise();
}

void AppDelegate::hidenAsChatWindow()
{
    if (!m_asChatWindow)
        return;
    ChatMainView *chat
        = m_childRoomViewController ? m_childRoomViewController->chatView() : nullptr;
    if (chat && chat->parentWidget() == m_asChatWindow) {
        ChildRoomViewController *child = m_childRoomViewController;
        const QRectF bar
            = Geometry::toBottomLeft(QRectF(child->tabbarView()->geometry()), child->height());
        chat->setParent(child);
        chat->setGeometry(Geometry::fromBottomLeftRect(QRectF(bar.x() - 320 - 10, 10, 320, 500),
                                                       child->height()));
        chat->hide();
        if (QWidget *close = chat->findChild<QWidget *>("closeButton"))
            close->show();
        chat->setIsAs(false);
        chat->lower();
    }
    m_asChatWindow->hide();
    m_asChatWindow->deleteLater();
    m_asChatWindow = nullptr;
    window()->clearFocus();
}

void AppDelegate::speakerValumChange(int kind)
{
    AudioDeviceMonitor::shared().watchDefaultDevice(kind);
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
