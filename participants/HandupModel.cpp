#include "participants/HandupModel.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "participants/HandupSeats.h"
#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"

#include <QVariantMap>

HandupModel::HandupModel(HandupSeats *seats)
    : m_seats(seats)
{
    loadUserInfoList();
}

QList<HandupModel::Row> HandupModel::buildRows(const HandupSeats *seats)
{
    QList<Row> rows;
    if (!seats)
        return rows;
    for (const auto &user : seats->userListArray()) {
        const UserInfo *record = user ? user->userInfo() : nullptr;
        if (!record || UserInfoBits::isTeacherSide(*record)
            || !UserInfoBits::hasStatus(*record, UserInfoBits::HandRaised))
            continue;
        rows.append({user->userName(), record->m_userId, seats->userWhoOnAsker(record)});
    }
    return rows;
}

void HandupModel::loadUserInfoList()
{
    m_userInfoList = buildRows(m_seats);
}

int64_t HandupModel::getHandupCount(const HandupSeats *seats)
{
    return buildRows(seats).size();
}

bool HandupModel::autoHandup() const
{
    const ClassSettingRow &handUp = ClassSettings::row(ClassSetting::HandUp);
    return UserDefaults::standardUserDefaults().boolForKey(handUp.defaultsKey);
}

void HandupModel::setAutoHandup(bool on)
{
    const ClassSettingRow &handUp = ClassSettings::row(ClassSetting::HandUp);
    UserDefaults::standardUserDefaults().setObject(handUp.defaultsKey, on ? "1" : "0");
    RoomManager::shareRoomManager()->RoomSetData(handUp.roomDataKey, on ? 1 : 0);
}

void HandupModel::allGoRostrum()
{
    if (!m_seats)
        return;
    QVariantList rows;
    for (const Row &row : m_userInfoList) {
        if (!row.isOn)
            rows.append(QVariantMap{{"userId", QVariant::fromValue<qint64>(row.userId)}});
    }
    m_seats->userListWantGoRostrumOrAskView(rows);
}
