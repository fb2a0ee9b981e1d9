#include "DeviceDetection/DeviceTestWindowController.h"
#include "bridge/RoomManager.h"
#include "chat/ChatDataManager.h"
#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "participants/StuUserListWindow.h"
#include "participants/UserListWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/TabBarView.h"
#include "room/tests/OwnClassService.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/ToolBoxDataManager.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <malloc.h>
#include <time.h>

namespace {

// Processor time the calling thread has used, in milliseconds.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The longest time the main thread spent busy between two ticks of a 10 ms timer: the timer's
// lateness measured on the main thread's own processor clock, so a machine that takes the
// processor away from the test does not count as a stall of the program.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = threadMilliseconds();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_last = threadMilliseconds();
        m_timer.start();
    }
    double longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    double m_last = 0;
    double m_longest = 0;
};

// Bytes the process's heap holds in use; nothing when a sanitizer's allocator keeps the heap.
std::optional<size_t> heapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return std::nullopt;
#else
    return mallinfo2().uordblks;
#endif
}

class RoomCrowdTest : public RoomTest
{
protected:
    // The room lets go of a service of its own before the service goes.
    void TearDown() override
    {
        RoomTest::TearDown();
        service.reset();
    }

    static constexpr int Crowd = 250;
    static constexpr int Group = 10;

    std::unique_ptr<OwnClassService> service;
};

} // namespace

