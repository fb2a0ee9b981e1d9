/*
 * Plays one student in a load test of an online class and counts what it sends and receives.
 * start() opens a peer, attaches the sinks and launches a thread whose run() joins the room and
 * then calls beat() about every 10 ms. Each beat first lets the library deliver its events, which
 * the sinks keep as flags and counters, then acts on them: seat, camera, share, chat, strokes. The
 * owner's mutex guards what was sent and the sinks' mutex what arrived, so another thread can read
 * both during the run. finish() stops the thread before it gives up the peer.
 */
#include "bench/classload/ClassStudent.h"

#include "frameworks/libPramoxOSX/include/IDocEvent.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"

#include <charconv>
#include <sstream>

namespace classload {

namespace {

// The room data texts that list the seated users: decimal ids joined by ",".
constexpr char TeacherSeats[] = "teacher_video_seat";
constexpr char StudentSeats[] = "attende_video_seat";
constexpr char MessagePrefix[] = "class load ";
constexpr auto BeatPeriod = std::chrono::milliseconds(10);
// Spaces out repeated requests for the camera and the microphone as well as raised hands, since
// they share m_nextHand.
constexpr auto HandAgain = std::chrono::seconds(5);

// Compares whole ids, so 12 is not found in "112,120" as a plain text search would find it. An
// empty list yields no id and gives false; an id with a space beside it does not match.
bool listed(const std::string &list, int64_t userId)
{
    std::istringstream ids(list);
    std::string id;
    while (std::getline(ids, id, ','))
        if (id == std::to_string(userId))
            return true;
    return false;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

// The student's sinks: room, chat and documents on the student's thread (inside its heart
// beat), frames on a library thread. What they keep is locked for the main thread's reading.
// The recorders' own lines are dropped every beat: a long class would pile them up.
class ClassStudent::Sinks
    : public EventRecorder
    , public MediaRecorder
    , public IDocEvent
{
public:
    explicit Sinks(ClassStudent &owner)
        : m_owner(owner)
    {}

    void attach(IRoutine &client)
    {
        MediaRecorder::attach(client);
        EventRecorder::attach(client);
        client.SetDocEvent(this);
    }

    // Room
    void OnRoomJoin(int32_t result, int64_t userId, bool) override
    {
        // beat() picks up m_joinedAs after the heart beat; zero there means not joined yet.
        if (result == 0)
            m_joinedAs = userId;
        else
            m_joinRefused = true;
    }
    void OnRoomDataKey(const std::string &key, const std::string &value) override
    {
        // Each value is a full list and replaces the earlier answer, so a list without this
        // student clears the flag again.
        if (key == TeacherSeats)
            m_onTeacherSeat = listed(value, m_owner.m_userId);
        else if (key == StudentSeats)
            m_onStudentSeat = listed(value, m_owner.m_userId);
    }

    // Chat: "class load <sequence>" from each sender.
    void OnChatMessage(int64_t userId,
                       uint32_t,
                       const std::string &,
                       int32_t msgType,
                       const std::string &msg,
                       const std::string &,
                       const std::string &) override
    {
        // rfind with position 0 tests only the start of the text, so this is a prefix check.
        if (msgType != ChatType::Public || msg.rfind(MessagePrefix, 0) != 0)
            return;
        uint32_t sequence = 0;
        // sizeof counts the closing zero byte, hence the minus one: the prefix has 11 characters,
        // and in "class load 42" first points at the 4. A text with no number after the prefix is
        // ignored.
        const char *first = msg.data() + sizeof MessagePrefix - 1;
        if (std::from_chars(first, msg.data() + msg.size(), sequence).ec != std::errc())
            return;
        std::lock_guard lock(m_mutex);
        // Counts per sender and sequence, so a message delivered twice shows as 2 and a lost one
        // has no entry.
        ++m_messages[userId][sequence];
    }

    // Video: every camera that opens is shown; frames are counted per camera.
    void OnVideoJoin(const UserInfo *user) override
    {
        // The student's own camera is left out. The ids wait here until beat() asks for their
        // display.
        if (user && user->m_userId != m_owner.m_userId)
            m_toShow.push_back(user->m_userId);
    }
    void OnVideoData4Render(
        int64_t userId, int32_t, int32_t, uint32_t, float, const uint8_t *, int32_t) override
    {
        std::lock_guard lock(m_mutex);
        ++m_frames[userId];
    }
    void OnAudioJoinConfirm(bool success) override { m_audioJoined = success; }
    void OnAudioMicOpened() override { m_owner.m_micOpened = true; }
    void OnAudioMicClosed() override { m_owner.m_micOpened = false; }
    void OnVideoCameraOpened() override { m_owner.m_cameraOpened = true; }
    void OnVideoCameraClosed() override { m_owner.m_cameraOpened = false; }

    // The sharer's desk, asked for on a library thread: a still desk (a ramp) with a window of
    // 320 × 200 whose content slides every picture.
    bool OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign) override
    {
        // Students who do not share keep the recorder's own answer.
        if (!m_owner.m_plan.sharer)
            return MediaRecorder::OnAsCaptureData(data, width, height, sign);
        constexpr int W = 1920;
        constexpr int H = 1080;
        // The still part is built once, three bytes a pixel, 6,220,800 bytes in total; later
        // pictures repaint only the window.
        if (m_desk.empty()) {
            m_desk.resize(std::size_t(W) * H * 3);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    for (int c = 0; c < 3; ++c)
                        m_desk[(std::size_t(y) * W + std::size_t(x)) * 3 + std::size_t(c)]
                            = char((x / 4 + y / 3 + c * 40) & 0xff);
        }
        ++m_sharedPictures;
        // Each picture adds 9 to the pattern while a step in x adds 3, so the content moves three
        // columns to the left per picture. The mask wraps values to one byte.
        for (int y = 200; y < 400; ++y)
            for (int x = 400; x < 720; ++x)
                for (int c = 0; c < 3; ++c)
                    m_desk[(std::size_t(y) * W + std::size_t(x)) * 3 + std::size_t(c)]
                        = char((x * 3 + y * 2 + c * 70 + m_sharedPictures * 9) & 0xff);
        data = m_desk;
        *width = W;
        *height = H;
        return true;
    }

    // Documents: the page on show, and every stroke that comes.
    void OnDocJoinConfirm(bool) override {}
    void OnDocOpened(RtDocument *doc) override
    {
        // Only the first document opened sets the page; while one is on show, the page events
        // below move it. A document with no pages gives page id 0.
        if (doc && !m_page)
            onPage(doc->m_docId, doc->m_pages.empty() ? 0 : doc->m_pages.front()->m_pageId);
    }
    void OnDocClosed(uint32_t docId) override
    {
        // Closing some other document leaves the current page in place.
        if (m_page && m_docId == docId)
            m_page = false;
    }
    void OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t) override { onPage(docId, pageId); }
    void OnDocSavedOnServer(uint32_t, bool, bool) override {}
    void OnDocPublish(uint32_t, bool, bool, bool) override {}
    void OnDocPageReady(uint32_t, RtPage *) override {}
    void OnDocReceiveAnno(uint32_t, uint32_t, RtAnnoBase *anno) override
    {
        // Other kinds of annotation, and null, are not counted. m_reserved carries the sequence
        // number that draw() put into the stroke, so arrivals can be matched to the sender's own
        // numbers.
        auto *stroke = anno ? dynamic_cast<RtAnnoFreepenF *>(anno) : nullptr;
        if (!stroke)
            return;
        std::lock_guard lock(m_mutex);
        ++m_strokes[stroke->m_ownerId][stroke->m_reserved];
    }
    void OnDocRemoveAnno(uint32_t, uint32_t, int64_t) override {}
    void OnDocRename(uint32_t, const std::string &) override {}
    void OnPageChanged(uint32_t, uint32_t, uint32_t docIdNew, uint32_t pageIdNew) override
    {
        onPage(docIdNew, pageIdNew);
    }
    void OnDocPageStartRequest(uint32_t, uint32_t) override {}
    void OnDocUploadStatus(const std::string &, int32_t, int32_t) override {}
    void OnDocExtInfo(uint32_t, const std::string &) override {}

