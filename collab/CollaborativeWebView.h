#pragma once

#include "collab/WebPage.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CollaborativePageWindow;
class CollaborativeTitleView;
class CollaborativeWebHost;

// The presenter's collaborative browser: one web page per tab of the title bar, each named by the
// tab's identifier. Pages the presenter shows in the current tab are announced to the class.
//
// The pages live in a window of their own laid over this view (CollaborativePageWindow), which is
// also the one window shared in sharing mode.
class CollaborativeWebView
    : public QWidget
    , private WebPageClient
{
    Q_OBJECT
public:
    explicit CollaborativeWebView(QWidget *parent = nullptr);
    ~CollaborativeWebView() override;

    void setHost(CollaborativeWebHost *host);
    void setTitleView(CollaborativeTitleView *titleView);
    CollaborativeTitleView *titleView() const;

    void resetWebViewFrame();
    // Opens a new tab on the address.
    void addWKWebView(const QString &address);
    WebPage *getCurrentWKWbView(const QString &identifier) const;
    // Shows that tab's page, announces its address and puts it into the address field.
    void changeShowWebView(const QString &identifier);
    void removeWebView(const QString &identifier);
    void removeAllWebView();
    // Loads a typed address; an empty, unchanged or non-web address loads nothing.
    void jumpWebView(const QString &identifier, const QString &address);
    // Home: back through the history when its oldest entry is the home page, else a new load.
    void showDefaultWKWebView(const QString &identifier, const QString &home);
    bool isCanGoBack(const QString &identifier) const;
    bool isCanGoForward(const QString &identifier) const;
    void goBackWbView(const QString &identifier);
    void goForwardWebView(const QString &identifier);
    // Reload, or stop a reload the button started; announces the current address.
    void refreshCurrentWebView(const QString &identifier);
    bool isRefresh() const { return m_isRefresh; }
    void setIsRefresh(bool refresh) { m_isRefresh = refresh; }
    // Mode 1 starts the window share of the page window, anything else returns to interactive.
    void webViewStartSharing(const QString &uuid, int64_t mode);
    // A tick of the key-frame timer.
    void refresTimes();
    int64_t count() const { return m_count; }
    void setCount(int64_t count) { m_count = count; }
    // Stops the key-frame requests; the room calls it when the share ends.
    void stopKeyFrames() { m_keyFrameTimer.stop(); }
    bool isKeyFrameTimerActive() const { return m_keyFrameTimer.isActive(); }
    void clearWbCache();

    // The window that holds the pages (made on first need).
    QWidget *pageWindow();
    // The room's controls over the pages moved, showed or hid: the page window's shape follows.
    void roomControlsChanged();
    int pageCount() const { return int(m_pages.size()); }

private:
    void pageFinished(WebPage *page) override;
    void newWindowRequested(WebPage *page, const QUrl &url) override;
    void titleChanged(WebPage *page) override;
    void certificateRefused(WebPage *page) override;

    QString currentIdentifier() const;
    void announce(const QUrl &url);
    void showPage(const QString &identifier);
    void placePageWindow();

    CollaborativeWebHost *m_host = nullptr;
    QPointer<CollaborativeTitleView> m_titleView;
    std::vector<std::unique_ptr<WebPage>> m_pages;
    CollaborativePageWindow *m_pageWindow = nullptr;
    // The address each tab announced for a new-window request, until its next page finishes.
    QHash<QString, QUrl> m_announcedOnRequest;
    QString m_shownIdentifier;
    bool m_isRefresh = false;
    int64_t m_count = 0;
    QTimer m_keyFrameTimer;
};
