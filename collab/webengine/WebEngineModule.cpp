// The web engine behind the collaborative browsers, built as a module of its own: the client
// loads it (and with it the web engine's libraries) only when the collaborative mode is first
// used, so a client that never uses the mode starts and runs without it.

#include "collab/WebAddressRules.h"
#include "collab/WebPage.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtDebug>

#include <climits>
#include <csignal>

namespace {

// A page's render process may hold this much memory while the page loads; a page that needs more
// (a document of a hundred megabytes, say) is left: its process is ended and the page returns to
// where it was. The engine itself bounds no page.
constexpr qint64 RenderMemoryBound = qint64(1024) * 1024 * 1024;
// How often the render process's memory is read while a page loads.
constexpr int MemoryCheckMs = 200;
// How often a page is asked what its document is before a document it gives no answer for is
// taken for one that is not HTML.
constexpr int DocumentAsks = 3;

// The resident memory of a process, in bytes; 0 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Frames inside a page may also show their own blank documents.
bool isFrameAddress(const QUrl &url)
{
    return WebAddressRules::isWebAddress(url) || url == QUrl(QStringLiteral("about:blank"))
           || url == QUrl(QStringLiteral("about:srcdoc"));
}

class PolicyPage : public QWebEnginePage
{
public:
    PolicyPage(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
    {}

    // The one non-web address the page itself may show: the blank page left after a refusal.
    void showBlank()
    {
        m_blanking = true;
        load(QUrl(QStringLiteral("about:blank")));
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame) {
            if (m_blanking && url == QUrl(QStringLiteral("about:blank"))) {
                m_blanking = false;
                return true;
            }
            if (!WebAddressRules::isWebAddress(url)) {
                qInfo().noquote() << "collaborative page refused: not a web address";
                return false;
            }
            return true;
        }
        // A link clicked inside a frame opens in the page's main frame instead.
        if (type == NavigationTypeLinkClicked) {
            if (WebAddressRules::isWebAddress(url)) {
                QPointer<PolicyPage> self(this);
                QMetaObject::invokeMethod(
                    this,
                    [self, url] {
                        if (self)
                            self->load(url);
                    },
                    Qt::QueuedConnection);
            }
            return false;
        }
        return isFrameAddress(url);
    }
    // No window is ever made for a page: requests for one are answered by the page's owner.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    // Script dialogs are not shown, and nothing waits on them.
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel,
                                  const QString &,
                                  int,
                                  const QString &) override
    {}

private:
    bool m_blanking = false;
};

class EnginePage : public WebPage
{
public:
    EnginePage(QWebEngineProfile *profile,
               const QString &identifier,
               WebPageClient *client,
               QWidget *parent)
        : m_identifier(identifier)
        , m_client(client)
        , m_view(new QWebEngineView(parent))
        , m_page(new PolicyPage(profile, m_view))
    {
        m_view->setObjectName(identifier);
        m_view->setProperty("identifier", identifier);
        m_view->setPage(m_page);
        QWebEngineSettings *settings = m_page->settings();
        settings->setFontSize(QWebEngineSettings::MinimumFontSize, 0);
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);

        m_memoryCheck = new QTimer(m_view);
        m_memoryCheck->setInterval(MemoryCheckMs);
        QObject::connect(m_memoryCheck, &QTimer::timeout, m_view, [this] { checkMemory(); });
        QObject::connect(m_page, &QWebEnginePage::loadStarted, m_view, [this] {
            m_loading = true;
            m_memoryCheck->start();
        });
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [this](bool ok) {
            m_memoryCheck->stop();
            loadFinished(ok);
        });
        QObject::connect(m_page, &QWebEnginePage::titleChanged, m_view, [this] {
            m_client->titleChanged(this);
        });
        QObject::connect(m_page,
                         &QWebEnginePage::newWindowRequested,
                         m_view,
                         [this](QWebEngineNewWindowRequest &request) {
                             const QUrl url = request.requestedUrl();
                             if (WebAddressRules::isWebAddress(url))
                                 m_client->newWindowRequested(this, url);
                         });
        QObject::connect(m_page,
                         &QWebEnginePage::certificateError,
                         m_view,
                         [this](QWebEngineCertificateError error) {
                             error.rejectCertificate();
                             m_client->certificateRefused(this);
                         });
        QObject::connect(m_page,
                         &QWebEnginePage::renderProcessTerminated,
                         m_view,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             renderProcessEnded(status);
                         });
    }
    // The view may have gone with its window already.
    ~EnginePage() override { delete m_view.data(); }

    QWidget *widget() override { return m_view; }
    QString identifier() const override { return m_identifier; }
    bool load(const QUrl &url) override
    {
        if (!WebAddressRules::isWebAddress(url))
            return false;
        m_page->load(url);
        return true;
    }
    QUrl url() const override { return m_page->url(); }
    QString title() const override { return m_page->title(); }
    bool isLoading() const override { return m_loading; }
    bool canGoBack() const override { return m_page->history()->canGoBack(); }
    bool canGoForward() const override { return m_page->history()->canGoForward(); }
    void back() override { m_page->triggerAction(QWebEnginePage::Back); }
    void forward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    QList<QUrl> backUrls() const override
    {
        QList<QUrl> urls;
        for (const QWebEngineHistoryItem &item : m_page->history()->backItems(INT_MAX))
            urls.append(item.url());
        return urls;
    }
    QList<QUrl> forwardUrls() const override
    {
        QList<QUrl> urls;
        for (const QWebEngineHistoryItem &item : m_page->history()->forwardItems(INT_MAX))
            urls.append(item.url());
        return urls;
    }
    void goToBackEntry(int index) override
    {
        const QList<QWebEngineHistoryItem> items = m_page->history()->backItems(INT_MAX);
        if (index >= 0 && index < items.size())
            m_page->history()->goToItem(items.at(index));
    }
    void runJavaScript(const QString &script,
                       const std::function<void(const QVariant &)> &done) override
    {
        m_page->runJavaScript(script, done);
    }
    qint64 renderProcessPid() const override { return m_page->renderProcessPid(); }

