/*
 * Runs one update from a single window: it reads the instructions, downloads the archive, installs
 * it on a work thread and offers to start the client again. applicationDidFinishLaunching() leads
 * through getUpdatePlistFile() and the check of the installed tree to download(); the download's
 * finished signal then leads to connectionDidFinishLoading(), and the work thread's result to
 * installationFinished(). The relaunch button and the closing of the window go by m_state, which
 * changes on this object's own thread. Failures at every stage meet in showFailure(), and the ways
 * out meet in terminateAndRelease(), which acts once.
 */
#include "updater/AppDelegate.h"

#include "updater/InstalledTree.h"
#include "updater/LaunchArgument.h"
#include "updater/UpdatePaths.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace updater {

namespace {

// Starts the client detached. The launch code reaches it on standard input, read from a file only
// this user can read in the private work folder; the file is gone once the client has started,
// as the started client holds it open.
bool relaunchClient(const QString &program, const QString &code)
{
    QProcess client;
    client.setProgram(program);
    client.setWorkingDirectory(QDir::homePath());
    if (code.isEmpty())
        return client.startDetached();
    if (!UpdatePaths::makeWorkFolder())
        return false;
    QTemporaryFile codeFile(UpdatePaths::workFolder() + "/launch-XXXXXX");
    // The written length is compared in UTF-8 bytes, not characters: one Chinese character counts
    // as three. The flush matters because the client opens the file by name and would not see
    // bytes still held in this process's buffer.
    if (!codeFile.open() || codeFile.write(code.toUtf8()) != code.toUtf8().size()
        || !codeFile.flush())
        return false;
    // Only the option goes on the command line, where other processes could read it; the code
    // itself stays in the file.
    client.setArguments({QString::fromLatin1(LaunchArgument::CodeStdinOption)});
    client.setStandardInputFile(codeFile.fileName());
    return client.startDetached();
}

// The window's texts; "update.finish" is the one the client's string tables share.
const char *const updateFinishText = "下载完成，正在安装新版本…";
const char *const downloadingText = "正在下载新版本…";
const char *const installedText = "新版本已安装，点击“重新启动”打开 Orvandale。";
const char *const closingText = "正在安装新版本，完成后自动退出。";
const char *const cannotUpdateText = "无法更新";
const char *const downloadFailedText = "下载失败";
const char *const installFailedText = "安装失败";

// Draws a white tick on a blue disc, so no image file is needed. The disc keeps 2 pixels clear on
// each side (2 + 44 + 2 = 48), which leaves room for its smoothed edge.
QPixmap finishedPicture()
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(47, 154, 255));
    painter.drawEllipse(QRectF(2, 2, 44, 44));
    QPainterPath tick;
    tick.moveTo(14, 25);
    tick.lineTo(21, 32);
    tick.lineTo(35, 17);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    return picture;
}

// An address as it may appear in the log: without user name, password, query or fragment, which
// may carry tokens.
QString loggableUrl(const QString &address)
{
    return QUrl(address).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

AppDelegate::AppDelegate()
    : AppDelegate(Options())
{}

// The handlers connected here use widgets that buildWindow() makes at the end; that order holds
// because no download starts before download() is called.
AppDelegate::AppDelegate(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_download(new ArchiveDownload(this))
{
    m_download->setLimits(m_options.downloadLimits);
    connect(m_download, &ArchiveDownload::progress, this, [this](qint64 received, qint64 total) {
        // While the total is unknown the bar keeps the busy range that download() set.
        if (total > 0) {
            m_progress->setRange(0, 1000);
            // Scaled to thousandths because byte counts may not fit the bar's int range: 5,000,000
            // of 20,000,000 bytes gives 250. The cap holds the bar at 1000 if more arrives than
            // was announced.
            m_progress->setValue(int(qMin<qint64>(1000, received * 1000 / total)));
        }
    });
    connect(m_download, &ArchiveDownload::finished, this, [this](bool ok, const QString &error) {
        if (ok)
            connectionDidFinishLoading();
        else
            showFailure(QString::fromUtf8(downloadFailedText), error, true);
    });
    buildWindow();
}

AppDelegate::~AppDelegate()
{
    // The work thread uses this object to hand over its result, so it must end before the members
    // go; during an installation this blocks until the installer returns.
    if (m_updateQueue) {
        m_updateQueue->wait();
        delete m_updateQueue;
    }
    // The window has no parent widget, so nothing else deletes it.
    delete m_window;
}

void AppDelegate::buildWindow()
{
    // Above ordinary windows, as an installer's panel.
    m_window = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    m_window->setObjectName("UpdaterWindow");
    m_window->setWindowTitle(QStringLiteral("Orvandale"));
    m_window->setMinimumWidth(420);
    // Close events reach eventFilter() this way, which can hold the window open during the
    // installation.
    m_window->installEventFilter(this);

    m_finishImage = new QLabel(m_window);
    m_finishImage->setPixmap(finishedPicture());
    m_updateLabel = new QLabel(m_window);
    // The label also shows error details, which must not be read as markup if they contain angle
    // brackets.
    m_updateLabel->setTextFormat(Qt::PlainText);
    m_updateLabel->setWordWrap(true);
    m_progress = new QProgressBar(m_window);
    m_progress->setTextVisible(false);
    m_loadButton = new QPushButton(QStringLiteral("重新启动"), m_window);
    m_retryButton = new QPushButton(QStringLiteral("重试"), m_window);
    m_quitButton = new QPushButton(QStringLiteral("退出"), m_window);
    m_retryButton->hide();
    m_quitButton->hide();
    m_loadButton->setEnabled(false);
    m_loadButton->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(m_finishImage);
    top->addWidget(m_updateLabel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_retryButton);
    buttons->addWidget(m_quitButton);
    buttons->addWidget(m_loadButton);
    auto *layout = new QVBoxLayout(m_window);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_loadButton, &QPushButton::clicked, this, &AppDelegate::installUpdateProduct);
    // The address comes from the instructions kept in memory, as the file was deleted when it was
    // read. A retry after a failed installation also starts again from the download.
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        download(m_instructions.downloadUrl);
    });
    connect(m_quitButton, &QPushButton::clicked, this, &AppDelegate::terminateAndRelease);
}

