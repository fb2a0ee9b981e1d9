#pragma once

#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "frameworks/libPramoxOSX/src/BuzzerTurn.h"
#include "frameworks/libPramoxOSX/src/MediaToken.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace pramox {

// The state of the class as a whole: lock, recording and its reminder, publishing, the
// new-entrance bits, the bell, the lesson timer, announcements and broadcast commands (with the buzzer's turn), the
// collaborative browser's address, synchronised layouts, the media token and the web pushes.
class ClassStateArea
{
public:
    explicit ClassStateArea(int64_t createdAt);

    Message handle(RoomCore &core, Member &caller, const Message &request, int64_t presenter);
    void welcome(RoomCore &core, Member &joiner);
    void memberLeft(RoomCore &core, int64_t userId);

    bool locked() const { return m_locked; }
    // Screen sharing and the media file take and give back the token as they begin and end.
    MediaToken &mediaToken() { return m_token; }

private:
    Message lessonTimer(RoomCore &core, Member &caller, int64_t operation);
    Message broadcastCmd(RoomCore &core, Member &caller, const msg::BroadcastCmd &request);
    Message layoutSync(RoomCore &core, Member &caller, const LayoutInfo &layout, int64_t presenter);
    Message takeToken(Member &caller, int32_t code, int64_t presenter);
    Message releaseToken(Member &caller);
    msg::EvRecordRemind remindEvent() const;
    int64_t lessonMs(int64_t now) const;
    msg::EvLessonClock clockEvent(int64_t now) const;

    bool m_locked = false;
    STATE m_record = 0;
    STATE m_publish = 0;
    bool m_remindShow = true;
    uint32_t m_remindLast;
    uint32_t m_entranceBits = 0;
    bool m_lessonStarted = false;
    bool m_lessonRunning = false;
    int64_t m_lessonSince = 0;
    int64_t m_lessonMs = 0;
    bool m_pushUserList = false;
    uint32_t m_fakeQuantity = 0;
    int32_t m_webLayout = 0;
    bool m_webLayoutSet = false;
    std::deque<std::string> m_announcements;
    std::map<std::string, Message> m_commands; // the last buffered command of each type
    BuzzerTurn m_buzzer;
    std::map<std::pair<int32_t, int32_t>, LayoutInfo> m_layouts;
    MediaToken m_token;
};

} // namespace pramox
