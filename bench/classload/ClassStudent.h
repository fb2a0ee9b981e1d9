#pragma once

#include "bench/classload/DeliveryAccount.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace classload {

using Clock = std::chrono::steady_clock;

// What one student of the class does.
struct StudentPlan
{
    int index = 0;
    bool camera = false;      // asks for a seat (a raised hand) and opens its camera once seated
    bool talker = false;      // opens its microphone once seated; every other one keeps it muted
    bool drawer = false;      // draws a stroke every strokeEvery on the open page once seated
    bool showsCameras = true; // shows every camera that opens, as a client's stage does
    // Once given the presenter's rights, shares a 1920 × 1080 desk on which one window's content
    // moves every picture (a video playing, a page scrolling), the rest of the desk still.
    bool sharer = false;
    // How long a camera student waits for the teacher's seat before it opens its devices by
    // itself (a class without a teacher who seats).
    std::chrono::seconds seatWait{60};
    std::chrono::milliseconds chatLeast{5000};
    std::chrono::milliseconds chatMost{10000};
    std::chrono::milliseconds strokeEvery{2000};
};

// One student played on the library's interface: its own peer on its own thread, which beats
// at 100 Hz as the library's own heart beat does, sends a public message every 5-10 s carrying
// its sequence, and counts every message and stroke it receives by sender and sequence.
class ClassStudent
{
public:
    ClassStudent(std::string launchCode, StudentPlan plan);
    ~ClassStudent();
    ClassStudent(const ClassStudent &) = delete;
    ClassStudent &operator=(const ClassStudent &) = delete;

    void start();
    // Sending messages and strokes starts once the whole class is in (a message sent before
    // somebody joined never reaches that one), and stops before the final count; the student
    // keeps beating and counting.
    void startSending() { m_sending = true; }
    void stopSending() { m_sending = false; }
    // A talker opens its microphone once seated and allowed to; a camera student closes its
    // camera when no longer allowed to keep it.
    void allowTalking() { m_mayTalk = true; }
    void closeCamera() { m_keepCamera = false; }
    // Leaves the class and ends the thread.
    void finish();

    const StudentPlan &plan() const { return m_plan; }
    bool joined() const { return m_userId.load() != 0; }
    bool failed() const { return m_failed; }
    int64_t userId() const { return m_userId; }
    bool seatedByTeacher() const { return m_seatedByTeacher; }
    bool cameraOpen() const { return m_cameraOpened; }
    bool microphoneOpen() const { return m_micOpened; }
    bool sharing() const { return m_sharing; }

    // The messages and strokes the student tried (sequences 1…n) and those the library refused;
    // strokes planned (one every strokeEvery) and those not tried for want of a page.
    Sent messagesSent() const;
    Sent strokesDrawn() const;
    uint32_t strokesPlanned() const { return m_strokesPlanned; }
    uint32_t strokesWithoutPage() const { return m_strokesWithoutPage; }

    // How often each sender's sequence arrived here: received[sender][sequence].
    using Arrivals = classload::Arrivals;
    Arrivals messagesReceived() const;
    Arrivals strokesReceived() const;
    // Frames shown of each camera since the last call.
    std::map<int64_t, int> takeFrames();
    // Durations of the chat and stroke calls (milliseconds) since the last call.
    std::vector<double> takeChatCalls();
    std::vector<double> takeStrokeCalls();
    // The jitter buffers' counts of what this student heard, by speaker.
    struct Hearing
    {
        uint64_t played = 0;
        uint64_t concealed = 0;
        uint64_t late = 0;
        uint64_t underruns = 0;
        // Of the underruns, those while this student's own sound was held up (its threads late
        // on their beat), not its speaker's packet on the line.
        uint64_t listenerUnderruns = 0;

        void add(const Hearing &h)
        {
            played += h.played;
            concealed += h.concealed;
            late += h.late;
            underruns += h.underruns;
            listenerUnderruns += h.listenerUnderruns;
        }
    };
    std::map<int64_t, Hearing> hearing() const;

private:
    class Sinks;
    void run();
    void beat(Clock::time_point now);
    void chat(Clock::time_point now);
    void draw(Clock::time_point now);
    void takeSeat(Clock::time_point now);
    void share();

    const std::string m_code;
    const StudentPlan m_plan;
    std::unique_ptr<pramox::Peer> m_peer;
    std::unique_ptr<Sinks> m_sinks;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_sending{false};
    std::atomic<bool> m_mayTalk{false};
    std::atomic<bool> m_keepCamera{true};
    bool m_cameraClosed = false;
    bool m_mayDraw = false;
    std::atomic<bool> m_failed{false};
    std::atomic<int64_t> m_userId{0};
    std::atomic<bool> m_seatedByTeacher{false};
    std::atomic<bool> m_cameraOpened{false};
    std::atomic<bool> m_micOpened{false};
    std::atomic<bool> m_sharing{false};
    std::atomic<uint32_t> m_strokesPlanned{0};
    std::atomic<uint32_t> m_strokesWithoutPage{0};

    Clock::time_point m_joinedAt{};
    Clock::time_point m_nextChat{};
    Clock::time_point m_nextStroke{};
    Clock::time_point m_nextHand{};
    uint32_t m_seed = 0;

    mutable std::mutex m_mutex; // what the main thread reads
    std::vector<double> m_chatCalls;
    std::vector<double> m_strokeCalls;
    Sent m_messages;
    Sent m_strokes;
};

} // namespace classload