QString AppDelegate::mylogPath() const
{
    return UpdatePaths::mylogPath();
}

void AppDelegate::redirectNSlogToDocumentFolder()
{
    // The log folder is shared with the client and private to the user, whoever makes it first.
    const QString folder = mylogPath();
    // Permissions are narrowed only on a folder made here; one that already exists keeps its own.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = UpdatePaths::logFile();
    // Removed first so that the open below creates the file anew: the mode 0600 applies only on
    // creation.
    QFile::remove(path);
    qInfo().noquote() << "[Appdelegate] redirectNSlogToDocumentFolder :" << path;
    // O_NOFOLLOW makes the open fail if the path is a symbolic link. O_CLOEXEC covers this
    // descriptor alone; the copies made by dup2 do not carry it, so started programs inherit the
    // log as their output.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        qWarning().noquote() << "[Appdelegate] cannot open the log file; logging to standard error";
        return;
    }
    // Text still buffered belongs to the old destination and is written there before the
    // descriptors change.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Comes first so that the messages of the later steps land in the new log.
    if (m_options.redirectLog)
        redirectNSlogToDocumentFolder();
    qInfo().noquote() << "[Appdelegate] applicationDidFinishLaunching";
    m_finishImage->hide();
    m_loadButton->setEnabled(false);
    // Shown before anything is checked, so that a failure in the steps below has a window to
    // appear in.
    m_window->show();

    if (!getUpdatePlistFile())
        return;
    QString error;
    m_installedTree
        = InstalledTree::check(m_instructions.productPath, m_instructions.bundleName, &error);
    // An empty result means the tree was refused, with the reason in error. Nothing has been
    // downloaded yet, and retry is not offered.
    if (m_installedTree.isEmpty()) {
        showFailure(QString::fromUtf8(cannotUpdateText), error, false);
        return;
    }
    download(m_instructions.downloadUrl);
}

bool AppDelegate::getUpdatePlistFile()
{
    const QString path = UpdatePaths::instructionFile();
    UpdateInstructions instructions;
    QString error;
    const bool read = InstructionFile::read(path, &instructions, &error);
    // Read once: the launch code does not stay on disk, and an unusable file does not come back.
    QFile::remove(path);
    if (!read) {
        showFailure(QString::fromUtf8(cannotUpdateText), error, false);
        return false;
    }
    // Stored before validation, so the accessors return these values even when the check below
    // fails.
    m_instructions = instructions;
    qInfo().noquote() << "[Appdelegate] _updateUrl :" << loggableUrl(m_instructions.downloadUrl);
    qInfo().noquote() << "[Appdelegate] _lanchCode :"
                      << (m_instructions.launchCode.isEmpty() ? "(none)" : "(given)");
    qInfo().noquote() << "[Appdelegate] _bundleName :" << m_instructions.bundleName;
    qInfo().noquote() << "[Appdelegate] _productPath :" << m_instructions.productPath;
    if (!InstructionFile::validate(m_instructions, &error)) {
        showFailure(QString::fromUtf8(cannotUpdateText), error, false);
        return false;
    }
    return true;
}

