#include "app/AppDelegate.h"
#include "app/BugReportWindowController.h"
#include "app/CustomMainWindow.h"
#include "app/DummyApp.h"
#include "app/HttpRequest.h"
#include "app/LaunchCodeSource.h"
#include "app/UrlEvents.h"
#include "app/VersionUpdateWindowController.h"
#include "app/VoteTransformManager.h"
#include "chat/ChatPictureLoader.h"
#include "chat/ChatPictureUploader.h"
#include "frameworks/site/src/SiteServer.h"
#include "platform/LinkHandOff.h"
#include "platform/ListenerThread.h"
#include "platform/PostService.h"
#include "platform/SideGlibContext.h"
#include "ui/ButtonNames.h"
#include "votes/VotePictureLoader.h"
#include "votes/VotePictureUploader.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

#include <memory>

namespace {

// The chat panel's pictures come down through the HTTP helper, into memory, from the class's
// picture server alone.
class ChatPicturesThroughHttp : public ChatPictureLoader
{
public:
    void fetch(const QUrl &url,
               qint64 maxBytes,
               int timeoutMs,
               std::function<void(const QByteArray &)> completion) override
    {
        HttpRequest::sharedInstanced()->fetchPicture(
            url, maxBytes, timeoutMs, std::move(completion));
    }
};

// The chat panel's pictures go up the way vote pictures do.
class ChatPicturesThroughVoteUploads : public ChatPictureUploader
{
public:
    QString specsFromImageData(const QByteArray &data) override
    {
        return VoteTransformManager::specsFromImageData(data).value_or(QString());
    }
    void uploadWithImageData(const QByteArray &data,
                             const QString &name,
                             const QString &specs,
                             std::function<void(const QStringList &)> completion) override
    {
        VoteTransformManager::sharedInstanced()->uploadWithImageData(
            data, name, specs, std::move(completion));
    }
};

// The paper windows' pictures come down the same way, from the same server alone.
class VotePicturesThroughHttp : public VotePictureLoader
{
public:
    void fetch(const QUrl &url,
               qint64 maxBytes,
               int timeoutMs,
               std::function<void(const QByteArray &)> completion) override
    {
        HttpRequest::sharedInstanced()->fetchPicture(
            url, maxBytes, timeoutMs, std::move(completion));
    }
};

// A question's local pictures go up before the question is handed back.
class VotePicturesThroughTransform : public VotePictureUploader
{
public:
    void uploadImagesWithModel(const std::shared_ptr<VoteQaModel> &model,
                               std::function<void(bool)> completion) override
    {
        VoteTransformManager::sharedInstanced()->uploadImagesWithModel(model,
                                                                       std::move(completion));
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Nothing here draws through OpenGL (frame and page views draw in software) and nothing needs
    // contexts shared across windows: no OpenGL attribute is set, and none is loaded at start.
    QApplication app(argc, argv);
    // The device and network watches of the GLib-based libraries wait beside the main loop
    // instead of being prepared and polled on each of its passes.
    SideGlibContext::installForProcess();
    QCoreApplication::setOrganizationName("Orvandale");
    QCoreApplication::setApplicationName("Orvandale");
    // Every way out passes the application delegate's gates; closing the last window is one.
    app.setQuitOnLastWindowClosed(false);
    // A screen reader names each picture button by its tool tip.
    ButtonNames::followEveryButton();

    const QStringList arguments = QCoreApplication::arguments();
    // A launch code may come from a private file or standard input instead of the command line,
    // where every local user could read it.
    QFile standardInput;
    standardInput.open(stdin, QIODevice::ReadOnly);
    const LaunchCodeSource::Result privateCode
        = LaunchCodeSource::fromArguments(arguments, standardInput);
    standardInput.close();
    if (privateCode.asked && privateCode.code.isEmpty()) {
        qCritical().noquote() << "orvandale: " + privateCode.error;
        return 2;
    }
    const QString link
        = privateCode.asked ? privateCode.code : UrlEvents::linkFromArguments(arguments);
    // A second start hands its link (or, without one, a request to show the room window) to the
    // program already running, and ends.
    auto handOff = std::make_unique<LinkHandOff>();
    const UrlEvents::StartDecision start = UrlEvents::decideStart(*handOff, link);
    if (!start.startHere) {
        if (!start.message.isEmpty())
            qCritical().noquote() << start.message;
        return start.exitCode;
    }
    // The hand-off's socket and the local site's server wait for connections on a thread of
    // their own, so that the main loop's passes (a hundred a second in a class) poll neither.
    ListenerThread listeners;
    LinkHandOff *const linkHandOff = handOff.release();

    // Links are caught from the start; the application delegate takes over once it is ready.
    UrlEvents::setHandler(
        [](const QString &link) { DummyApp::sharedDummyApp()->handleURLEvent(link); });
    QObject::connect(linkHandOff, &LinkHandOff::linkReceived, &app, &UrlEvents::deliver);
    listeners.adopt(linkHandOff);

    // The local stand-in for the class site's web servers, beside the embedded class service: the
    // service pushes its addresses to the class, and the version file comes from it unless the
    // user names another.
    auto *site = new SiteServer;
    if (site->listen()) {
        site->publishSiteSettings();
        HttpRequest::setDefaultVersionFileUrl(site->versionFileUrl());
    }
    listeners.adopt(site);

    // Vote and chat pictures go up through the HTTP helper, naming the site the diagnostic
    // service learnt at join.
    VoteTransformManager::sharedInstanced()->setUploader(std::shared_ptr<ImageUploader>(
        HttpRequest::sharedInstanced(), [](ImageUploader *) { /* lives for the whole run */ }));
    VoteTransformManager::sharedInstanced()->setSiteIdProvider(
        [] { return PostService::sharePostService()->userSiteId(); });
    ChatPictureUploader::setShared(std::make_shared<ChatPicturesThroughVoteUploads>());
    ChatPictureLoader::setShared(std::make_shared<ChatPicturesThroughHttp>());
    VotePictureLoader::setShared(std::make_shared<VotePicturesThroughHttp>());
    VotePictureUploader::setShared(std::make_shared<VotePicturesThroughTransform>());

    AppDelegate delegate;
    QObject::connect(
        linkHandOff, &LinkHandOff::raiseRequested, &delegate, &AppDelegate::bringToFront);
    // The title strip's menu: one fault report window and one version window at a time; the
    // version window opens once the version file has been fetched (or could not be).
    QPointer<BugReportWindowController> bugReport;
    QObject::connect(&delegate, &AppDelegate::bugReportRequested, &delegate, [&bugReport] {
        if (!bugReport) {
            bugReport = new BugReportWindowController("BugReportWindowController",
                                                      PostService::sharePostService());
            bugReport->setAttribute(Qt::WA_DeleteOnClose);
        }
        bugReport->showWindow();
    });
    QPointer<VersionUpdateWindowController> versionWindow;
    QObject::connect(&delegate, &AppDelegate::versionUpdateRequested, &delegate, [&versionWindow] {
        if (versionWindow) {
            versionWindow->showWindow();
            return;
        }
        HttpRequest::sharedInstanced()->checkVersionForCompleteResult(
            [&versionWindow](const QVariantMap &file, bool fetched) {
                if (versionWindow)
                    return;
                versionWindow = new VersionUpdateWindowController(
                    "VersionUpdateWindowController", file, fetched);
                versionWindow->setAttribute(Qt::WA_DeleteOnClose);
                versionWindow->showWindow();
            });
    });
    // The room window is shown once the room is built in it (or the update prompt is skipped), not
    // empty before the version check.
    delegate.applicationWillFinishLaunching();
    for (int i = 1; i < arguments.size(); ++i) {
        if (UrlEvents::isClassLink(arguments.at(i)))
            UrlEvents::deliver(arguments.at(i));
    }
    if (privateCode.asked)
        UrlEvents::deliver(privateCode.code);
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return app.exec();
}
