#include "bench/classload/ClassStudent.h"
#include "bench/classload/DeliveryAccount.h"
#include "bench/classload/ProcessFigures.h"
#include "frameworks/libPramoxOSX/src/SoundThreadPriority.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

// Plays the students of a class on the library's interface, each its own peer on its own thread,
// and accounts for what the class delivered. The students' launch codes come on standard input,
// one a line ("student <id> <code>" as the class service's codes file has them, or the bare
// code); lines of other roles are skipped.
//
// The first `cameras` students raise their hands for a seat and, seated (or after --seat-wait
// without a seat), open the test-pattern camera; the first `talkers` of them then open their
// microphones (the library's synthetic microphone speaks a speech-like signal); the first one
// draws a stroke every 2 s on the page on show. With --sharer 1, the camera student the teacher
// gives the presenter's rights shares a desk on which a window moves. Every student sends a public
// message every 5-10 s (none with --quiet 1) and counts every message and stroke by sender and
// sequence. The figures come every minute and as a final account; the exit code is 1 on any loss
// or doubling, 2 when the class could not be played.

namespace {

using namespace classload;
using std::chrono::seconds;

struct Options
{
    int students = 20;
    int cameras = 6;
    int talkers = 2;
    double minutes = 30;
    int seatWait = 60;
    bool sharer = false; // a camera student given the presenter's rights shares its desk
    bool quiet = false;  // no messages and no strokes: pictures only
    pid_t servicePid = 0;
    pid_t teacherPid = 0;
};

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            return false;
        const char *value = argv[++i];
        if (flag == "--students")
            options.students = std::atoi(value);
        else if (flag == "--cameras")
            options.cameras = std::atoi(value);
        else if (flag == "--talkers")
            options.talkers = std::atoi(value);
        else if (flag == "--minutes")
            options.minutes = std::atof(value);
        else if (flag == "--sharer")
            options.sharer = std::atoi(value) != 0;
        else if (flag == "--quiet")
            options.quiet = std::atoi(value) != 0;
        else if (flag == "--seat-wait")
            options.seatWait = std::atoi(value);
        else if (flag == "--service-pid")
            options.servicePid = static_cast<pid_t>(std::atol(value));
        else if (flag == "--teacher-pid")
            options.teacherPid = static_cast<pid_t>(std::atol(value));
        else
            return false;
    }
    // The counting student keeps no seat: at least one student more than the cameras.
    return options.students >= 2 && options.cameras >= 0 && options.cameras < options.students
           && options.talkers >= 0 && options.talkers <= options.cameras && options.minutes > 0;
}

std::vector<std::string> readCodes(int wanted)
{
    std::vector<std::string> codes;
    std::string line;
    while (static_cast<int>(codes.size()) < wanted && std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.size() == 1)
            codes.push_back(fields[0]);
        else if (fields.size() == 3 && fields[0] == "student")
            codes.push_back(fields[2]);
    }
    return codes;
}

