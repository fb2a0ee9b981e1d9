/*
 * Gives the rest of the program access to the room, its users, timers, roll calls, shared data and
 * layouts through mRountine, whose answers are returned unchanged. Most operations pass their
 * arguments straight on. The exceptions convert Qt strings to UTF-8, fill in an argument that
 * callers are not offered, or hand over a copy to protect the caller's value. mRountine is not
 * checked for null, so it must be set first, and ids and ranges are not checked here either.
 */
#include "bridge/RoomManager.h"

// Room, user and room-data operations: each is one call of the library operation of its name.

const UserInfo *RoomManager::getUserFromId(int64_t userId)
{
    // The record is returned by pointer and not copied here. Code that needs to hold on to it can
    // pass it to RoomUserInfo::userInfoWithData, which copies it at once and also accepts null.
    return mRountine->getUserFromId(userId);
}

const UserInfo *RoomManager::getMyUserInfo()
{
    return mRountine->getMyUserInfo();
}

int64_t RoomManager::RoomGetPresentor()
{
    return mRountine->RoomGetPresentor();
}

bool RoomManager::RoomSetPresentor(int64_t userId)
{
    return mRountine->RoomSetPresentor(userId);
}

bool RoomManager::RoomEjectUser(int64_t userId)
{
    // Same as calling the two-argument overload with blockIP set to false.
    return mRountine->RoomEjectUser(userId, false);
}

bool RoomManager::RoomEjectUser(int64_t userId, bool blockIP)
{
    return mRountine->RoomEjectUser(userId, blockIP);
}

bool RoomManager::RoomSetAnnoPri(int64_t userId)
{
    return mRountine->RoomSetAnnoPri(userId);
}

bool RoomManager::RoomCancelAnnoPri(int64_t userId)
{
    return mRountine->RoomCancelAnnoPri(userId);
}

bool RoomManager::RoomSetUserTopmost(int64_t userId, bool top)
{
    return mRountine->RoomSetUserTopmost(userId, top);
}

bool RoomManager::RoomUpgradeUserClient(int64_t userId)
{
    return mRountine->RoomUpgradeUserClient(userId);
}

bool RoomManager::RoomRename(int64_t userId, const std::string &newName)
{
    // The library's rename takes a third text that callers of this method cannot supply; it is
    // passed as an empty string.
    return mRountine->RoomRename(userId, newName, std::string());
}

bool RoomManager::RoomGrantHost(int64_t userId)
{
    return mRountine->RoomGrantHost(userId);
}

bool RoomManager::RoomCloseUserAudio(int64_t userId)
{
    return mRountine->RoomCloseUserAudio(userId);
}

bool RoomManager::RoomCloseUserVideo(int64_t userId)
{
    return mRountine->RoomCloseUserVideo(userId);
}

bool RoomManager::RoomInvateUserAudio(int64_t userId, bool cancel)
{
    return mRountine->RoomInvateUserAudio(userId, cancel);
}

bool RoomManager::RoomInvateUserVideo(int64_t userId, bool cancel)
{
    return mRountine->RoomInvateUserVideo(userId, cancel);
}

bool RoomManager::RoomInvateUserAudioVideo(int64_t userId, bool cancel)
{
    return mRountine->RoomInvateUserAudioVideo(userId, cancel);
}

bool RoomManager::RoomSetData(const QString &key, int64_t value)
{
    // For integer values; RoomSetDataKey is the counterpart for text. In both, the key is
    // converted to UTF-8, but the text value there is passed on unconverted.
    return mRountine->RoomSetData(key.toStdString(), value);
}

bool RoomManager::RoomSetDataKey(const QString &key, const std::string &value)
{
    return mRountine->RoomSetDataKey(key.toStdString(), value);
}

bool RoomManager::RoomLock(bool lock)
{
    return mRountine->RoomLock(lock);
}

// The library may write to the state it is given; the caller's byte stays as it was.
bool RoomManager::RoomRecord(const STATE &state)
{
    STATE copy = state;
    // Anything the library writes lands in the local copy and is lost on return, so the bool is
    // the only thing the caller learns.
    return mRountine->RoomRecord(copy);
}

bool RoomManager::RoomPublish(const STATE &state)
{
    // Copied for the same reason as in RoomRecord: passing the caller's object directly would
    // expose it to changes by the library.
    STATE copy = state;
    return mRountine->RoomPublish(copy);
}

bool RoomManager::SetRecordRemindInfo(bool show, uint32_t dwLastTime)
{
    return mRountine->SetRecordRemindInfo(show, dwLastTime);
}