private:
    void loadFinished(bool ok)
    {
        m_loading = false;
        if (!ok || m_page->url() == QUrl(QStringLiteral("about:blank")))
            return;
        m_reloadedAfterCrash = false;
        checkDocument(m_page->url(), DocumentAsks);
    }
    // Only HTML documents are shown; a picture, a text or any other document the engine would
    // show by itself is left again. The page is asked what its document is.
    void checkDocument(const QUrl &finished, int asksLeft)
    {
        QPointer<QWebEngineView> guard(m_view);
        m_page->runJavaScript(QStringLiteral("document.contentType"),
                              [this, guard, finished, asksLeft](const QVariant &type) {
                                  if (guard && m_page->url() == finished)
                                      documentAnswered(finished, asksLeft, type);
                              });
    }
    void documentAnswered(const QUrl &finished, int asksLeft, const QVariant &type)
    {
        // An answer that is no type at all (the script did not run: the page is closing, or its
        // document is going) says nothing of the document: the page is asked again while it still
        // shows it. Queued on the view, the question goes with a page that closes meanwhile.
        if (!type.isValid() && asksLeft > 1) {
            QMetaObject::invokeMethod(
                m_view,
                [this, finished, asksLeft] {
                    if (!m_loading && m_page->url() == finished)
                        checkDocument(finished, asksLeft - 1);
                },
                Qt::QueuedConnection);
            return;
        }
        if (type.toString() == QLatin1String("text/html")) {
            m_client->pageFinished(this);
            return;
        }
        qInfo().noquote() << "collaborative page left: not an HTML document";
        if (m_page->history()->canGoBack())
            back();
        else
            m_page->showBlank();
    }
    // Leaves a loading page whose render process holds more than the bound: the process is
    // ended (the surest way to give its memory back) and the page returns to where it was.
    void checkMemory()
    {
        const qint64 pid = m_page->renderProcessPid();
        if (pid <= 0 || m_leftForMemory || residentBytes(pid) <= RenderMemoryBound)
            return;
        qInfo().noquote() << "collaborative page left: its render process outgrew"
                          << RenderMemoryBound / (1024 * 1024) << "MiB";
        m_memoryCheck->stop();
        m_leftForMemory = true;
        m_page->triggerAction(QWebEnginePage::Stop);
        ::kill(pid_t(pid), SIGKILL);
    }
    void renderProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status)
    {
        m_memoryCheck->stop();
        if (m_leftForMemory) {
            m_leftForMemory = false;
            QPointer<QWebEngineView> guard(m_view);
            QMetaObject::invokeMethod(
                m_view,
                [this, guard] {
                    if (!guard)
                        return;
                    if (m_page->history()->canGoBack())
                        back();
                    else
                        m_page->showBlank();
                },
                Qt::QueuedConnection);
            m_client->renderProcessEnded(this);
            return;
        }
        if (status == QWebEnginePage::NormalTerminationStatus)
            return;
        qInfo().noquote() << "超时重新加载";
        // A page whose process ends again before it has loaded is left blank, not reloaded
        // without end.
        if (m_reloadedAfterCrash) {
            m_page->showBlank();
        } else {
            m_reloadedAfterCrash = true;
            QPointer<QWebEngineView> guard(m_view);
            QMetaObject::invokeMethod(
                m_view,
                [this, guard] {
                    if (guard)
                        reload();
                },
                Qt::QueuedConnection);
        }
        m_client->renderProcessEnded(this);
    }

    QString m_identifier;
    WebPageClient *m_client;
    QPointer<QWebEngineView> m_view;
    PolicyPage *m_page;
    QTimer *m_memoryCheck = nullptr;
    bool m_loading = false;
    bool m_reloadedAfterCrash = false;
    bool m_leftForMemory = false;
};

class Module : public WebEngineModule
{
public:
    std::unique_ptr<WebPage>
    makePage(const QString &identifier, WebPageClient *client, QWidget *parent) override
    {
        auto page = std::make_unique<EnginePage>(profile(), identifier, client, parent);
        return page;
    }
    void clearCache() override { profile()->clearHttpCache(); }

private:
    QWebEngineProfile *profile()
    {
        if (!m_profile) {
            // Kept in memory only: nothing of the pages is written to disk.
            m_profile = new QWebEngineProfile(QCoreApplication::instance());
            m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
            m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
            // Nothing is downloaded: responses the browser does not show are dropped.
            QObject::connect(m_profile,
                             &QWebEngineProfile::downloadRequested,
                             m_profile,
                             [](QWebEngineDownloadRequest *download) { download->cancel(); });
        }
        return m_profile;
    }

    QPointer<QWebEngineProfile> m_profile;
};

} // namespace

extern "C" Q_DECL_EXPORT WebEngineModule *orvWebEngineModule()
{
    static Module module;
    return &module;
}
