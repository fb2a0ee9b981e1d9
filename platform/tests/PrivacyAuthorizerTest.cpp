#include "platform/MainQueue.h"
#include "platform/PrivacyAuthorizer.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using MediaType = PrivacyBackend::MediaType;
using Status = PrivacyBackend::Status;

// Plays the system: a decision per device kind, and a prompt that waits until the test lets the
// user answer.
class ScriptedPrivacy : public PrivacyBackend
{
public:
    Status authorizationStatus(MediaType type) override
    {
        std::lock_guard lock(m_mutex);
        return m_status[type];
    }

    void requestAccess(MediaType type, std::function<void(bool)> done) override
    {
        std::unique_lock lock(m_mutex);
        requests.push_back(type);
        if (answerInsideTheCall) {
            lock.unlock();
            done(*answerInsideTheCall);
            return;
        }
        m_waiting.push_back(std::move(done));
    }

    void setStatus(MediaType type, Status status)
    {
        std::lock_guard lock(m_mutex);
        m_status[type] = status;
    }

    // The user answers the prompt; the system keeps the decision and then reports it from a
    // thread of its own. keepDecision false plays a system that keeps nothing.
    void userAnswers(MediaType type, bool granted, bool keepDecision = true, int reports = 1)
    {
        std::vector<std::function<void(bool)>> waiting;
        {
            std::lock_guard lock(m_mutex);
            if (keepDecision)
                m_status[type] = granted ? Status::Authorized : Status::Denied;
            waiting.swap(m_waiting);
        }
        std::thread system([&] {
            for (auto &done : waiting)
                for (int i = 0; i < reports; ++i)
                    done(granted);
        });
        system.join();
    }

    std::vector<MediaType> requests;
    std::optional<bool> answerInsideTheCall;

private:
    std::mutex m_mutex;
    std::map<MediaType, Status> m_status{{MediaType::Video, Status::NotDetermined},
                                         {MediaType::Audio, Status::NotDetermined}};
    std::vector<std::function<void(bool)>> m_waiting;
};

struct Answers
{
    int calls = 0;
    bool granted = false;
    bool onMainThread = true;
};

std::function<void(bool)> recordInto(const std::shared_ptr<Answers> &answers)
{
    return [answers](bool granted) {
        ++answers->calls;
        answers->granted = granted;
        answers->onMainThread = answers->onMainThread && MainQueue::isMainThread();
    };
}

void ask(MediaType type, std::function<void(bool)> handler)
{
    if (type == MediaType::Video)
        PrivacyAuthorizer::authorCamera(std::move(handler));
    else
        PrivacyAuthorizer::authorMicphone(std::move(handler));
}

// Runs the main queue until the work handed to it so far has run: work it takes later comes
// after a marker handed over now.
bool drainMainQueue()
{
    auto reached = std::make_shared<bool>(false);
    MainQueue::async([reached] { *reached = true; });
    return TestWait::until([&] { return *reached; });
}

// Waits for the first answer, then drains the main queue: a second answer, handed to the queue
// no later than the first one ran, would show.
bool settled(const std::shared_ptr<Answers> &answers)
{
    return TestWait::until([&] { return answers->calls > 0; }) && drainMainQueue();
}

class PrivacyAuthorizerTest : public ::testing::Test
{
protected:
    void SetUp() override { PrivacyAuthorizer::setBackend(backend); }
    void TearDown() override
    {
        EXPECT_TRUE(drainMainQueue()); // nothing queued outlives the test
        PrivacyAuthorizer::setBackend(nullptr);
    }

    std::shared_ptr<ScriptedPrivacy> backend = std::make_shared<ScriptedPrivacy>();
};

} // namespace

