#pragma once

// The keys of the room data the client reads and writes: integer and text items shared by every
// client of a class. The class service delivers each write to every client, the writer included.
namespace RoomDataKeys {

// Integer items.

// Class status: 0 not started, 1 started, 2 ended.
inline constexpr char ClassStatus[] = "quorvel_status";
// 0: students may not chat; any other value: they may.
inline constexpr char ChatMode[] = "chat.mode";
// 0: presentation layout; any other value: the video wall.
inline constexpr char VideoLayoutSwitch[] = "video.layout.switch";
// Collaborative browsing: 0 off, 1 interactive, 2 shared as a screen.
inline constexpr char CoBrowseMode[] = "co.browse.mode";
// The user id on the teacher's seat, as the seat coordinator records it.
inline constexpr char UserRostrum[] = "user.rostrum";

// The class settings (their rows are in ClassSettings).
inline constexpr char AutoRecord[] = "class.config.auto.record";
inline constexpr char AutoRing[] = "class.config.auto.ring";
inline constexpr char AutoStopRecord[] = "class.config.auto.stoprecord";
inline constexpr char AutoEndRing[] = "class.config.auto.endring";
inline constexpr char AutoReport[] = "class.config.auto.report";
inline constexpr char SeatWithRace[] = "class.config.seat.with.race";
inline constexpr char AnnoWithSeat[] = "class.config.anno.with.seat";
inline constexpr char SeatWithHand[] = "class.config.seat.with.hand";
inline constexpr char ForceTop[] = "class.config.force.top";
inline constexpr char PreviewDoc[] = "class.config.preview.doc";
inline constexpr char PraiseEnable[] = "class.config.praise.enable";
inline constexpr char VideoResolutionIndex[] = "video.resolution.index";
inline constexpr char VideoFpsIndex[] = "video.fps.index";
inline constexpr char LiveLapseStopMins[] = "class.config.live.lapse.stop.mins";
inline constexpr char LiveLapseStop[] = "class.config.live.lapse.stop";

// Text items.

// The teacher seat list: decimal user ids joined by ",", the empty text when nobody sits.
inline constexpr char TeacherVideoSeat[] = "teacher_video_seat";
// The interactive (student) seat list, in the same form.
inline constexpr char AttendeVideoSeat[] = "attende_video_seat";
// The end-of-class count-down, shown as it comes.
inline constexpr char ClassEndCountdown[] = "class_end_countdown";

} // namespace RoomDataKeys
