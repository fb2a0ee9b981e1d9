// A client process for the tests of the socket service: joins the class its launch code names
// and either writes one room data item or waits until it sees one.
//   classd-test-client CODE write KEY VALUE   exits 0 once its own write came back
//   classd-test-client CODE wait KEY VALUE    exits 0 once KEY=VALUE arrived
// Exit 1 on a time-out, 2 on a usage error, 3 when the class cannot be entered.
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "testsupport/TestWait.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

bool beatUntil(EventRecorder &events, const std::string &line)
{
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
    while (std::chrono::steady_clock::now() < deadline) {
        VxHeartBeat();
        if (events.has(line))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const std::string mode = argv[2];
    const std::string key = argv[3];
    const std::string value = argv[4];
    if (mode != "write" && mode != "wait")
        return 2;

    IRoutine *room = RoutineInstance(0);
    EventRecorder events;
    events.attach(*room);
    if (!room->Init(argv[1]) || !beatUntil(events, "OnInit 1"))
        return 3;
    room->Join();
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
    while (events.matching("OnRoomJoin").empty() && std::chrono::steady_clock::now() < deadline) {
        VxHeartBeat();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto joins = events.matching("OnRoomJoin");
    if (joins.empty() || joins.front().rfind("OnRoomJoin 0 ", 0) != 0)
        return 3;
    if (mode == "write")
        room->RoomSetDataKey(key, value);
    if (!beatUntil(events, "OnRoomDataKey " + key + "=" + value))
        return 1;
    std::printf("%s %s=%s\n", mode == "write" ? "wrote" : "saw", key.c_str(), value.c_str());
    return 0;
}
