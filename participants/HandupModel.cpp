/*
 * Turns the room's participant list into rows of raised hands and carries out seating requests.
 * The rows are a snapshot taken by loadUserInfoList; allGoRostrum works from it, while goRostrum
 * and getoffRostrum look the participant up again at each call. Requests for one participant go to
 * the host, the group request goes to the seats.
 */
#include "participants/HandupModel.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "participants/HandupSeats.h"
#include "participants/UserListHost.h"
#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"
#include "roomstate/RoomState.h"
#include "roomstate/SeatList.h"

#include <QVariantMap>

HandupModel::HandupModel(HandupSeats *seats, UserListHost *host)
    : m_seats(seats)
    , m_host(host)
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

bool HandupModel::mayChangeAutoHandup()
{
    const RoomState *state = RoomState::shareRoomState();
    const UserInfo *me = state ? state->myUser() : nullptr;
    return me && UserInfoBits::isTeacherSide(*me);
}

void HandupModel::setAutoHandup(bool on)
{
    if (!mayChangeAutoHandup())
        return;
    const ClassSettingRow &handUp = ClassSettings::row(ClassSetting::HandUp);
    // The default holds the text "1" or "0", the room gets the number. autoHandup reads the
    // default, so a switch refreshed right after this call shows the new setting.
    UserDefaults::standardUserDefaults().setObject(handUp.defaultsKey, on ? "1" : "0");
    RoomManager::shareRoomManager()->RoomSetData(handUp.roomDataKey, on ? 1 : 0);
}

void HandupModel::allGoRostrum()
{
    if (!m_seats)
        return;
    QVariantList rows;
    // Rows loaded as seated are left out: with isOn true, false, false, two maps go out. With
    // nobody left the call is still made, with an empty list.
    for (const Row &row : m_userInfoList) {
        if (!row.isOn)
            rows.append(QVariantMap{{"userId", QVariant::fromValue<qint64>(row.userId)}});
    }
    m_seats->userListWantGoRostrumOrAskView(rows);
}

UserListHost &HandupModel::host() const
{
    // Stands in when no host was given or installed, so callers need no null check. The installed
    // host is asked for at each call and may therefore be installed after the model is made.
    static UserListHost none;
    if (m_host)
        return *m_host;
    UserListHost *installed = UserListHost::installed();
    return installed ? *installed : none;
}

const UserInfo *HandupModel::listed(int64_t userId) const
{
    if (!m_seats)
        return nullptr;
    for (const auto &user : m_seats->userListArray()) {
        const UserInfo *record = user ? user->userInfo() : nullptr;
        if (record && record->m_userId == userId)
            return record;
    }
    return nullptr;
}

void HandupModel::goRostrum(int64_t userId)
{
    const UserInfo *record = listed(userId);
    if (!record || m_seats->userWhoOnAsker(record))
        return;
    host().userGoRostrumOrAskView(record);
}

void HandupModel::getoffRostrum(int64_t userId)
{
    const UserInfo *record = listed(userId);
    // Only a listed teacher-side participant goes this way. A student, or an id that is not
    // listed, is handled by id below.
    if (record && UserInfoBits::isTeacherSide(*record)) {
        host().userGoOffRostrum(userId);
        return;
    }
    const RoomState *state = RoomState::shareRoomState();
    const QString list = state ? state->askerIdStr() : QString();
    // By the user id: no stage tile needed; nobody to take off, no seat list written.
    if (!SeatList::contains(list, userId))
        return;
    host().getoffAsker(userId);
    host().userOffAskView(SeatList::entries(SeatList::removing(list, userId)));
}
