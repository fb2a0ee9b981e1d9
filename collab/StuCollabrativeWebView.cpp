/*
 * Shows a student the address the room asks for, in a single page under a title strip.
 * reloadWebViewForUrl checks the address, has addWkWebView make the page if there is none, and
 * loads it; pageFinished then puts the page's title into the strip. The page lives in a page
 * window made for m_webArea, which is placed again whenever the view is resized or the page is
 * made or dropped.
 */
#include "collab/StuCollabrativeWebView.h"

#include "collab/CollaborativePageWindow.h"
#include "collab/CollaborativeWebEngine.h"
#include "collab/CollaborativeWebHost.h"
#include "collab/WebAddressRules.h"

#include <QtDebug>

StuCollabrativeWebView::StuCollabrativeWebView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("stuCollabrativeWebView");
    m_titleBackView = new QWidget(this);
    m_titleBackView->setObjectName("titleBackView");
    m_titleBackView->setAttribute(Qt::WA_StyledBackground);
    m_titleBackView->setStyleSheet("#titleBackView { background: #343942; }");
    m_modeLabel = new QLabel(QStringLiteral("协同浏览 · 互动模式"), m_titleBackView);
    m_modeLabel->setObjectName("modeLabel");
    m_modeLabel->setStyleSheet("color: #A9ADB3; font-size: 12px;");
    m_namelabel = new QLabel(m_titleBackView);
    m_namelabel->setObjectName("namelabel");
    // Page titles are plain text.
    m_namelabel->setTextFormat(Qt::PlainText);
    m_namelabel->setAlignment(Qt::AlignCenter);
    m_namelabel->setStyleSheet("color: white; font-size: 12px;");
    m_webArea = new QWidget(this);
    m_webArea->setObjectName("webArea");
    m_pageWindow
        = new CollaborativePageWindow(m_webArea, QStringLiteral("stuCollabrativePageWindow"));
    // Uses the labels, the web area and the page window, so it has to follow their creation.
    resetAsviewFrame();
    hide();
}

StuCollabrativeWebView::~StuCollabrativeWebView()
{
    // The page window outlives this view's members while the view's children go.
    m_pageWindow->setCovers({});
    // The page owns a widget inside the page window, so it goes while that window still exists.
    m_page.reset();
}

QWidget *StuCollabrativeWebView::wkWebView() const
{
    return m_page ? m_page->widget() : nullptr;
}

void StuCollabrativeWebView::setWkWebView(QWidget *view)
{
    if (view)
        return;
    m_page.reset();
    m_loadedUrl.clear();
    m_pageWindow->place(false);
}

QWidget *StuCollabrativeWebView::pageWindow()
{
    return m_pageWindow->window();
}

void StuCollabrativeWebView::setHost(CollaborativeWebHost *host)
{
    m_host = host;
    m_pageWindow->setCovers([this] { return m_host ? m_host->roomControlsRegion() : QRegion(); });
    m_pageWindow->coversChanged();
}

void StuCollabrativeWebView::roomControlsChanged()
{
    m_pageWindow->coversChanged();
}

void StuCollabrativeWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resetAsviewFrame();
}

void StuCollabrativeWebView::resetAsviewFrame()
{
    m_titleBackView->setGeometry(0, 0, width(), TitleStripHeight);
    m_modeLabel->setGeometry(10, 0, 160, TitleStripHeight);
    // The mode label ends at 170 (10 + 160); taking 340 off the width leaves the same room on the
    // right, which keeps the title centred. At a width of 1000 it spans 170 to 830; at 340 or less
    // its width is 0.
    m_namelabel->setGeometry(170, 0, qMax(0, width() - 340), TitleStripHeight);
    m_webArea->setGeometry(0, TitleStripHeight, width(), qMax(0, height() - TitleStripHeight));
    m_pageWindow->place(bool(m_page));
}

void StuCollabrativeWebView::addWkWebView()
{
    if (m_page)
        return;
    WebEngineModule *engine = CollaborativeWebEngine::module();
    // m_page then stays null, which reloadWebViewForUrl tests after its call.
    if (!engine)
        return;
    m_page = engine->makePage(QStringLiteral("stuCollabrativePage"), this, pageWindow());
    m_page->widget()->show();
    m_pageWindow->place(true);
}

void StuCollabrativeWebView::reloadWebViewForUrl(const QString &url)
{
    m_namelabel->setText(QStringLiteral("未命名"));
    // Recorded before the check, so loadedUrl also returns a refused address; a page already open
    // then stays where it was.
    m_loadedUrl = url;
    if (!WebAddressRules::isWebAddress(url)) {
        qInfo().noquote() << "collaborative page not followed: not a web address";
        return;
    }
    addWkWebView();
    if (!m_page)
        return;
    const QUrl address(url, QUrl::StrictMode);
    m_page->load(address);
    // Logs the host alone, leaving the path and query out of the log.
    qInfo().noquote() << "加载url:" + address.host();
}

void StuCollabrativeWebView::clearWbCache()
{
    if (CollaborativeWebEngine::isLoaded())
        CollaborativeWebEngine::module()->clearCache();
}

void StuCollabrativeWebView::pageFinished(WebPage *page)
{
    m_namelabel->setText(page->title());
    qInfo().noquote() << "webview.title:" + m_namelabel->text();
}

void StuCollabrativeWebView::newWindowRequested(WebPage *page, const QUrl &url)
{
    page->load(url);
}