// Also entered from the retry button, so it first undoes what showFailure() left on the window. It
// returns at once; progress and outcome arrive through the signals connected in the constructor.
void AppDelegate::download(const QString &updateUrl)
{
    m_state = State::Downloading;
    m_retryButton->hide();
    m_quitButton->hide();
    m_finishImage->hide();
    m_loadButton->setEnabled(false);
    m_updateLabel->setText(QString::fromUtf8(downloadingText));
    m_progress->setRange(0, 0); // busy until the size is known
    m_progress->show();
    if (!UpdatePaths::makeWorkFolder()) {
        showFailure(QString::fromUtf8(downloadFailedText),
                    QStringLiteral("cannot use the folder %1").arg(UpdatePaths::workFolder()),
                    false);
        return;
    }
    m_download->download(QUrl(updateUrl), UpdatePaths::archiveFile());
}

void AppDelegate::connectionDidFinishLoading()
{
    // Set before the thread starts, so a close request is held back from here on.
    m_state = State::Installing;
    m_progress->hide();
    m_updateLabel->setText(QString::fromUtf8(updateFinishText));
    m_finishImage->show();

    const QString archive = UpdatePaths::archiveFile();
    const QString workFolder = UpdatePaths::workFolder();
    // The thread gets its own copies and does not read members while this thread may change them.
    const UpdateInstructions instructions = m_instructions;
    PrivilegedRunner *runner = m_options.runner;
    const TreeReplacer::FaultHook faultHook = m_options.faultHook;
    // After a retry the earlier thread has already posted its result but may still be winding
    // down, and a QThread must not be deleted while it runs.
    if (m_updateQueue) {
        m_updateQueue->wait();
        delete m_updateQueue;
    }
    m_updateQueue = QThread::create([this, archive, workFolder, instructions, runner, faultHook] {
        UpdateInstaller installer(runner);
        installer.setFaultHook(faultHook);
        const UpdateInstaller::Result result = installer.install(archive, instructions, workFolder);
        // Queued so that the result is handled on this object's thread, the one where widgets may
        // be touched.
        QMetaObject::invokeMethod(
            this, [this, result] { installationFinished(result); }, Qt::QueuedConnection);
    });
    m_updateQueue->setObjectName("com.vantix.updater");
    m_updateQueue->start();
}

void AppDelegate::installationFinished(const UpdateInstaller::Result &result)
{
    if (result.ok) {
        m_state = State::Ready;
        qInfo().noquote() << "[Appdelegate] installed" << m_installedTree;
        m_updateLabel->setText(QString::fromUtf8(installedText));
        m_loadButton->setEnabled(true);
    } else {
        showFailure(QString::fromUtf8(installFailedText), result.message, result.canRetry);
    }
    // A close request made during the installation is honoured now, after success and failure
    // alike.
    if (m_quitWhenInstalled)
        terminateAndRelease();
}

// Common end of every failed stage. Leaving the Installing state lets the window close again, and
// the relaunch button stays disabled because only a successful installation reaches Ready.
void AppDelegate::showFailure(const QString &headline, const QString &detail, bool canRetry)
{
    m_state = State::Failed;
    qInfo().noquote() << "[Appdelegate]" << headline << ":" << detail;
    m_progress->hide();
    m_finishImage->hide();
    m_loadButton->setEnabled(false);
    m_updateLabel->setText(headline + "\n" + detail);
    m_retryButton->setVisible(canRetry);
    m_quitButton->show();
}

void AppDelegate::installUpdateProduct()
{
    if (m_state != State::Ready)
        return;
    const QString program
        = InstalledTree::clientExecutable(m_installedTree, m_instructions.bundleName);
    const QString code = LaunchArgument::relaunchCode(m_instructions.launchCode);
    qInfo().noquote() << "[Appdelegate] relaunch" << program
                      << (code.isEmpty() ? "without launch code" : "with the launch code");
    if (!relaunchClient(program, code))
        qInfo().noquote() << "[Appdelegate] relaunch failed";
    qInfo().noquote() << "[Appdelegate] terminate app";
    terminateAndRelease();
}

// Returns false to keep the window open. During the installation the request is only noted, and
// installationFinished() carries it out.
bool AppDelegate::windowShouldClose()
{
    if (m_state == State::Installing) {
        m_quitWhenInstalled = true;
        m_updateLabel->setText(QString::fromUtf8(closingText));
        return false;
    }
    terminateAndRelease();
    return true;
}

void AppDelegate::terminateAndRelease()
{
    if (m_terminated)
        return;
    // Set before the window is hidden, so a second call does nothing and eventFilter() no longer
    // holds back close events.
    m_terminated = true;
    m_download->abort();
    m_window->hide();
    if (m_options.terminate)
        m_options.terminate();
    else
        QCoreApplication::exit(0);
}

// A refused close is both ignored, which tells Qt to keep the window, and consumed by returning
// true, so the window's own handler cannot accept it. Other events pass on unchanged.
bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && !m_terminated) {
        if (!windowShouldClose()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace updater
