#include "participants/HandupModel.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "platform/UserDefaults.h"
#include "room/RoomViewController.h"
#include "tools/ToolBoxDataManager.h"

#include <QVariantMap>

HandupModel::HandupModel()
{
    loadUserInfoList();
}

QList<HandupModel::Row> HandupModel::buildRows()
{
    QList<Row> rows;
    RoomViewController *room = RoomViewController::shareRoomUI();
    for (const auto &user : ToolBoxDataManager::sharedInstance()->userList()) {
        const UserInfo *record = user ? user->userInfo() : nullptr;
        if (!record || UserInfoBits::isTeacherSide(*record)
            || !UserInfoBits::hasStatus(*record, UserInfoBits::HandRaised))
            continue;
        rows.append({user->userName(), record->m_userId, room && room->userWhoOnAsker(record)});
    }
    return rows;
}

void HandupModel::loadUserInfoList()
{
    m_userInfoList = buildRows();
}

int64_t HandupModel::getHandupCount()
{
    return buildRows().size();
}

bool HandupModel::autoHandup() const
{
    return UserDefaults::standardUserDefaults().boolForKey("handUp");
}

void HandupModel::setAutoHandup(bool on)
{
    UserDefaults::standardUserDefaults().setObject("handUp", on ? "1" : "0");
    RoomManager::shareRoomManager()->RoomSetData("class.config.seat.with.hand", on ? 1 : 0);
}

void HandupModel::allGoRostrum()
{
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!room)
        return;
    QVariantList rows;
    for (const Row &row : m_userInfoList) {
        if (!row.isOn)
            rows.append(QVariantMap{{"userId", QVariant::fromValue<qint64>(row.userId)}});
    }
    room->userListWantGoRostrumOrAskView(rows);
}
