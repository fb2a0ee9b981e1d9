#pragma once

#include "collab/WebPage.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CollaborativePageWindow;
class CollaborativeWebHost;

// The students' view that follows the presenter's collaborative browser in interactive mode: one
// web page under a 26-point strip with the page's title. A student may click links in it; they
// open here only and are sent to no one. The page is made on demand and dropped when the room
// sets none; the next address then opens in a new page.
class StuCollabrativeWebView
    : public QWidget
    , private WebPageClient
{
    Q_OBJECT
public:
    static constexpr int TitleStripHeight = 26;

    explicit StuCollabrativeWebView(QWidget *parent = nullptr);
    ~StuCollabrativeWebView() override;

    // The page's widget; null while there is no page.
    QWidget *wkWebView() const;
    // Null drops the page (and its widget); any other widget is not taken.
    void setWkWebView(QWidget *view);
    WebPage *page() const { return m_page.get(); }
    QLabel *namelabel() const { return m_namelabel; }
    QLabel *modeLabel() const { return m_modeLabel; }
    QWidget *titleBackView() const { return m_titleBackView; }
    // The window the page lives in (see CollaborativePageWindow).
    QWidget *pageWindow();
    // The room, asked only for its controls that show over the page.
    void setHost(CollaborativeWebHost *host);
    // The room's controls over the page moved, showed or hid: the page window's shape follows.
    void roomControlsChanged();

    void resetAsviewFrame();
    // Loads the address in the page (made when there is none); "未命名" until it has loaded. An
    // address that is not a web address loads nothing.
    void reloadWebViewForUrl(const QString &url);
    // The last address the room asked for.
    QString loadedUrl() const { return m_loadedUrl; }
    // Makes the page when there is none.
    void addWkWebView();
    void clearWbCache();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void pageFinished(WebPage *page) override;
    void newWindowRequested(WebPage *page, const QUrl &url) override;

    QPointer<QWidget> m_titleBackView;
    QPointer<QLabel> m_modeLabel;
    QPointer<QLabel> m_namelabel;
    QPointer<QWidget> m_webArea;
    CollaborativePageWindow *m_pageWindow = nullptr;
    CollaborativeWebHost *m_host = nullptr;
    std::unique_ptr<WebPage> m_page;
    QString m_loadedUrl;
};
