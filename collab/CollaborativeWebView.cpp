/*
 * Keeps one web page per tab of the presenter's browser and passes the address in view on to the
 * class. A tab and its page share one identifier; callers name a tab by it and the page is looked
 * up in m_pages. Loads end later, in pageFinished, which updates the title bar and announces the
 * address if that tab is the current one; switching tabs, refreshing and leaving sharing mode
 * announce at once. The host and the title bar may each be missing, so they are tested before use.
 * While the window is shared, a timer paces the requests for key frames.
 */
#include "collab/CollaborativeWebView.h"

#include "collab/CollaborativePageWindow.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebEngine.h"
#include "collab/CollaborativeWebHost.h"
#include "collab/WebAddressRules.h"

#include <QUuid>
#include <QtDebug>

namespace {

// The share asks for a key frame every this many ticks of 0.1 s.
constexpr int64_t KeyFrameTicks = 87;
constexpr int KeyFrameTickMs = 100;

} // namespace

CollaborativeWebView::CollaborativeWebView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("collaborativeWebView");
    // A QWidget subclass paints a style sheet background only with this attribute; the selector by
    // object name keeps the colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#collaborativeWebView { background: #252A33; }");
    m_keyFrameTimer.setInterval(KeyFrameTickMs);
    connect(&m_keyFrameTimer, &QTimer::timeout, this, &CollaborativeWebView::refresTimes);
    m_pageWindow = new CollaborativePageWindow(this, QStringLiteral("collaborativePageWindow"));
    hide();
}

CollaborativeWebView::~CollaborativeWebView()
{
    // The page window outlives this view's members while the view's children go.
    m_pageWindow->setCovers({});
    m_pages.clear();
}

void CollaborativeWebView::setHost(CollaborativeWebHost *host)
{
    m_host = host;
    // The host is read when the region is asked for, so after setHost(nullptr) the region is
    // empty.
    m_pageWindow->setCovers([this] { return m_host ? m_host->roomControlsRegion() : QRegion(); });
    m_pageWindow->coversChanged();
}

void CollaborativeWebView::setTitleView(CollaborativeTitleView *titleView)
{
    m_titleView = titleView;
}

CollaborativeTitleView *CollaborativeWebView::titleView() const
{
    return m_titleView;
}

QWidget *CollaborativeWebView::pageWindow()
{
    return m_pageWindow->window();
}

void CollaborativeWebView::roomControlsChanged()
{
    m_pageWindow->coversChanged();
}

void CollaborativeWebView::placePageWindow()
{
    m_pageWindow->place(!m_pages.empty());
}

void CollaborativeWebView::resetWebViewFrame()
{
    placePageWindow();
}

// Without an engine it returns before a tab is added, so no tab is left without a page. The load
// comes last, once the page is in m_pages and shown; its address is announced from pageFinished.
void CollaborativeWebView::addWKWebView(const QString &address)
{
    WebEngineModule *engine = CollaborativeWebEngine::module();
    if (!engine)
        return;
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_titleView)
        m_titleView->addButtonView(QStringLiteral("未命名"), identifier);
    m_pages.push_back(engine->makePage(identifier, this, pageWindow()));
    WebPage *page = m_pages.back().get();
    showPage(identifier);
    page->load(QUrl(address, QUrl::StrictMode));
}

WebPage *CollaborativeWebView::getCurrentWKWbView(const QString &identifier) const
{
    for (const auto &page : m_pages) {
        if (page->identifier() == identifier)
            return page.get();
    }
    return nullptr;
}

void CollaborativeWebView::showPage(const QString &identifier)
{
    m_shownIdentifier = identifier;
    for (const auto &page : m_pages)
        page->widget()->setVisible(page->identifier() == identifier);
    placePageWindow();
}

void CollaborativeWebView::changeShowWebView(const QString &identifier)
{
    WebPage *page = getCurrentWKWbView(identifier);
    if (!page)
        return;
    showPage(identifier);
    announce(page->url());
    if (m_titleView && WebAddressRules::isWebAddress(page->url()))
        m_titleView->refreshInputTextFieldString(page->url().toString());
}

// Picks no successor: another page appears only through changeShowWebView or a new tab.
void CollaborativeWebView::removeWebView(const QString &identifier)
{
    std::erase_if(m_pages, [&](const auto &page) { return page->identifier() == identifier; });
    m_announcedOnRequest.remove(identifier);
    placePageWindow();
}

void CollaborativeWebView::removeAllWebView()
{
    m_pages.clear();
    m_announcedOnRequest.clear();
    m_shownIdentifier.clear();
    m_isRefresh = false;
    // Leaving the mode ends the key-frame requests with it.
    m_keyFrameTimer.stop();
    placePageWindow();
}

void CollaborativeWebView::jumpWebView(const QString &identifier, const QString &address)
{
    WebPage *page = getCurrentWKWbView(identifier);
    const QUrl url = WebAddressRules::typedAddress(address);
    if (!page || url.isEmpty() || url == page->url())
        return;
    page->load(url);
}