TEST_F(PrivacyAuthorizerTest, DecidedStatusAnswersOnceLaterOnTheMainThread)
{
    const struct
    {
        MediaType asked;
        Status status;
        bool granted;
    } cases[] = {
        {MediaType::Video, Status::Authorized, true},
        {MediaType::Video, Status::Denied, false},
        {MediaType::Video, Status::Restricted, false},
        {MediaType::Audio, Status::Authorized, true},
        {MediaType::Audio, Status::Denied, false},
        {MediaType::Audio, Status::Restricted, false},
    };
    for (const auto &c : cases) {
        const MediaType other = c.asked == MediaType::Video ? MediaType::Audio : MediaType::Video;
        backend->setStatus(c.asked, c.status);
        // The other device holds the opposite answer, so asking about the wrong one shows.
        backend->setStatus(other, c.granted ? Status::Denied : Status::Authorized);
        auto answers = std::make_shared<Answers>();
        ask(c.asked, recordInto(answers));
        EXPECT_EQ(answers->calls, 0) << "answered inside the call";
        ASSERT_TRUE(settled(answers));
        EXPECT_EQ(answers->calls, 1);
        EXPECT_EQ(answers->granted, c.granted);
        EXPECT_TRUE(answers->onMainThread);
    }
    EXPECT_TRUE(backend->requests.empty()) << "asked although the status was decided";
}

TEST_F(PrivacyAuthorizerTest, UndecidedAsksOnceAndAnswersWhenTheUserHas)
{
    for (const bool userGrants : {true, false}) {
        for (const MediaType type : {MediaType::Video, MediaType::Audio}) {
            backend = std::make_shared<ScriptedPrivacy>();
            PrivacyAuthorizer::setBackend(backend);
            auto answers = std::make_shared<Answers>();
            ask(type, recordInto(answers));
            ASSERT_EQ(backend->requests.size(), 1u);
            EXPECT_EQ(backend->requests.front(), type);
            ASSERT_TRUE(drainMainQueue());
            EXPECT_EQ(answers->calls, 0) << "answered before the user did";

            backend->userAnswers(type, userGrants);
            ASSERT_TRUE(settled(answers));
            EXPECT_EQ(answers->calls, 1);
            EXPECT_EQ(answers->granted, userGrants);
            EXPECT_TRUE(answers->onMainThread);
            EXPECT_EQ(backend->requests.size(), 1u);
        }
    }
}

TEST_F(PrivacyAuthorizerTest, SystemReportingTwiceStillAnswersOnce)
{
    auto answers = std::make_shared<Answers>();
    PrivacyAuthorizer::authorCamera(recordInto(answers));
    backend->userAnswers(MediaType::Video, true, true, 2);
    ASSERT_TRUE(settled(answers));
    EXPECT_EQ(answers->calls, 1);
    EXPECT_TRUE(answers->granted);
}

TEST_F(PrivacyAuthorizerTest, SystemThatKeepsNoDecisionIsNotAskedInCircles)
{
    auto answers = std::make_shared<Answers>();
    PrivacyAuthorizer::authorMicphone(recordInto(answers));
    backend->userAnswers(MediaType::Audio, true, false);
    ASSERT_TRUE(settled(answers));
    EXPECT_EQ(answers->calls, 1);
    EXPECT_TRUE(answers->granted);
    EXPECT_EQ(backend->requests.size(), 1u);
}

TEST_F(PrivacyAuthorizerTest, AnswerGivenInsideTheRequestStillArrivesLater)
{
    backend->answerInsideTheCall = false;
    auto answers = std::make_shared<Answers>();
    PrivacyAuthorizer::authorCamera(recordInto(answers));
    EXPECT_EQ(answers->calls, 0);
    ASSERT_TRUE(settled(answers));
    EXPECT_EQ(answers->calls, 1);
    EXPECT_FALSE(answers->granted);
}

TEST_F(PrivacyAuthorizerTest, AskedFromAnotherThreadAnswersOnTheMainThread)
{
    backend->setStatus(MediaType::Audio, Status::Authorized);
    auto answers = std::make_shared<Answers>();
    std::thread caller([&] { PrivacyAuthorizer::authorMicphone(recordInto(answers)); });
    caller.join();
    ASSERT_TRUE(settled(answers));
    EXPECT_EQ(answers->calls, 1);
    EXPECT_TRUE(answers->onMainThread);
}

TEST_F(PrivacyAuthorizerTest, NoHandlerIsSafe)
{
    backend->setStatus(MediaType::Video, Status::Authorized);
    PrivacyAuthorizer::authorCamera(nullptr);
    PrivacyAuthorizer::authorMicphone(nullptr); // undecided: the user is still asked
    ASSERT_EQ(backend->requests.size(), 1u);
    backend->userAnswers(MediaType::Audio, true);
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(backend->authorizationStatus(MediaType::Audio), Status::Authorized);
}

