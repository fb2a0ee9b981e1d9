#include "sharing/DesktopAsWindow.h"

#include "stage/VideoOperationView.h"
#include "ui/DataConver.h"
#include "ui/Geometry.h"

#include <QPalette>

DesktopAsWindow::DesktopAsWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("DesktopAsWindow");
    m_handupView = new QWidget(this);
    m_handupView->setObjectName("handupViewCol");
    m_handupView->hide();
}

void DesktopAsWindow::stopAs()
{
    emit shareStopped();
    hide();
}

void DesktopAsWindow::resetVideoOperaView(int64_t myUserId)
{
    if (!m_ownOperationView) {
        m_ownOperationView = new VideoOperationView(this);
        m_ownOperationView->setGeometry(0, 0, 180, 40);
        QPalette palette = m_ownOperationView->palette();
        palette.setColor(QPalette::Window, DataConver::getColor("515761"));
        m_ownOperationView->setPalette(palette);
        m_ownOperationView->lower();
        m_ownOperationView->hide();
        m_videoOperationView = m_ownOperationView;
    }
    m_ownOperationView->initView();
    m_ownOperationView->setMyUserId(myUserId);
    const QRectF frame((width() - m_ownOperationView->width()) / 2.0,
                       0,
                       m_ownOperationView->width(),
                       m_ownOperationView->height());
    m_ownOperationView->setGeometry(Geometry::fromBottomLeftRect(frame, height()));
}