    void dropLines()
    {
        EventRecorder::clear();
        MediaRecorder::clear();
    }

    ClassStudent &m_owner;
    int64_t m_joinedAs = 0;
    bool m_joinRefused = false;
    bool m_audioJoined = false;
    bool m_onTeacherSeat = false;
    bool m_onStudentSeat = false;
    bool m_page = false;
    uint32_t m_docId = 0;
    uint32_t m_pageId = 0;
    std::vector<int64_t> m_toShow;
    std::string m_desk; // the sharer's desk, on the library's thread that asks for it
    int m_sharedPictures = 0;

    // Guards the three maps below, which the main thread reads through the owner's accessors.
    std::mutex m_mutex;
    Arrivals m_messages;
    Arrivals m_strokes;
    std::map<int64_t, int> m_frames;

private:
    void onPage(uint32_t docId, uint32_t pageId)
    {
        m_page = true;
        m_docId = docId;
        m_pageId = pageId;
    }
};

// The seed depends only on the plan's index, so a run repeats the same chat timing. The added one
// keeps index 0 from giving a zero seed, and the odd factor gives different indexes different
// seeds.
ClassStudent::ClassStudent(std::string launchCode, StudentPlan plan)
    : m_code(std::move(launchCode))
    , m_plan(plan)
    , m_seed(0x9E3779B9u * static_cast<uint32_t>(plan.index + 1))
{}

ClassStudent::~ClassStudent()
{
    finish();
}

// The sinks are attached and m_running is set before the thread exists; otherwise run() could miss
// events or leave its loop at once.
void ClassStudent::start()
{
    m_peer = pramox::openPeer();
    m_sinks = std::make_unique<Sinks>(*this);
    m_sinks->attach(*m_peer);
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

// May be called again, or without start(), because it checks both the thread and the peer. The
// join comes first since run() still uses the peer to leave the room. The sinks stay, so received
// counts can be read afterwards.
void ClassStudent::finish()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    if (m_peer) {
        m_sinks->MediaRecorder::detach(*m_peer);
        m_peer.reset();
    }
}

void ClassStudent::run()
{
    // On failure the thread ends here, with no Leave, and m_failed tells the owner.
    if (!m_peer->Init(m_code) || !m_peer->Join()) {
        m_failed = true;
        return;
    }
    auto next = Clock::now();
    while (m_running) {
        const auto now = Clock::now();
        beat(now);
        next += BeatPeriod;
        // Suppose a beat begun at 0 ms takes 35 ms. The following beat starts at 35 with next at
        // 20, so next becomes 35; one more beat follows at once, then the 10 ms rhythm resumes.
        if (next < now)
            next = now; // a stall is not made up with a burst of beats
        std::this_thread::sleep_until(next);
    }
    m_peer->Leave(false);
    // The loop has ended, so this is the one heart beat the peer gets after Leave.
    m_peer->HeartBeat();
}

void ClassStudent::beat(Clock::time_point now)
{
    // Must come first: the callbacks it runs set the flags read below.
    m_peer->HeartBeat();
    Sinks &sinks = *m_sinks;
    sinks.dropLines();
    if (sinks.m_joinRefused)
        m_failed = true;
    // Runs once, on the first beat after a successful join; until then nothing past this block is
    // done.
    if (!m_userId && sinks.m_joinedAs) {
        m_userId = sinks.m_joinedAs;
        // m_joinedAt starts the seatWait clock, and m_nextHand holds back the first request for a
        // second.
        m_joinedAt = now;
        // The first message a random part of the period in, so that the class's messages spread.
        m_nextHand = now + std::chrono::seconds(1);
        if (!m_plan.talker)
            m_peer->AudioMuteMic(true);
    }
    if (!m_userId)
        return;
    if (sinks.m_audioJoined) {
        sinks.m_audioJoined = false;
        m_peer->AudioOpenSpeaker();
    }
    for (int64_t user : sinks.m_toShow) {
        if (m_plan.showsCameras)
            m_peer->VideoDisplayVideo(user);
    }
    // Cleared even when this student shows no cameras, so the list cannot grow.
    sinks.m_toShow.clear();
    takeSeat(now);
    share();
    // Seat and share go on without m_sending; only chat and strokes wait for it.
    if (!m_sending)
        return;
    // A default time point means not planned yet. Index 0 waits 769 ms from the first sending beat
    // and index 1 waits 4242 ms, so students do not all start together.
    if (m_nextChat == Clock::time_point{})
        m_nextChat = now + std::chrono::milliseconds(m_seed % 5000);
    chat(now);
    draw(now);
}

void ClassStudent::takeSeat(Clock::time_point now)
{
    if (!m_plan.camera)
        return;
    const bool seated = m_sinks->m_onStudentSeat || m_sinks->m_onTeacherSeat;
    // Stays set when the seat is lost later, so the student does not go back to raising its hand.
    if (seated)
        m_seatedByTeacher = true;
    // Without a seat the camera may still open once seatWait has passed since the join.
    const bool mayOpen = m_seatedByTeacher || now - m_joinedAt >= m_plan.seatWait;
    if (!mayOpen) {
        // A raised hand asks the teacher for a seat; raised again if the class took it down.
        const UserInfo *me = m_peer->getMyUserInfo();
        if (now >= m_nextHand && me && !(me->m_status & UserStatus::HandRaised)) {
            m_peer->RoomHandup("");
            m_nextHand = now + HandAgain;
        }
        return;
    }
    const UserInfo *me = m_peer->getMyUserInfo();
    if (!me)
        return;
    // Giving up the camera is done once, and only if it is open; m_cameraClosed then stops further
    // calls. The return skips the steps below but leaves an earlier m_mayDraw as it was.
    if (!m_keepCamera) {
        if (!m_cameraClosed && (me->m_status & UserStatus::CameraOpen))
            m_peer->VideoCloseCamera();
        m_cameraClosed = true;
        return;
    }
    // Camera and microphone share one timer and the camera is asked first, so the microphone
    // request goes out only once the status shows the camera open, at least five seconds after the
    // last request.
    if (!(me->m_status & UserStatus::CameraOpen) && now >= m_nextHand) {
        m_peer->VideoOpenCamera();
        m_nextHand = now + HandAgain;
    }
    if (m_plan.talker && m_mayTalk && !(me->m_status & UserStatus::MicrophoneOpen)
        && now >= m_nextHand) {
        m_peer->AudioOpenMic();
        m_nextHand = now + HandAgain;
    }
    m_mayDraw = m_plan.drawer;
}

void ClassStudent::share()
{
    // The share starts once the teacher gave this student the presenter's rights.
    if (!m_plan.sharer || m_sharing || m_peer->RoomGetPresentor() != m_userId)
        return;
    // A false result leaves m_sharing unset, so the next beat tries again.
    m_sharing = m_peer->AsBegin(false);
}

void ClassStudent::chat(Clock::time_point now)
{
    if (now < m_nextChat)
        return;
    m_seed = m_seed * 1664525u + 1013904223u;
    // The gap runs from chatLeast up to, but not including, chatMost: 2000 and 5000 ms give 2000
    // to 4999. Equal limits give a fixed gap and avoid a division by zero. The shift drops the low
    // bits, which vary least in this kind of generator.
    const auto spread = (m_plan.chatMost - m_plan.chatLeast).count();
    m_nextChat = now + m_plan.chatLeast
                 + std::chrono::milliseconds(spread > 0 ? (m_seed >> 8) % spread : 0);
    uint32_t sequence = 0;
    {
        std::lock_guard lock(m_mutex);
        // Numbered before the call, so tried includes refused messages. The lock is released
        // during the call, so a slow send does not hold up a reader.
        sequence = ++m_messages.tried;
    }
    const std::string text = MessagePrefix + std::to_string(sequence);
    const std::string id = std::to_string(m_userId) + "-" + std::to_string(sequence);
    const auto start = Clock::now();
    const bool sent = m_peer->ChatWithPublic(text, "", id, "", "", "text");
    const double took = millisecondsSince(start);
    std::lock_guard lock(m_mutex);
    m_chatCalls.push_back(took);
    if (!sent)
        m_messages.refused.insert(sequence);
}

void ClassStudent::draw(Clock::time_point now)
{
    if (!m_mayDraw)
        return;
    if (m_nextStroke == Clock::time_point{})
        m_nextStroke = now + m_plan.strokeEvery;
    if (now < m_nextStroke)
        return;
    // Strokes keep to their plan: one every strokeEvery; turns the calls fell behind are missed.
    while (m_nextStroke <= now) {
        // With strokeEvery at 100 ms, a stroke due at 100 and now at 350, this counts three
        // planned strokes, sets the next to 400 and draws one. strokeEvery must be above zero for
        // the loop to end.
        m_nextStroke += m_plan.strokeEvery;
        ++m_strokesPlanned;
    }
    // A turn with no page uses no sequence number, so the numbers of tried strokes stay without
    // gaps.
    if (!m_sinks->m_page) {
        ++m_strokesWithoutPage;
        return;
    }
    uint32_t sequence = 0;
    {
        std::lock_guard lock(m_mutex);
        sequence = ++m_strokes.tried;
    }
    RtAnnoFreepenF stroke;
    // The height moves down with the sequence and repeats after 50 strokes: number 25 lies at 0.5.
    // The points run from x 0.1 to 0.85 in a small zigzag.
    const float y = 0.1f + 0.8f * float(sequence % 50) / 50.0f;
    for (int i = 0; i < 16; ++i)
        stroke.m_points.push_back(POINT_F{0.1f + 0.05f * float(i), y + 0.01f * float(i % 2)});
    stroke.m_color = 0xC00000;
    stroke.m_width = 3;
    stroke.m_reserved = sequence;
    const auto start = Clock::now();
    const bool drawn = m_peer->DocAddAnnotation(m_sinks->m_docId, m_sinks->m_pageId, &stroke);
    const double took = millisecondsSince(start);
    std::lock_guard lock(m_mutex);
    m_strokeCalls.push_back(took);
    if (!drawn)
        m_strokes.refused.insert(sequence);
}

Sent ClassStudent::messagesSent() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

Sent ClassStudent::strokesDrawn() const
{
    std::lock_guard lock(m_mutex);
    return m_strokes;
}

ClassStudent::Arrivals ClassStudent::messagesReceived() const
{
    // Before start() there are no sinks, so the result is empty.
    if (!m_sinks)
        return {};
    std::lock_guard lock(m_sinks->m_mutex);
    return m_sinks->m_messages;
}

ClassStudent::Arrivals ClassStudent::strokesReceived() const
{
    if (!m_sinks)
        return {};
    std::lock_guard lock(m_sinks->m_mutex);
    return m_sinks->m_strokes;
}

std::map<int64_t, int> ClassStudent::takeFrames()
{
    if (!m_sinks)
        return {};
    std::lock_guard lock(m_sinks->m_mutex);
    // Hands over the counts and leaves an empty map, so each call covers the time since the
    // previous one.
    return std::exchange(m_sinks->m_frames, {});
}

std::vector<double> ClassStudent::takeChatCalls()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_chatCalls, {});
}

std::vector<double> ClassStudent::takeStrokeCalls()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_strokeCalls, {});
}

std::map<int64_t, ClassStudent::Hearing> ClassStudent::hearing() const
{
    // The cast gives null for a missing peer too, so the result is empty before start() and after
    // finish(); read it while the student is still running.
    auto *client = dynamic_cast<pramox::RoutineClient *>(m_peer.get());
    if (!client)
        return {};
    std::map<int64_t, Hearing> bySpeaker;
    for (const auto &[speaker, c] : client->sound().mixer().countsBySpeaker())
        bySpeaker[speaker] = {c.played, c.concealed, c.late, c.underruns, c.listenerUnderruns};
    return bySpeaker;
}

} // namespace classload