template<typename Condition>
bool waitUntil(Condition condition, seconds deadline)
{
    const auto end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A process's processor share over a stretch, and its memory.
struct ProcessWatch
{
    const char *name;
    pid_t pid = 0;
    double lastSeconds = 0;
    double lastWaited = 0;
    double waitedShare = 0; // run-queue wait per second of the last stretch, threads summed
    Clock::time_point lastAt{};
    double firstSeconds = 0;
    Clock::time_point firstAt{};
    double minute5MiB = 0; // at the fifth minute, or the first in a shorter class

    void begin()
    {
        lastSeconds = firstSeconds = processorSeconds(pid);
        lastWaited = runQueueSeconds(pid);
        lastAt = firstAt = Clock::now();
    }
    // The share of a core since the last call.
    double share()
    {
        const double now = processorSeconds(pid);
        const auto at = Clock::now();
        const double span = std::chrono::duration<double>(at - lastAt).count();
        const double result = span > 0 ? 100.0 * (now - lastSeconds) / span : 0;
        const double waited = runQueueSeconds(pid);
        waitedShare = span > 0 ? (waited - lastWaited) / span : 0;
        lastWaited = waited;
        lastSeconds = now;
        lastAt = at;
        return result;
    }
    double wholeShare() const
    {
        const double span = std::chrono::duration<double>(lastAt - firstAt).count();
        return span > 0 ? 100.0 * (lastSeconds - firstSeconds) / span : 0;
    }
};

struct CallFigures
{
    std::vector<double> all;
    void add(std::vector<double> calls) { all.insert(all.end(), calls.begin(), calls.end()); }
    std::string text(const std::vector<double> &calls) const
    {
        const auto over = [&](double ms) {
            return std::count_if(calls.begin(), calls.end(), [&](double c) { return c > ms; });
        };
        char line[200];
        std::snprintf(line,
                      sizeof line,
                      "%zu calls, p50 %.1f ms, p99 %.1f ms, max %.1f ms, %ld over 100 ms, %ld over "
                      "500 ms",
                      calls.size(),
                      quantile(calls, 0.5),
                      quantile(calls, 0.99),
                      calls.empty() ? 0.0 : *std::max_element(calls.begin(), calls.end()),
                      long(over(100)),
                      long(over(500)));
        return line;
    }
};

class ClassRun
{
public:
    explicit ClassRun(const Options &options)
        : m_options(options)
    {}

    int run(const std::vector<std::string> &codes);

private:
    void minute(int index);
    ClassStudent &counter() { return *m_students.back(); }
    // What every student heard, by speaker.
    std::map<int64_t, ClassStudent::Hearing> hearing() const;
    void printProcesses(const char *when);

    Options m_options;
    std::vector<std::unique_ptr<ClassStudent>> m_students;
    std::vector<ProcessWatch> m_processes;
    CallFigures m_chatCalls;
    // The same calls apart: of the students who send pictures, and of the others.
    CallFigures m_cameraChatCalls;
    CallFigures m_otherChatCalls;
    CallFigures m_strokeCalls;
    std::vector<double> m_frameRates; // every camera's rate at the counter, each minute
    std::vector<pid_t> m_talkThreads;
    double m_talkStartSeconds = 0;
    Clock::time_point m_talkStart{};
};

std::map<int64_t, ClassStudent::Hearing> ClassRun::hearing() const
{
    std::map<int64_t, ClassStudent::Hearing> bySpeaker;
    for (const auto &student : m_students) {
        for (const auto &[speaker, h] : student->hearing())
            bySpeaker[speaker].add(h);
    }
    return bySpeaker;
}

namespace {

// What the students heard, all together and each speaker's underruns at all its listeners.
std::string heardText(const std::map<int64_t, ClassStudent::Hearing> &bySpeaker)
{
    ClassStudent::Hearing all;
    std::string speakers;
    for (const auto &[speaker, h] : bySpeaker) {
        all.add(h);
        char one[96];
        std::snprintf(one,
                      sizeof one,
                      "%s%lld: %llu (%llu the listeners' own)",
                      speakers.empty() ? "" : ", ",
                      static_cast<long long>(speaker),
                      static_cast<unsigned long long>(h.underruns),
                      static_cast<unsigned long long>(h.listenerUnderruns));
        speakers += one;
    }
    char text[256];
    std::snprintf(text,
                  sizeof text,
                  "%llu frames played, %llu concealed, %llu late, %llu underruns (%llu while the "
                  "listener's own sound was held up, the others waiting for a late packet); "
                  "underruns by speaker: ",
                  static_cast<unsigned long long>(all.played),
                  static_cast<unsigned long long>(all.concealed),
                  static_cast<unsigned long long>(all.late),
                  static_cast<unsigned long long>(all.underruns),
                  static_cast<unsigned long long>(all.listenerUnderruns));
    return text + (speakers.empty() ? std::string("none heard") : speakers);
}

} // namespace

void ClassRun::printProcesses(const char *when)
{
    for (ProcessWatch &process : m_processes) {
        const double share = process.share();
        std::printf("  %s %s: %.1f %% of a core, %.1f MiB; its threads waited %.0f ms a second "
                    "for a processor\n",
                    process.name,
                    when,
                    share,
                    residentMiB(process.pid),
                    1000.0 * process.waitedShare);
    }
}

void ClassRun::minute(int index)
{
    std::printf("minute %d (machine load %.1f on %ld cores):\n",
                index,
                loadAverage(),
                ::sysconf(_SC_NPROCESSORS_ONLN));
    std::vector<double> calls;
    std::vector<double> strokes;
    for (const auto &student : m_students) {
        const std::vector<double> c = student->takeChatCalls();
        calls.insert(calls.end(), c.begin(), c.end());
        (student->plan().camera ? m_cameraChatCalls : m_otherChatCalls).add(c);
        const std::vector<double> s = student->takeStrokeCalls();
        strokes.insert(strokes.end(), s.begin(), s.end());
    }
    std::printf("  chat calls: %s\n", m_chatCalls.text(calls).c_str());
    std::printf("  stroke calls: %s\n", m_strokeCalls.text(strokes).c_str());
    m_chatCalls.add(std::move(calls));
    m_strokeCalls.add(std::move(strokes));
    const std::map<int64_t, int> frames = counter().takeFrames();
    std::string rates;
    for (const auto &student : m_students) {
        if (!student->plan().camera)
            continue;
        const auto it = frames.find(student->userId());
        const double rate = (it == frames.end() ? 0 : it->second) / 60.0;
        m_frameRates.push_back(rate);
        char one[32];
        std::snprintf(one, sizeof one, " %.1f", rate);
        rates += one;
    }
    std::printf("  frames a second the counting student shows of each camera:%s\n", rates.c_str());
    std::printf("  sound heard: %s\n", heardText(hearing()).c_str());
    printProcesses("this minute");
    // Memory grows from here on or not: the fifth minute, or the first in a shorter class.
    if (index == 5 || (index == 1 && m_options.minutes < 5)) {
        for (ProcessWatch &process : m_processes)
            process.minute5MiB = residentMiB(process.pid);
    }
    std::fflush(stdout);
}

int ClassRun::run(const std::vector<std::string> &codes)
{
    const int n = m_options.students;
    for (int i = 0; i < n; ++i) {
        StudentPlan plan;
        plan.index = i;
        plan.camera = i < m_options.cameras;
        plan.talker = i < m_options.talkers;
        plan.drawer = i == 0 && m_options.cameras > 0 && !m_options.quiet;
        plan.sharer = plan.camera && m_options.sharer;
        plan.seatWait = seconds(m_options.seatWait);
        m_students.push_back(
            std::make_unique<ClassStudent>(codes[static_cast<std::size_t>(i)], plan));
    }
    if (m_options.servicePid > 0)
        m_processes.push_back({"service", m_options.servicePid});
    if (m_options.teacherPid > 0)
        m_processes.push_back({"teacher's client", m_options.teacherPid});
    m_processes.push_back({"peers", ::getpid()});
    for (ProcessWatch &process : m_processes)
        process.begin();

    for (auto &student : m_students)
        student->start();
    const auto everybody = [&](auto what) {
        return std::all_of(
            m_students.begin(), m_students.end(), [&](const auto &s) { return what(*s); });
    };
    if (!waitUntil(
            [&] {
                return everybody([](const ClassStudent &s) { return s.joined() || s.failed(); });
            },
            seconds(180))
        || !everybody([](const ClassStudent &s) { return s.joined(); })) {
        std::printf("peers: not every student could join the class\n");
        return 2;
    }
    std::printf("peers: %d students joined\n", n);
    std::fflush(stdout);
    printProcesses("before the cameras");
    std::vector<double> serviceBeforeVideo;
    for (ProcessWatch &process : m_processes)
        serviceBeforeVideo.push_back(residentMiB(process.pid));

    // The seats: the teacher seats the raised hands, or each opens its camera after its wait.
    const bool open = waitUntil(
        [&] {
            return everybody(
                [](const ClassStudent &s) { return !s.plan().camera || s.cameraOpen(); });
        },
        seconds(m_options.seatWait + 120));
    int seated = 0;
    for (const auto &student : m_students)
        seated += student->seatedByTeacher() ? 1 : 0;
    std::printf("peers: %d of %d cameras open, %d students seated by the teacher\n",
                int(std::count_if(m_students.begin(),
                                  m_students.end(),
                                  [](const auto &s) { return s->cameraOpen(); })),
                m_options.cameras,
                seated);
    if (!open) {
        std::printf("peers: the cameras did not open\n");
        return 2;
    }
    // The talkers' microphones: the threads that come with them capture and encode the sound.
    const std::vector<pid_t> before = threadsOf(::getpid());
    for (auto &student : m_students)
        student->allowTalking();
    waitUntil(
        [&] {
            return everybody(
                [](const ClassStudent &s) { return !s.plan().talker || s.microphoneOpen(); });
        },
        seconds(60));
    std::this_thread::sleep_for(seconds(1));
    for (pid_t thread : threadsOf(::getpid())) {
        if (!std::binary_search(before.begin(), before.end(), thread))
            m_talkThreads.push_back(thread);
    }
    for (pid_t thread : m_talkThreads)
        m_talkStartSeconds += threadProcessorSeconds(::getpid(), thread);
    m_talkStart = Clock::now();

    if (!m_options.quiet) {
        for (auto &student : m_students)
            student->startSending();
    }
    for (ProcessWatch &process : m_processes)
        process.begin();
    counter().takeFrames();
    std::printf("peers: the class runs for %.1f minutes\n", m_options.minutes);
    std::fflush(stdout);
    const auto start = Clock::now();
    const auto end
        = start + std::chrono::milliseconds(static_cast<int64_t>(m_options.minutes * 60000));
    int minuteIndex = 0;
    bool shareTold = !m_options.sharer;
    while (Clock::now() < end) {
        const auto next = std::min(end, start + seconds(60 * (minuteIndex + 1)));
        // A sharer is watched for its share's start once a second, and tells it once.
        std::this_thread::sleep_until(shareTold ? next : std::min(next, Clock::now() + seconds(1)));
        if (!shareTold
            && std::any_of(m_students.begin(), m_students.end(), [](const auto &student) {
                   return student->sharing();
               })) {
            std::printf("peers: the desk is shared\n");
            std::fflush(stdout);
            shareTold = true;
        }
        if (Clock::now() < next)
            continue;
        if (next - start >= seconds(60 * (minuteIndex + 1)))
            minute(++minuteIndex);
    }
    for (ProcessWatch &process : m_processes)
        process.share();
    const double talkSpan = std::chrono::duration<double>(Clock::now() - m_talkStart).count();
    double talkSeconds = -m_talkStartSeconds;
    for (pid_t thread : m_talkThreads)
        talkSeconds += threadProcessorSeconds(::getpid(), thread);
    std::vector<double> endMiB;
    for (ProcessWatch &process : m_processes)
        endMiB.push_back(residentMiB(process.pid));

    // Everything sent has time to arrive before the count: the count is taken once no arrival
    // has come for a while (a starved machine delivers late, not never).
    for (auto &student : m_students)
        student->stopSending();
    const auto arrivals = [&] {
        uint64_t total = 0;
        for (const auto &student : m_students) {
            for (const Arrivals &received :
                 {student->messagesReceived(), student->strokesReceived()})
                for (const auto &[sender, bySequence] : received)
                    for (const auto &[sequence, times] : bySequence)
                        total += times;
        }
        return total;
    };
    uint64_t seen = arrivals();
    int quiet = 0;
    const auto drainEnd = Clock::now() + seconds(120);
    while (quiet < 5 && Clock::now() < drainEnd) {
        std::this_thread::sleep_for(seconds(1));
        const uint64_t now = arrivals();
        quiet = now == seen ? quiet + 1 : 0;
        seen = now;
    }
    std::map<int64_t, Sent> messagesSent;
    std::map<int64_t, Sent> strokesSent;
    std::vector<std::pair<int64_t, Arrivals>> messages;
    std::vector<std::pair<int64_t, Arrivals>> strokes;
    std::size_t refused = 0;
    std::size_t strokesRefused = 0;
    uint32_t strokesPlanned = 0;
    uint32_t strokesWithoutPage = 0;
    for (const auto &student : m_students) {
        messagesSent[student->userId()] = student->messagesSent();
        refused += messagesSent[student->userId()].refused.size();
        if (student->plan().drawer) {
            const Sent drawn = student->strokesDrawn();
            strokesSent[student->userId()] = drawn;
            strokesRefused += drawn.refused.size();
            strokesPlanned += student->strokesPlanned();
            strokesWithoutPage += student->strokesWithoutPage();
        }
        messages.emplace_back(student->userId(), student->messagesReceived());
        strokes.emplace_back(student->userId(), student->strokesReceived());
    }
    const DeliveryAccount chat = account(messagesSent, messages);
    const DeliveryAccount ink = account(strokesSent, strokes);
    // The drawers' strokes as the class received them (the counting student, who draws nothing),
    // apart from what their calls answered.
    ObservedAccount drawn;
    const Arrivals observerStrokes = counter().strokesReceived();
    for (const auto &[drawer, sent] : strokesSent) {
        const ObservedAccount one = observedAccount(drawer, sent, observerStrokes);
        drawn.tried += one.tried;
        drawn.answeredYes += one.answeredYes;
        drawn.observed += one.observed;
        drawn.answeredNoSeen += one.answeredNoSeen;
        drawn.answeredYesLost += one.answeredYesLost;
        drawn.answeredNoLost += one.answeredNoLost;
    }
    const auto heard = hearing();

    // The cameras close: what the service keeps afterwards.
    for (auto &student : m_students)
        student->closeCamera();
    std::this_thread::sleep_for(seconds(10));

    std::printf("final account of a class of %d students, %d cameras, %d talkers, %.1f minutes:\n",
                n,
                m_options.cameras,
                m_options.talkers,
                m_options.minutes);
    std::printf("  messages: %llu of %llu deliveries, %llu lost, %llu doubled, %llu unknown; %zu "
                "calls refused, of which %llu arrivals came all the same\n",
                static_cast<unsigned long long>(chat.delivered),
                static_cast<unsigned long long>(chat.expected),
                static_cast<unsigned long long>(chat.lost),
                static_cast<unsigned long long>(chat.doubled),
                static_cast<unsigned long long>(chat.unknown),
                refused,
                static_cast<unsigned long long>(chat.refusedYetDelivered));
    std::printf("  strokes: %llu of %llu deliveries, %llu lost, %llu doubled, %llu unknown; %u "
                "planned (%u with no page on show), %zu calls answered not drawn, of which %llu "
                "arrivals came all the same\n",
                static_cast<unsigned long long>(ink.delivered),
                static_cast<unsigned long long>(ink.expected),
                static_cast<unsigned long long>(ink.lost),
                static_cast<unsigned long long>(ink.doubled),
                static_cast<unsigned long long>(ink.unknown),
                strokesPlanned,
                strokesWithoutPage,
                strokesRefused,
                static_cast<unsigned long long>(ink.refusedYetDelivered));
    std::printf("  strokes drawn as the counting student received them: %u of %u planned (%u "
                "tried, %u never received: %u of them answered drawn, %u not drawn)\n",
                drawn.observed,
                strokesPlanned,
                drawn.tried,
                drawn.answeredYesLost + drawn.answeredNoLost,
                drawn.answeredYesLost,
                drawn.answeredNoLost);
    std::printf("  strokes by the drawing calls' answers: %u of %u tried answered drawn, %u not "
                "drawn (the line's wait ran out or the call was refused), of which %u received "
                "all the same\n",
                drawn.answeredYes,
                drawn.tried,
                drawn.tried - drawn.answeredYes,
                drawn.answeredNoSeen);
    std::printf("  chat calls: %s\n", m_chatCalls.text(m_chatCalls.all).c_str());
    std::printf("    of the camera students: %s\n",
                m_cameraChatCalls.text(m_cameraChatCalls.all).c_str());
    std::printf("    of the others: %s\n", m_otherChatCalls.text(m_otherChatCalls.all).c_str());
    std::printf("  stroke calls: %s\n", m_strokeCalls.text(m_strokeCalls.all).c_str());
    if (!m_frameRates.empty()) {
        std::printf("  frames a second per camera at the counting student, by minute: min %.1f, "
                    "median %.1f, max %.1f\n",
                    *std::min_element(m_frameRates.begin(), m_frameRates.end()),
                    quantile(m_frameRates, 0.5),
                    *std::max_element(m_frameRates.begin(), m_frameRates.end()));
    }
    std::printf("  sound heard by all students: %s\n", heardText(heard).c_str());
    if (m_options.talkers > 0 && talkSpan > 0) {
        std::printf("  a talking student's capture, processing and encoding: %.2f %% of a core "
                    "(%zu threads that came with the microphones)\n",
                    100.0 * talkSeconds / talkSpan / m_options.talkers,
                    m_talkThreads.size());
    }
    for (std::size_t i = 0; i < m_processes.size(); ++i) {
        ProcessWatch &process = m_processes[i];
        std::printf("  %s: %.1f %% of a core over the class; memory %.1f MiB before the cameras, "
                    "%.1f at minute %d, %.1f at the end (%+.1f %% from then), %.1f with the "
                    "cameras closed\n",
                    process.name,
                    process.wholeShare(),
                    serviceBeforeVideo[i],
                    process.minute5MiB,
                    m_options.minutes < 5 ? 1 : 5,
                    endMiB[i],
                    process.minute5MiB > 0
                        ? 100.0 * (endMiB[i] - process.minute5MiB) / process.minute5MiB
                        : 0.0,
                    residentMiB(process.pid));
    }
    if (m_options.servicePid > 0) {
        const std::string sound = lastLogLine(m_options.servicePid, "sound to listeners");
        std::printf("  the service's account: %s\n",
                    sound.empty() ? "no sound delay logged" : sound.c_str());
    }
    std::fflush(stdout);
    for (auto &student : m_students)
        student->finish();
    const bool whole = chat.lost == 0 && chat.doubled == 0 && chat.unknown == 0 && ink.lost == 0
                       && ink.doubled == 0 && ink.unknown == 0;
    std::printf("peers: %s\n", whole ? "nothing lost or doubled" : "LOST OR DOUBLED DELIVERIES");
    return whole ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--students N] [--cameras C] [--talkers S] [--minutes M] "
                     "[--seat-wait SECONDS] [--service-pid PID] [--teacher-pid PID] < codes\n"
                     "  (cameras < students, talkers <= cameras)\n",
                     argv[0]);
        return 2;
    }
    // The students share one machine with their class service, as no real class does: their
    // lines' readers at a real-time priority would take the processor from the service that
    // relays everybody's sound, so they stay at the ordinary priority; the sound threads still
    // ask for theirs.
    pramox::keepLinesAtOrdinaryPriority();
    const std::vector<std::string> codes = readCodes(options.students);
    if (static_cast<int>(codes.size()) < options.students) {
        std::fprintf(stderr,
                     "peers: %d launch codes wanted on standard input, %zu came\n",
                     options.students,
                     codes.size());
        return 2;
    }
    ClassRun run(options);
    return run.run(codes);
}
