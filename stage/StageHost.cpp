/*
 * Answers the stage's questions when no other host is installed. Actions and class questions go
 * through m_access to the facade, while settings and seat lists are read from the room state,
 * fetched again on each call because it may be absent. Without a state those readers return fixed
 * fallbacks, so their callers need no null check.
 */
#include "stage/StageHost.h"

#include "bridge/RoomManager.h"
#include "roomstate/RoomState.h"

namespace {

StageHost *installed = nullptr;

} // namespace

StageHost &StageHost::current()
{
    static StageHost fallback;
    // The fallback is built on the first call and lives until the process ends, so a reference to
    // it stays valid; one to an installed host lasts only as long as that host.
    return installed ? *installed : fallback;
}

void StageHost::setCurrent(StageHost *host)
{
    installed = host;
}

const UserInfo *StageHost::user(int64_t userId)
{
    return m_access.facade().getUserFromId(userId);
}

int64_t StageHost::presenter()
{
    return m_access.facade().RoomGetPresentor();
}

void StageHost::setPresenter(int64_t userId)
{
    m_access.facade().RoomSetPresentor(userId);
}

void StageHost::videoSetParam(int64_t userId, int32_t width, int32_t height, int32_t fps)
{
    m_access.facade().VideoSetParam(userId, width, height, fps, 0);
}

void StageHost::getPraiseInfo(const std::string &type, int64_t userId)
{
    m_access.facade().GetPraiseInfo(type, userId);
}

void StageHost::setRoomData(const QString &key, const QString &value)
{
    m_access.facade().RoomSetDataKey(key, value.toStdString());
}

void StageHost::uploadPodiumTask(int64_t userId, int64_t optUserId, int32_t action)
{
    m_access.facade().uploadPodiumTaskWithUserId(userId, optUserId, action);
}

int64_t StageHost::myUserId() const
{
    const RoomState *room = m_access.state();
    return room ? room->myUserId() : 0;
}

bool StageHost::joinSucess() const
{
    const RoomState *room = m_access.state();
    return room && room->joinSucess();
}

int64_t StageHost::resolutionIndex() const
{
    const RoomState *room = m_access.state();
    // With no room state, this index and the fps fallback of 1 become 640 by 360 at 20 fps in
    // StageGeometry::videoParameters.
    return room ? room->resolutionIndex() : 1;
}

int64_t StageHost::fps() const
{
    const RoomState *room = m_access.state();
    return room ? room->fps() : 1;
}

QString StageHost::rostrumIdStr() const
{
    const RoomState *room = m_access.state();
    return room ? room->rostrumIdStr() : QString();
}

QString StageHost::askerIdStr() const
{
    const RoomState *room = m_access.state();
    return room ? room->askerIdStr() : QString();
}

bool StageHost::anno() const
{
    const RoomState *room = m_access.state();
    return room && room->anno();
}

int64_t StageHost::isStart() const
{
    const RoomState *room = m_access.state();
    return room ? room->isStart() : 0;
}

bool StageHost::wallShown() const
{
    const RoomState *room = m_access.state();
    return room && room->isWallMode();
}