namespace {

// The machine's backend with the devices scripted.
class ScriptedDevices : public SystemPrivacyBackend
{
public:
    std::map<MediaType, Probe> devices{{MediaType::Video, Probe::NoDevice},
                                       {MediaType::Audio, Probe::NoDevice}};
    std::map<MediaType, int> looks;

protected:
    Probe probe(MediaType type) override
    {
        EXPECT_FALSE(MainQueue::isMainThread());
        ++looks[type];
        return devices[type];
    }
};

// The machine's backend whose look at the devices lasts until the test lets it end: the main
// thread must go on meanwhile. A look on the main thread ends at once (waiting there would hold
// the thread that lets it end) and says so.
class SlowDevices : public SystemPrivacyBackend
{
public:
    void letEnd()
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }
    std::atomic<bool> looking{false};
    std::atomic<bool> lookedOnMainThread{false};

protected:
    Probe probe(MediaType) override
    {
        looking = true;
        if (MainQueue::isMainThread()) {
            lookedOnMainThread = true;
            return Probe::Refused;
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended; });
        return Probe::Refused;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
};

} // namespace

TEST_F(PrivacyAuthorizerTest, MachineLooksOffTheMainThreadAndHandsTheAnswerBack)
{
    auto machine = std::make_shared<SlowDevices>();
    // A failed check still lets the worker end.
    const auto ending = qScopeGuard([&] { machine->letEnd(); });
    PrivacyAuthorizer::setBackend(machine);
    auto answers = std::make_shared<Answers>();
    PrivacyAuthorizer::authorCamera(recordInto(answers));
    ASSERT_TRUE(TestWait::until([&] { return machine->looking.load(); }));
    EXPECT_FALSE(machine->lookedOnMainThread) << "the devices were looked at on the main thread";
    // The main thread serves its queue while the look lasts, and no answer comes before its end.
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(answers->calls, machine->lookedOnMainThread ? 1 : 0);

    machine->letEnd();
    ASSERT_TRUE(settled(answers));
    EXPECT_EQ(answers->calls, 1);
    EXPECT_FALSE(answers->granted);
    EXPECT_TRUE(answers->onMainThread);
    EXPECT_EQ(machine->authorizationStatus(MediaType::Video), Status::Denied);
}

TEST_F(PrivacyAuthorizerTest, MachineRefusesOnlyADeviceItMayNotOpen)
{
    using Probe = SystemPrivacyBackend::Probe;
    const struct
    {
        Probe devices;
        bool granted;
        Status statusAfter;
        int looksAfterTwoQuestions;
    } cases[] = {
        {Probe::Allowed, true, Status::Authorized, 1},
        {Probe::Refused, false, Status::Denied, 1},
        // Nothing to refuse: the device layer reports that there is no device. A camera
        // plugged in later is looked at again.
        {Probe::NoDevice, true, Status::NotDetermined, 2},
    };
    for (const auto &c : cases) {
        auto machine = std::make_shared<ScriptedDevices>();
        machine->devices[MediaType::Video] = c.devices;
        PrivacyAuthorizer::setBackend(machine);
        EXPECT_EQ(machine->authorizationStatus(MediaType::Video), Status::NotDetermined);
        for (int question = 0; question < 2; ++question) {
            auto answers = std::make_shared<Answers>();
            PrivacyAuthorizer::authorCamera(recordInto(answers));
            EXPECT_EQ(answers->calls, 0);
            ASSERT_TRUE(settled(answers));
            EXPECT_EQ(answers->calls, 1);
            EXPECT_EQ(answers->granted, c.granted);
        }
        EXPECT_EQ(machine->authorizationStatus(MediaType::Video), c.statusAfter);
        EXPECT_EQ(machine->looks[MediaType::Video], c.looksAfterTwoQuestions);
        EXPECT_EQ(machine->looks[MediaType::Audio], 0);
    }
}