void RoomManager::RoomNewEntranceBitSet(int32_t bit)
{
    // The bit number is passed on unchecked, and as nothing is returned, RoomNewEntranceBitGet is
    // the way to read the bit back.
    mRountine->RoomNewEntranceBitSet(bit);
}

bool RoomManager::RoomNewEntranceBitGet(int32_t bit)
{
    return mRountine->RoomNewEntranceBitGet(bit);
}

uint32_t RoomManager::RoomGetSvrTime()
{
    return mRountine->RoomGetSvrTime();
}

bool RoomManager::RoomClassAlarm()
{
    return mRountine->RoomClassAlarm();
}

bool RoomManager::RoomStartLessonTimer()
{
    return mRountine->RoomStartLessonTimer();
}

uint32_t RoomManager::RoomGetLessonTime()
{
    return mRountine->RoomGetLessonTime();
}

bool RoomManager::RoomPauseLessonTimer()
{
    return mRountine->RoomPauseLessonTimer();
}

bool RoomManager::ResumeLessonTimer()
{
    return mRountine->ResumeLessonTimer();
}

bool RoomManager::RoomPushUserList2Web(bool push)
{
    return mRountine->RoomPushUserList2Web(push);
}

bool RoomManager::RoomSetFakeUserBaseQuantity(uint32_t quantity)
{
    return mRountine->RoomSetFakeUserBaseQuantity(quantity);
}

uint32_t RoomManager::RoomGetFakeUserBaseQuantity()
{
    return mRountine->RoomGetFakeUserBaseQuantity();
}

bool RoomManager::RoomSetWebLayout(int32_t layout)
{
    return mRountine->RoomSetWebLayout(layout);
}

int32_t RoomManager::RoomDetectToken()
{
    return mRountine->RoomDetectToken();
}

bool RoomManager::RoomGetToken(int32_t code)
{
    return mRountine->RoomGetToken(code);
}

bool RoomManager::RoomHandup(const QString &data)
{
    return mRountine->RoomHandup(data.toStdString());
}

bool RoomManager::RoomHanddown(bool all)
{
    return mRountine->RoomHanddown(all);
}

int32_t RoomManager::RoomRollcall(int32_t duration)
{
    // The answer is a number, not a bool as in the neighbouring roll-call operations, and is
    // passed on without interpretation.
    return mRountine->RoomRollcall(duration);
}

bool RoomManager::RoomRollcallAck()
{
    return mRountine->RoomRollcallAck();
}

bool RoomManager::IsRollCalling()
{
    return mRountine->IsRollCalling();
}

bool RoomManager::RoomSaveRollcallResult()
{
    return mRountine->RoomSaveRollcallResult();
}

bool RoomManager::PushNotSignRollcall(const std::set<int64_t> &users)
{
    // A std::set holds each id once in ascending order, so inserting 7, 3 and 7 sends 3 and 7.
    return mRountine->PushNotSignRollcall(users);
}

bool RoomManager::RoomNotifyBroadcastMsg(const std::string &msg, bool bBuffer)
{
    return mRountine->RoomNotifyBroadcastMsg(msg, bBuffer);
}

bool RoomManager::RoomBroadcastCmd(const std::map<std::string, std::string> &cmd, bool bBuffer)
{
    // The map holds one value per key and is ordered by key, so a command cannot carry a repeated
    // key or rely on insertion order.
    return mRountine->RoomBroadcastCmd(cmd, bBuffer);
}

bool RoomManager::Navigate(const std::string &url)
{
    return mRountine->Navigate(url);
}

bool RoomManager::RoomIDCGetList(std::vector<IDCInfo> &list)
{
    // The vector is not cleared first. Pass an empty one unless entries already in it are meant to
    // be there when the library gets it.
    return mRountine->RoomIDCGetList(list);
}

bool RoomManager::RoomIDCGetCurrent(std::string &idcId)
{
    return mRountine->RoomIDCGetCurrent(idcId);
}

bool RoomManager::RoomIDCSetCurrent(const std::string &idcId)
{
    return mRountine->RoomIDCSetCurrent(idcId);
}

void RoomManager::GetAllSyncLayout(std::vector<LayoutInfo> &layouts)
{
    // No success flag is returned; the vector is the only output, and it too is passed without
    // being cleared.
    mRountine->GetAllSyncLayout(layouts);
}

bool RoomManager::RoomLayoutSync(LayoutInfo &layout)
{
    // Unlike RoomRecord, this passes the caller's own object by non-const reference, so changes
    // the library makes to it are visible to the caller.
    return mRountine->RoomLayoutSync(layout);
}
