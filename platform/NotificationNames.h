/*
 * String constants that poster and observer share, so that both sides use the same text. The
 * centre compares names exactly: a name that differs in one letter raises no error, its observers
 * are just not called. Being inline, each constant is one object across all sources that include
 * it.
 */
#pragma once

// The names of the program's notifications, posted on NotificationCenter::defaultCenter().
namespace NotificationNames {

inline constexpr const char *AddBroadcastMsg = "AddBroadcastMsg";
inline constexpr const char *CompleteDownload = "CompleteDownload";
inline constexpr const char *TeacherSeatUpdate = "TeacherSeatUpdate";
inline constexpr const char *VoteListRefreshNoti = "VoteListRefreshNoti";
inline constexpr const char *CardSubmitNotification = "CardSubmitNotification";
// Starts with a small letter, unlike its neighbours; the comparison is case-sensitive, so the
// spelling has to stay the same wherever the text is written out.
inline constexpr const char *receiveRollCallNotification = "receiveRollCallNotification";
inline constexpr const char *MsgReadNoti = "MsgReadNoti";
inline constexpr const char *MySubmitNoti = "MySubmitNoti";
inline constexpr const char *VoteEndNoti = "VoteEndNoti";
inline constexpr const char *AudioDeviceChange = "AudioDeviceChange";
inline constexpr const char *GetThumsLabelNumber = "GetThumsLabelNumber";
inline constexpr const char *GetCurrentMedalNumber = "GetCurrentMedalNumber";
inline constexpr const char *GetMadelNotify = "GetMadelNotify";
inline constexpr const char *GetPraiseNotify = "GetPraiseNotify";
inline constexpr const char *DelMadelNotify = "DelMadelNotify";
inline constexpr const char *GetMedalList = "GetMedalList";
inline constexpr const char *GetCurrentPraiseNumber = "GetCurrentPraiseNumber";
inline constexpr const char *GetCurrentThumsView = "GetCurrentThumsView";

} // namespace NotificationNames