void CollaborativeWebView::showDefaultWKWebView(const QString &identifier, const QString &home)
{
    WebPage *page = getCurrentWKWbView(identifier);
    const QUrl homeUrl(home, QUrl::StrictMode);
    if (!page || !WebAddressRules::isWebAddress(homeUrl))
        return;
    const QList<QUrl> back = page->backUrls();
    // Index 0 is the oldest entry, and going back to it adds no history entry as a load would.
    // With nothing behind the current page the list is empty, and home is loaded even when it is
    // already shown.
    if (!back.isEmpty() && back.first() == homeUrl) {
        page->goToBackEntry(0);
        announce(homeUrl);
        if (m_titleView)
            m_titleView->refreshInputTextFieldString(homeUrl.toString());
        return;
    }
    page->load(homeUrl);
}

bool CollaborativeWebView::isCanGoBack(const QString &identifier) const
{
    const WebPage *page = getCurrentWKWbView(identifier);
    return page && page->canGoBack();
}

bool CollaborativeWebView::isCanGoForward(const QString &identifier) const
{
    const WebPage *page = getCurrentWKWbView(identifier);
    return page && page->canGoForward();
}

void CollaborativeWebView::goBackWbView(const QString &identifier)
{
    if (WebPage *page = getCurrentWKWbView(identifier); page && page->canGoBack())
        page->back();
}

void CollaborativeWebView::goForwardWebView(const QString &identifier)
{
    WebPage *page = getCurrentWKWbView(identifier);
    if (!page || !page->canGoForward())
        return;
    // Forward stays enabled while more than the entry gone to lies ahead.
    if (m_titleView)
        m_titleView->setNextBtnState(page->forwardUrls().size() > 1);
    // Moves only after the count above, which must still include the entry gone to: two ahead keep
    // the button on, one ahead turns it off.
    page->forward();
}

void CollaborativeWebView::refreshCurrentWebView(const QString &identifier)
{
    WebPage *page = getCurrentWKWbView(identifier);
    if (!page)
        return;
    // One flag serves all tabs: the first press reloads and sets it, a second press before a page
    // finishes stops the load. pageFinished clears it for whichever tab finishes.
    if (m_isRefresh) {
        page->stop();
        m_isRefresh = false;
    } else {
        page->reload();
        m_isRefresh = true;
    }
    announce(page->url());
}

void CollaborativeWebView::webViewStartSharing(const QString &uuid, int64_t mode)
{
    if (mode == 1) {
        if (m_host)
            m_host->startWindowShare(pageWindow());
        // One timer, started with the share; entering sharing mode again keeps it.
        if (!m_keyFrameTimer.isActive()) {
            m_keyFrameTimer.start();
            refresTimes();
        }
        return;
    }
    // The key-frame requests end before the share does; the class then gets the tab's address to
    // follow in place of the shared window.
    m_keyFrameTimer.stop();
    if (m_host && m_host->isShareRunning())
        m_host->stopShare();
    if (WebPage *page = getCurrentWKWbView(uuid))
        announce(page->url());
}

// Counts from 0 to 86 and asks on the next call, the 87th, so requests are 8.7 s apart. Stopping
// the timer does not reset m_count.
void CollaborativeWebView::refresTimes()
{
    if (m_count < KeyFrameTicks - 1) {
        ++m_count;
        return;
    }
    if (m_host)
        m_host->forceKeyFrame();
    m_count = 0;
}

void CollaborativeWebView::clearWbCache()
{
    // module() would load the engine just to clear its cache, so an engine not yet loaded is left
    // alone.
    if (CollaborativeWebEngine::isLoaded())
        CollaborativeWebEngine::module()->clearCache();
}

QString CollaborativeWebView::currentIdentifier() const
{
    return m_titleView ? m_titleView->currentUUID() : m_shownIdentifier;
}

void CollaborativeWebView::announce(const QUrl &url)
{
    if (!m_host || !WebAddressRules::isWebAddress(url))
        return;
    m_host->navigate(url.toEncoded().toStdString());
}

// The remembered address is taken out even for a background tab, or it could silence a later
// announcement. If a tab asked for A and finishes on A, the class is not told twice; if a redirect
// ends on B, B is announced. A background tab gets its title updated here, and its address is
// announced by changeShowWebView.
void CollaborativeWebView::pageFinished(WebPage *page)
{
    m_isRefresh = false;
    if (m_titleView)
        m_titleView->resetButtonViewFrame(page->title(), page->identifier());
    // The class already follows the address a new-window request announced.
    const bool announced = m_announcedOnRequest.take(page->identifier()) == page->url();
    if (page->identifier() != currentIdentifier())
        return;
    qInfo().noquote() << "++++++++++++++++++++++++++++" + page->url().host();
    if (m_titleView)
        m_titleView->refreshInputTextFieldString(page->url().toString());
    if (!announced)
        announce(page->url());
}

void CollaborativeWebView::newWindowRequested(WebPage *page, const QUrl &url)
{
    // Loaded in the tab that asked and announced at once: the class does not wait for a slow
    // page, nor for ever on one that never finishes.
    if (!page->load(url))
        return;
    announce(url);
    // A further request from the same tab before its page finishes replaces this address.
    m_announcedOnRequest.insert(page->identifier(), url);
}

// While a page loads, its title is left to pageFinished; this catches titles that change
// afterwards.
void CollaborativeWebView::titleChanged(WebPage *page)
{
    if (m_titleView && !page->isLoading())
        m_titleView->resetButtonViewFrame(page->title(), page->identifier());
}

void CollaborativeWebView::certificateRefused(WebPage * /*page*/)
{
    if (m_titleView)
        m_titleView->getJumpBtnImage();
}
