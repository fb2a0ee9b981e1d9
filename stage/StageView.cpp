#include "stage/StageView.h"

#include "bridge/UserInfoBits.h"

#include <QPalette>

StageView::StageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("stageView");
    setAutoFillBackground(true);
}

void StageView::setMyUserInfo(const UserInfo *user)
{
    m_myUserInfo = user;
    if (user && UserInfoBits::isTeacherSide(*user)) {
        setFastGoStageView();
        resetView();
    }
}

void StageView::resetView()
{
    if (m_fastGoStageView)
        m_fastGoStageView->setGeometry(0, 0, height() * 16 / 9 / 2, height());
}

void StageView::setFastGoStageView()
{
    if (!m_fastGoStageView) {
        m_fastGoStageView = new QWidget(this);
        m_fastGoStageView->setObjectName("fastGoStageView");
    }
    resetView();
    m_fastGoStageView->show();
}

void StageView::setVideoReloultionAndFps() {}

RostrumView *StageView::getRostrumView(int64_t userId) const
{
    const QString id = QString::number(userId);
    for (RostrumView *tile : m_rostromViewArray) {
        if (tile->identifier() == id)
            return tile;
    }
    return nullptr;
}

CustomAskerView *StageView::getAskView(int64_t userId) const
{
    const QString id = QString::number(userId);
    for (CustomAskerView *tile : m_askViewArray) {
        if (tile->identifier() == id)
            return tile;
    }
    return nullptr;
}

void StageView::updateUserInfo(int64_t /*userId*/) {}

void StageView::updateUserPresentor() {}

void StageView::userVideoUserId(int64_t userId, bool leave)
{
    if (leave)
        m_stoppedVideos.insert(userId);
    else
        m_stoppedVideos.remove(userId);
}

void StageView::askerVideoJoin(int64_t userId)
{
    m_stoppedVideos.remove(userId);
}

void StageView::askerVedioLeave(int64_t userId)
{
    m_stoppedVideos.insert(userId);
}
