// A client process for the media test of the class service program: a teacher and a student in
// two processes see each other's camera and speaking level, the teacher's media file and the
// teacher's screen share. The two take turns: the student raises its hand with a word.
//   classd-media-client CODE teacher PEER   presents, plays a media file, then shares its screen
//   classd-media-client CODE student PEER   raises its hand with media.file, then media.share
// PEER is the other process's user id. Prints what it saw and exits 0; 1 on a time-out or a
// refusal (stderr says at which step), 2 on a usage error, 3 when the class cannot be entered.
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"
#include "frameworks/libPramoxOSX/tests/ClientProgramSteps.h"
#include "testsupport/TestWait.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr int64_t AuxiliaryUserId = 0x7F00000000000000LL;
constexpr int64_t ShareFrames = -1; // MediaRecorder keeps share frames under this id

using clientProgram::beatUntil;
using clientProgram::timedOut;

// A speaking level above zero of that user.
bool heardSpeaking(const MediaRecorder &media, int64_t userId)
{
    const std::string suffix = " " + std::to_string(userId);
    for (const std::string &line : media.matching("OnAudioSpeakerLevel ")) {
        if (line.size() > suffix.size()
            && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0
            && line.rfind("OnAudioSpeakerLevel 0 ", 0) != 0)
            return true;
    }
    return false;
}

// The student's turn to speak: its hand goes up (again) with the word as the hand-up's data.
void raiseHand(IRoutine &room, const std::string &word)
{
    room.RoomHanddown(false);
    room.RoomHandup(word);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const std::string role = argv[2];
    const int64_t peer = std::stoll(argv[3]);
    if (role != "teacher" && role != "student")
        return 2;
    const bool teacher = role == "teacher";

    IRoutine *room = RoutineInstance(0);
    // The recorders live as long as the process, like the library's client: its picture threads
    // call them until it ends.
    EventRecorder &events = *new EventRecorder;
    events.attach(*room);
    MediaRecorder &media = *new MediaRecorder;
    media.attach(*room);
    if (!clientProgram::enterClass(*room, argv[1], events))
        return 3;

    // Both: camera (the library's test pattern), microphone and speaker open; the other's video
    // shown and voice heard.
    if (!beatUntil([&] { return media.has("OnVideoJoinConfirm 1"); }) || !room->VideoOpenCamera()
        || !room->AudioOpenMic() || !room->AudioOpenSpeaker())
        return timedOut("camera and microphone");
    if (!beatUntil([&] { return room->VideoDisplayVideo(peer); }))
        return timedOut("the other joins");
    if (!beatUntil([&] { return media.frames(peer) > 0; }))
        return timedOut("video");
    if (!beatUntil([&] { return heardSpeaking(media, peer); }))
        return timedOut("level");

    if (teacher) {
        // "OnRoomJoin 0 <own id> <failover>": the teacher presents, so that it may share.
        const std::string joined = events.matching("OnRoomJoin").front();
        const int64_t mine = std::stoll(joined.substr(std::string("OnRoomJoin 0 ").size()));
        if (!room->RoomSetPresentor(mine) || !beatUntil([&] {
                return events.has("OnRoomPresentorChanged " + std::to_string(mine));
            }))
            return timedOut("presenting");
        if (!room->LodStart("lesson*1.mp4", 0, 0))
            return timedOut("media file start");
        const std::string studentHand = "OnRoomHandup " + std::to_string(peer) + " ";
        if (!beatUntil([&] { return events.has(studentHand + "media.file"); }))
            return timedOut("the media file seen");
        if (!room->LodStop("lesson*1.mp4"))
            return timedOut("media file stop");
        media.setScreen(std::string(320 * 240 * 3, '\x50'), 320, 240);
        if (!room->AsBegin(false))
            return timedOut("share begin");
        if (!beatUntil([&] { return events.has(studentHand + "media.share"); }))
            return timedOut("the share seen");
        room->AsEnd();
        std::printf("saw video and level of %lld\n", static_cast<long long>(peer));
        return 0;
    }

    if (!beatUntil([&] { return media.frames(AuxiliaryUserId) > 0; }))
        return timedOut("media file");
    raiseHand(*room, "media.file");
    if (!beatUntil([&] {
            return media.has("OnAsBegin " + std::to_string(peer)) && media.frames(ShareFrames) > 0;
        }))
        return timedOut("share");
    raiseHand(*room, "media.share");
    const std::string ownHand = "OnRoomHandup " + std::to_string(room->getMyUserInfo()->m_userId);
    if (!beatUntil([&] { return events.has(ownHand + " media.share"); }))
        return timedOut("own hand");
    const MediaRecorder::Frame share = media.frame(ShareFrames);
    std::printf("saw video and level of %lld, a media file, a share of %dx%d\n",
                static_cast<long long>(peer),
                share.width,
                share.height);
    return 0;
}
