#pragma once

#include "updater/ArchiveDownload.h"
#include "updater/InstructionFile.h"
#include "updater/TreeReplacer.h"
#include "updater/UpdateInstaller.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QWidget;

namespace updater {

class PrivilegedRunner;

// The updater program: its one window, the download, the installation on a work thread and the
// relaunch. It reads the instruction file the client left in the work folder, downloads the
// archive, installs it in place of the client tree the instructions name, and offers to start
// the new client with the launch code once the installation succeeded. A failed download or
// installation shows what went wrong with "retry" (only where a second attempt may go
// differently, see UpdateInstaller::Result) and "quit";
// the client is then never started from here.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        bool redirectLog = true;
        ArchiveDownload::Limits downloadLimits;
        PrivilegedRunner *runner = nullptr; // the pkexec runner when none; not owned
        TreeReplacer::FaultHook faultHook;
        std::function<void()> terminate; // ends the process with status 0 when not set
    };
    enum class State {
        Starting,
        Downloading,
        Installing,
        Ready,
        Failed
    };

    AppDelegate();
    explicit AppDelegate(Options options, QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Starts a new Updater.log in the log folder and sends standard output and error into it.
    void redirectNSlogToDocumentFolder();
    QString mylogPath() const;
    // Reads the instruction file into the properties and deletes it; false when there is none
    // or it cannot be used.
    bool getUpdatePlistFile();
    void download(const QString &updateUrl);
    void connectionDidFinishLoading();
    // The relaunch button: starts the installed client with the launch code and ends.
    void installUpdateProduct();
    void terminateAndRelease();
    // Closing the window ends the updater, except while the installation runs: then it ends as
    // soon as the installation is through, so a client is always left in place.
    bool windowShouldClose();

    State state() const { return m_state; }
    QWidget *window() const { return m_window; }
    QLabel *updateLabel() const { return m_updateLabel; }
    QLabel *finishImage() const { return m_finishImage; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *loadButton() const { return m_loadButton; }
    QPushButton *retryButton() const { return m_retryButton; }
    QPushButton *quitButton() const { return m_quitButton; }
    QString updateUrl() const { return m_instructions.downloadUrl; }
    QString productPath() const { return m_instructions.productPath; }
    QString lanchCode() const { return m_instructions.launchCode; }
    QString bundleName() const { return m_instructions.bundleName; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void showFailure(const QString &headline, const QString &detail, bool canRetry);
    void installationFinished(const UpdateInstaller::Result &result);

    Options m_options;
    State m_state = State::Starting;
    UpdateInstructions m_instructions;
    QString m_installedTree;
    ArchiveDownload *m_download;
    QThread *m_updateQueue = nullptr;
    bool m_quitWhenInstalled = false;
    bool m_terminated = false;

    QWidget *m_window = nullptr;
    QLabel *m_updateLabel = nullptr;
    QLabel *m_finishImage = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_loadButton = nullptr;
    QPushButton *m_retryButton = nullptr;
    QPushButton *m_quitButton = nullptr;
};

} // namespace updater
