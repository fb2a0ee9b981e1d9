#include "room/TabBarView.h"

#include "participants/UserListWindow.h"
#include "sharing/StartSharingWindow.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/DataConver.h"

#include <QPalette>

TabBarView::TabBarView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("tabbarView");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DataConver::getColor("363B45"));
    setPalette(palette);
    resize(60, 240);
}

int TabBarView::indexOfUser(int64_t userId) const
{
    for (int i = 0; i < m_userListArray.size(); ++i) {
        if (m_userListArray.at(i)->userId() == userId)
            return i;
    }
    return -1;
}

void TabBarView::updateMyUser(const UserInfo *user)
{
    if (!user)
        return;
    const int index = indexOfUser(user->m_userId);
    if (index < 0)
        return;
    m_userListArray[index]->setUserInfo(user);
    m_userListArray[index]->setUserName(QString::fromStdString(user->m_name));
    handListToTools();
}

void TabBarView::userJoin(const UserInfo *user)
{
    if (!user)
        return;
    auto entry = RoomUserInfo::userInfoWithData(user);
    entry->setUserId(user->m_userId);
    const int index = indexOfUser(user->m_userId);
    if (index >= 0)
        m_userListArray[index] = entry;
    else
        m_userListArray.append(entry);
    handListToTools();
}

void TabBarView::userLeave(int64_t userId)
{
    const int index = indexOfUser(userId);
    if (index < 0)
        return;
    m_userListArray.removeAt(index);
    handListToTools();
}

void TabBarView::handListToTools()
{
    ToolBoxDataManager::sharedInstance()->setUserList(m_userListArray);
}
