#include "DeviceDetection/VideoPreviewWindow.h"

VideoPreviewWindow::VideoPreviewWindow(const QString &windowName,
                                       const QRect &rect,
                                       QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(windowName);
    setGeometry(rect);
    m_offlineLabel = new QLabel(QStringLiteral("离线"), this);
    m_offlineLabel->setObjectName("offlineLabel");
    m_offlineLabel->hide();
}

void VideoPreviewWindow::setUserInfo(int64_t userId)
{
    m_previewId = userId;
}

void VideoPreviewWindow::onvideoLeave(int64_t /*userId*/, int32_t level)
{
    m_videoStopped = level != 0;
}
