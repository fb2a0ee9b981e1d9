#include "sharing/AsView.h"

AsView::AsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("asView");
    setAutoFillBackground(true);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet("color: white");
}

void AsView::changeBrowerModeBegin()
{
    m_titleLabel->setText(QStringLiteral("协同浏览器 -共享模式"));
    m_titleLabel->adjustSize();
    show();
    raise();
}

void AsView::changePresentorAsEnd()
{
    hide();
}

void AsView::userWhowJoinRoom(const UserInfo *user)
{
    if (user && m_asBegin && user->m_userId == m_asOwnerId)
        hide();
}

void AsView::networkReconnect()
{
    hide();
}
