#include "collab/StuCollabrativeWebView.h"

StuCollabrativeWebView::StuCollabrativeWebView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("stuCollabrativeWebView");
    hide();
}

void StuCollabrativeWebView::setWkWebView(QWidget *view)
{
    if (m_wkWebView && m_wkWebView != view)
        m_wkWebView->deleteLater();
    m_wkWebView = view;
    if (!view)
        m_loadedUrl.clear();
}