// A student with the participant list open while 250 students join, on a class service behind a
// socket as users have it: every join moves one row and asks the class once for that row's count,
// and the main thread is never held long. The crowd joins from a thread of its own, ten at a
// time, each ten once the room has heard the ones before.
TEST_F(RoomCrowdTest, AStudentsOpenListTakesACrowdRowByRow)
{
    service = std::make_unique<OwnClassService>();
    ASSERT_TRUE(service->start());
    room->launcherWithParam(QString::fromStdString(service->code(7, "小明", 0)));
    ASSERT_TRUE(room->deviceWc());
    room->deviceWc()->skipButtonClick();
    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));
    TabBarView *bar = child->tabbarView();
    bar->showUserListWindow();
    StuUserListWindow *list = bar->stuUserListWindow();
    ASSERT_TRUE(list && list->isVisible());

    // Every count the list asks for comes back as one of these two.
    int countAnswers = 0;
    QObject context;
    for (const char *name :
         {NotificationNames::GetCurrentMedalNumber, NotificationNames::GetThumsLabelNumber}) {
        NotificationCenter::defaultCenter().addObserver(
            &context, QString::fromLatin1(name), [&](const QVariantMap &) { ++countAnswers; });
    }
    // The class has medals and likes to give, so every question gets its count back.
    RoomManager::shareRoomManager()->SetPraiseInfo(PraiseType::Medal, 10);
    RoomManager::shareRoomManager()->SetPraiseInfo(PraiseType::Favour, 10);
    settle();
    countAnswers = 0;

    std::atomic<int> heard{0};
    std::atomic<bool> stop{false};
    std::atomic<int> refused{-1};
    std::atomic<int> lateJoins{0};
    std::vector<std::unique_ptr<pramox::Peer>> crowd;
    // The crowd reads what the class sends it, as every client does: a client that never reads
    // is one the service lets go.
    const auto beat = [&] {
        for (auto &peer : crowd)
            peer->HeartBeat();
    };
    std::thread joining([&] {
        for (int i = 0; i < Crowd && !stop; ++i) {
            auto peer = pramox::openPeer();
            const int64_t id = 1000 + i;
            if (!peer->Init(service->code(id, "学生" + std::to_string(id), 0))) {
                refused = i;
                return;
            }
            peer->HeartBeat();
            // A join whose line could not be opened again within the call's wait answers false
            // on a busy machine, and goes out once the line is back: the row tells.
            if (!peer->Join())
                ++lateJoins;
            crowd.push_back(std::move(peer));
            if ((i + 1) % Group == 0) {
                const auto deadline = std::chrono::steady_clock::now()
                                      + std::chrono::milliseconds(TestWait::deadlineMs());
                while (heard < i + 1 && !stop && std::chrono::steady_clock::now() < deadline) {
                    beat();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        }
        while (!stop) {
            beat();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const StallMeter meter;
    const bool allHeard = waitFor([&] {
        heard = static_cast<int>(list->userList().size()) - 1;
        return list->userList().size() == Crowd + 1;
    });
    stop = true;
    joining.join();
    ASSERT_TRUE(allHeard) << list->userList().size() << " rows; init " << refused << " refused; "
                          << lateJoins << " joins answered false";
    settle();

    EXPECT_EQ(list->listNumberTF()->text(), QStringLiteral("(%1)").arg(Crowd + 1));
    EXPECT_EQ(list->tableModel()->rowCount(), Crowd + 1);
    // One question per new row, not one per row for every join.
    EXPECT_LE(countAnswers, Crowd);
    EXPECT_LT(meter.longestMs(), 100.0);
    std::printf("longest main-thread stall while %d joined: %.1f ms of processor time\n",
                Crowd,
                meter.longestMs());
    crowd.clear();
}

// One student joining and leaving a thousand times leaves the teacher's room as it was: the
// lists, the prompts, the chat's notices and the room's widgets and timers stay within their
// bounds, and the heap stops growing once the bounded stores are full.
TEST_F(RoomCrowdTest, AStudentComingAndGoingLeavesNothingBehind)
{
    enter(1, "王老师", "teacher");
    TabBarView *bar = child->tabbarView();
    bar->showUserListWindow();
    UserListWindow *list = bar->userListWindow();
    ASSERT_TRUE(list && list->isVisible());
    // Visits in rounds of fifty, the event loop run after each round as the room's timer would.
    const auto visit = [&](int times) {
        for (int i = 0; i < times; ++i) {
            auto peer = pramox::openPeer();
            ASSERT_TRUE(peer->Init(launchCode(7, "小明", "student")));
            peer->HeartBeat();
            ASSERT_TRUE(peer->Join());
            // The room's heart beats, as its timer gives them: the join, then the leave, each
            // beaten until nothing more is handed out.
            while (VxHeartBeat() > 0)
                continue;
            ASSERT_EQ(bar->userListArray().size(), 2);
            peer.reset();
            while (VxHeartBeat() > 0)
                continue;
            ASSERT_EQ(bar->userListArray().size(), 1);
            if (i % 50 == 49)
                settle();
        }
        settle();
    };
    const auto objects = [&] { return window->findChildren<QObject *>().size(); };

    // The bounded stores fill first: the notices, the prompts waiting.
    visit(ChatDataManager::MaxNoticeLines + 50);
    ASSERT_FALSE(HasFatalFailure());
    const qsizetype objectsBefore = objects();
    const std::optional<size_t> heapBefore = heapInUse();
    visit(1000 - ChatDataManager::MaxNoticeLines - 50);

    EXPECT_EQ(bar->userListArray().size(), 1);
    EXPECT_EQ(ToolBoxDataManager::sharedInstance()->userList().size(), 1);
    EXPECT_EQ(list->userList().size(), 1);
    EXPECT_LE(room->messageArray().size(), 1 + RoomViewController::MaxWaitingPrompts);
    EXPECT_LE(ChatDataManager::sharedInstanced()->pubChatArray().size(),
              ChatDataManager::MaxNoticeLines);
    // No tile, view or timer per visit; a prompt's own timer may come and go.
    EXPECT_LE(objects(), objectsBefore + 5);
    if (heapBefore) {
        const double grownKb = (static_cast<double>(*heapInUse()) - *heapBefore) / 1024.0;
        std::printf("heap grown over the last 750 visits: %.0f KiB\n", grownKb);
        // A few bytes per visit at most (allocator slack); 31 KB per visit before.
        EXPECT_LT(grownKb, 1024.0);
    }
}