TEST_F(PrivacyAuthorizerTest, MachineLooksOnceForQuestionsAskedTogether)
{
    auto machine = std::make_shared<ScriptedDevices>();
    machine->devices[MediaType::Video] = SystemPrivacyBackend::Probe::Allowed;
    machine->devices[MediaType::Audio] = SystemPrivacyBackend::Probe::Refused;
    PrivacyAuthorizer::setBackend(machine);
    auto first = std::make_shared<Answers>();
    auto second = std::make_shared<Answers>();
    auto microphone = std::make_shared<Answers>();
    PrivacyAuthorizer::authorCamera(recordInto(first));
    PrivacyAuthorizer::authorCamera(recordInto(second));
    PrivacyAuthorizer::authorMicphone(recordInto(microphone));
    ASSERT_TRUE(settled(first));
    ASSERT_TRUE(settled(second));
    ASSERT_TRUE(settled(microphone));
    EXPECT_TRUE(first->granted);
    EXPECT_TRUE(second->granted);
    EXPECT_FALSE(microphone->granted); // an allowed camera grants nothing for the microphone
    EXPECT_EQ(machine->looks[MediaType::Video], 1);
    EXPECT_EQ(machine->looks[MediaType::Audio], 1);
}

TEST(SystemPrivacyBackendTest, OnlyNodesThatDenyAccessRefuse)
{
    using Probe = SystemPrivacyBackend::Probe;
    // The open() result of each node: 0 when it opened, else its errno.
    const struct
    {
        QList<int> results;
        Probe probe;
    } cases[] = {
        {{}, Probe::NoDevice},
        {{ENOENT, ENODEV, ENXIO}, Probe::NoDevice},
        {{EACCES}, Probe::Refused},
        {{ENOENT, EPERM, EACCES}, Probe::Refused},
        {{0}, Probe::Allowed},
        {{EACCES, 0}, Probe::Allowed},
        // There, and not for want of permission: the device layer tells what is wrong.
        {{EBUSY}, Probe::Allowed},
        {{EACCES, EBUSY}, Probe::Allowed},
        {{EIO, ENOENT}, Probe::Allowed},
    };
    for (const auto &c : cases) {
        QStringList shown;
        for (const int result : c.results)
            shown << QString::number(result);
        EXPECT_EQ(SystemPrivacyBackend::probeFromOpenResults(c.results), c.probe)
            << shown.join(",").toStdString();
    }
}

TEST(SystemPrivacyBackendTest, DeviceNodesAreOpenedToSee)
{
    using Probe = SystemPrivacyBackend::Probe;
    const QString root = TestEnvironment::root() + "/devices";
    ASSERT_TRUE(QDir().mkpath(root));
    QFile node(root + "/video0");
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    const QString opens = root + "/video0";
    const QString missing = root + "/video9";

    const struct
    {
        QStringList paths;
        Probe result;
    } cases[] = {
        {{}, Probe::NoDevice},
        {{missing}, Probe::NoDevice},
        {{opens}, Probe::Allowed},
        {{missing, opens}, Probe::Allowed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemPrivacyBackend::probeDeviceNodes(c.paths), c.result)
            << c.paths.join(",").toStdString();
}

TEST(SystemPrivacyBackendTest, MachineWithoutADeniedDeviceGrantsOnceLaterOnTheMainThread)
{
    // Only a camera node that denies access is refused; the microphone is never refused here.
    // A machine without camera nodes (as a build machine) is granted both.
    const bool cameraNodes = !QDir("/dev").entryList({"video*"}, QDir::System).isEmpty();
    PrivacyAuthorizer::setBackend(nullptr);
    for (const MediaType type : {MediaType::Video, MediaType::Audio}) {
        auto answers = std::make_shared<Answers>();
        ask(type, recordInto(answers));
        EXPECT_EQ(answers->calls, 0);
        ASSERT_TRUE(settled(answers));
        EXPECT_EQ(answers->calls, 1);
        EXPECT_TRUE(answers->onMainThread);
        if (type == MediaType::Audio || !cameraNodes) {
            EXPECT_TRUE(answers->granted) << (type == MediaType::Audio ? "microphone" : "camera");
        }
    }
    PrivacyAuthorizer::setBackend(nullptr);
}
