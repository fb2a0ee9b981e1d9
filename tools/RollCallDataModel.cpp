/*
 * Keeps one roll call's bookkeeping on lists of shared user records. The constructor takes the
 * snapshot, receiveRollCallAsk() moves one student at a time from the unsigned to the signed list,
 * and the names and the rate are worked out from these lists on request. Starting and answering a
 * roll call go straight to the room manager and leave the lists alone.
 */
#include "tools/RollCallDataModel.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "tools/ToolBoxDataManager.h"

RollCallDataModel::RollCallDataModel()
{
    // Null entries are dropped here, so the later loops can dereference the list's pointers
    // unchecked.
    for (const auto &info : ToolBoxDataManager::sharedInstance()->userList()) {
        const UserInfo *user = info ? info->userInfo() : nullptr;
        if (user && !UserInfoBits::isTeacherSide(*user))
            m_currentUserList.append(info);
    }
    m_unAskUserList = m_currentUserList;
}

int RollCallDataModel::startRollCall()
{
    const int32_t answer = RoomManager::shareRoomManager()->RoomRollcall(m_duration);
    return answer >= 0 && answer <= 3 ? answer : -1;
}

bool RollCallDataModel::stuRollCallAsk()
{
    return RoomManager::shareRoomManager()->RoomRollcallAck();
}

void RollCallDataModel::receiveRollCallAsk(int64_t userId)
{
    for (int i = 0; i < m_unAskUserList.size(); ++i) {
        const UserInfo *user = m_unAskUserList[i]->userInfo();
        if (user && user->m_userId == userId) {
            m_askUserList.append(m_unAskUserList.takeAt(i));
            return;
        }
    }
}

QStringList RollCallDataModel::unAskUserListForTableView()
{
    m_resultUserList = m_unAskUserList;
    QStringList names;
    for (const auto &info : m_unAskUserList)
        names.append(info->userName());
    return names;
}

QString RollCallDataModel::askRateString() const
{
    if (m_currentUserList.isEmpty())
        return QStringLiteral("0%");
    // Multiplying before dividing keeps the share: 2 of 3 gives 200 / 3 = 66, while 2 / 3 first
    // would give 0.
    return QString::asprintf("%d%%",
                             int(int64_t(m_askUserList.size()) * 100 / m_currentUserList.size()));
}

void RollCallDataModel::priChatWithIndex(int row) const
{
    if (row < 0 || row >= m_resultUserList.size() || !m_privateChat)
        return;
    if (const UserInfo *user = m_resultUserList.at(row)->userInfo())
        m_privateChat(*user);
}
