#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// The students' view that follows the teacher's collaborative browser. It keeps the address it
// was asked to load and shows no web page.
class StuCollabrativeWebView : public QWidget
{
    Q_OBJECT
public:
    explicit StuCollabrativeWebView(QWidget *parent = nullptr);

    QWidget *wkWebView() const { return m_wkWebView; }
    // Takes the web view out; null releases it.
    void setWkWebView(QWidget *view);
    void resetAsviewFrame() {}
    void reloadWebViewForUrl(const QString &url) { m_loadedUrl = url; }
    QString loadedUrl() const { return m_loadedUrl; }

private:
    QPointer<QWidget> m_wkWebView;
    QString m_loadedUrl;
};
