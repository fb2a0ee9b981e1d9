#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

// The collaborative browsers' pages, made by the web engine module (see CollaborativeWebEngine).
// The module is a shared object the client loads only when the collaborative mode is first used,
// so these are plain interfaces: the client holds no web engine type, and links none.

class WebPage;

// What a page tells its owner, on the main thread.
class WebPageClient
{
public:
    virtual ~WebPageClient() = default;
    // The main frame finished loading an HTML document (responses of other types are never
    // shown: the page returns to where it was and this is not called).
    virtual void pageFinished(WebPage *page) = 0;
    // The page asked for a new window with this web address; other addresses are dropped before.
    virtual void newWindowRequested(WebPage *page, const QUrl &url) = 0;
    // The page's title changed (plain text).
    virtual void titleChanged(WebPage * /*page*/) {}
    // The page's render process ended; the page has been reloaded, or left blank when it ended
    // again before a load finished.
    virtual void renderProcessEnded(WebPage * /*page*/) {}
    // A certificate failed its check; the load was refused.
    virtual void certificateRefused(WebPage * /*page*/) {}
};

// One page view. Loads only web addresses (WebAddressRules); a clicked link loads in the same
// page, whatever frame or window it names; scripts open no windows on their own.
class WebPage
{
public:
    virtual ~WebPage() = default;
    // The widget that shows the page; the page owns it.
    virtual QWidget *widget() = 0;
    virtual QString identifier() const = 0;
    // False, and nothing loads, for an address that is not a web address.
    virtual bool load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual bool isLoading() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    // The back and forward lists, oldest entry first.
    virtual QList<QUrl> backUrls() const = 0;
    virtual QList<QUrl> forwardUrls() const = 0;
    // Goes to the back entry at this index of backUrls().
    virtual void goToBackEntry(int index) = 0;
    // Runs a script in the page; done gets its result.
    virtual void runJavaScript(const QString &script,
                               const std::function<void(const QVariant &)> &done)
        = 0;
    // The process that renders the page; 0 while there is none.
    virtual qint64 renderProcessPid() const = 0;
};

// The module's services.
class WebEngineModule
{
public:
    virtual ~WebEngineModule() = default;
    virtual std::unique_ptr<WebPage>
    makePage(const QString &identifier, WebPageClient *client, QWidget *parent) = 0;
    // Drops every cached response of the shared profile.
    virtual void clearCache() = 0;
};

// The module's one exported function; the module keeps the instance.
#define ORV_WEB_ENGINE_ENTRY "orvWebEngineModule"
using WebEngineModuleEntry = WebEngineModule *(*) ();
