#include "TestPaths.h"
#include "frameworks/libPramoxOSX/src/PulseDevices.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "frameworks/libPramoxOSX/tests/ServiceProgram.h"
#include "frameworks/libPramoxOSX/tests/SoundCompare.h"
#include "frameworks/libPramoxOSX/tests/TestSoundServer.h"
#include "testsupport/TestWait.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// Sound between two client processes on the class service program: the teacher's synthetic
// microphone speaks, the student's synthetic speaker plays what came over the line, also when the
// line loses some of it; and a student whose loudspeaker plays into its own microphone (on a
// sound server the test starts) does not send the teacher's voice back.

namespace {

using namespace pramox;

bool finished(ChildProgram &client)
{
    return client.waitForFinished(2 * TestWait::deadlineMs());
}

// A recording of classd-sound-client: frames with the steady-clock time they played.
struct Played
{
    std::vector<int64_t> frameNs;
    std::vector<int16_t> samples;
};

Played readRecording(const QString &path)
{
    Played played;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return played;
    const QByteArray bytes = file.readAll();
    const std::size_t frameBytes = 8 + sound::FrameSamples * 2;
    for (std::size_t at = 0; at + frameBytes <= std::size_t(bytes.size()); at += frameBytes) {
        int64_t ns = 0;
        std::memcpy(&ns, bytes.constData() + at, 8);
        played.frameNs.push_back(ns);
        const auto *s = reinterpret_cast<const int16_t *>(bytes.constData() + at + 8);
        played.samples.insert(played.samples.end(), s, s + sound::FrameSamples);
    }
    return played;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Opus alone: the delay it adds by design (a frame and its look-ahead) and the time it takes to
// encode and decode a frame of speech on this machine.
void printOpusAnchor()
{
    SpeechSignal voice(101);
    SpeechEncoder encoder;
    SpeechDecoder decoder;
    std::vector<int16_t> frame(sound::FrameSamples), out(sound::FrameSamples);
    const int frames = 500;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        voice.next(frame.data(), frame.size());
        decoder.decode(encoder.encode(frame.data()), out.data());
    }
    const double computeMs
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count()
          / frames;
    const int32_t lookahead = encoder.lookaheadSamples();
    std::printf("anchor, Opus encode + decode alone: %.1f ms by design (20 ms frame + %.1f ms "
                "look-ahead), %.3f ms to compute a frame\n",
                20.0 + lookahead * 1000.0 / sound::SampleRate,
                lookahead * 1000.0 / sound::SampleRate,
                computeMs);
}

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the student heard of the teacher's voice (user 1) and when.
struct HeardVoice
{
    std::vector<int16_t> voice; // what the teacher said
    Played played;
    StretchMatch match;
    int dropoutMs = 0;
    long long openedNs = 0; // when the teacher's microphone opened
    long long actedNs = 0;  // when a process acted on the sound, if one did
};

// The teacher speaks, the student records what it plays (teacherMore, studentMore: further
// arguments of their programs); fills heard.
void hearTheTeacher(const QStringList &studentMore,
                    HeardVoice &heard,
                    const QStringList &teacherMore = {})
{
    ServiceProgram service;
    ASSERT_TRUE(service.start(1));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recording = dir.filePath("heard.raw");

    ChildProgram student;
    ASSERT_TRUE(student.start(ORV_CLASS_SOUND_CLIENT_PATH,
                              QStringList{service.studentCodes[0], "student", "1", recording}
                                  + studentMore));
    ChildProgram teacher;
    ASSERT_TRUE(teacher.start(ORV_CLASS_SOUND_CLIENT_PATH,
                              QStringList{service.teacherCode, "teacher", "101"} + teacherMore));

    ASSERT_TRUE(finished(student));
    const std::string studentSaid = student.readAllStandardOutput().toStdString();
    const std::string heardLog = student.readAllStandardError().toStdString();
    EXPECT_EQ(student.exitCode(), 0) << heardLog;
    // The listener's log says how its buffer fared: frames made up, dry runs, frames skipped.
    std::printf("%s", heardLog.c_str());
    ASSERT_TRUE(finished(teacher));
    EXPECT_EQ(teacher.exitCode(), 0) << teacher.readAllStandardError().toStdString();
    const std::string said = teacher.readAllStandardOutput().toStdString();
    ASSERT_EQ(std::sscanf(said.c_str(), "microphone opened at %lld", &heard.openedNs), 1) << said;
    for (const std::string &out : {said, studentSaid}) {
        if (const auto at = out.find("acted at "); at != std::string::npos)
            heard.actedNs = std::stoll(out.substr(at + 9));
    }

    heard.played = readRecording(recording);
    heard.voice.resize(std::size_t(sound::SampleRate) * 3);
    SpeechSignal(1).next(heard.voice.data(), heard.voice.size());
    // The line may have cost the first frames: the voice is looked for up to half a second off,
    // then each stretch aligned on its own, since the listener's buffer may change its delay.
    const SoundMatch start = matchByOnset(heard.voice, heard.played.samples, sound::SampleRate / 2);
    heard.match = matchByStretches(heard.voice, heard.played.samples, start.lag);
    heard.dropoutMs = longestDropoutMs(heard.voice, heard.played.samples, heard.match);
}

double rms(const std::vector<int16_t> &samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// The first sample the student played at or after that time; the end when none.
std::size_t playedFrom(const Played &played, long long ns)
{
    const auto frame = std::lower_bound(played.frameNs.begin(), played.frameNs.end(), ns);
    return std::size_t(frame - played.frameNs.begin()) * sound::FrameSamples;
}

// The longest time (ns) the teacher's words of the last second before `before` took from its
// microphone to the student's speaker.
long long lineDelayNs(const HeardVoice &heard, long long before)
{
    long long longest = 0;
    for (std::size_t n = 0; n < heard.voice.size(); n += heard.match.stretch) {
        const long long saidNs
            = heard.openedNs + (long long) (n) *1'000'000'000 / sound::SampleRate;
        const std::size_t frame
            = (n + heard.match.lags[n / heard.match.stretch]) / sound::FrameSamples;
        if (saidNs < before - 1'000'000'000 || saidNs >= before
            || frame >= heard.played.frameNs.size())
            continue;
        longest = std::max(longest, heard.played.frameNs[frame] - saidNs);
    }
    return longest;
}

// Records what a sink of the test's sound server plays (through its monitor), with the steady
// clock at which each frame was read.
class SinkRecorder
{
public:
    explicit SinkRecorder(const std::string &sink)
        : m_source(PulseMicrophone::open(sink + ".monitor"))
    {
        if (!m_source)
            return;
        m_thread = std::jthread([this](std::stop_token stop) {
            std::vector<int16_t> frame(sound::FrameSamples);
            while (!stop.stop_requested() && m_source->read(frame.data())) {
                std::lock_guard lock(m_mutex);
                m_played.frameNs.push_back(steadyNs());
                m_played.samples.insert(m_played.samples.end(), frame.begin(), frame.end());
            }
        });
    }
    bool valid() const { return m_source != nullptr; }
    Played played()
    {
        std::lock_guard lock(m_mutex);
        return m_played;
    }

private:
    std::unique_ptr<PulseMicrophone> m_source;
    std::mutex m_mutex;
    Played m_played;
    std::jthread m_thread; // last: stops before the source goes
};

// The mean power of the frames played between from and to (steady clock, ns).
double powerBetween(const Played &played, long long from, long long to)
{
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t f = 0; f < played.frameNs.size(); ++f) {
        if (played.frameNs[f] < from || played.frameNs[f] >= to)
            continue;
        for (std::size_t i = f * sound::FrameSamples; i < (f + 1) * sound::FrameSamples; ++i)
            sum += double(played.samples[i]) * played.samples[i];
        count += sound::FrameSamples;
    }
    return count ? sum / double(count) : 0.0;
}

// The teacher speaks for 9 s to a student whose loudspeaker (the sink "echoroom") plays into its
// microphone (that sink's monitor). The echo return loss enhancement: how much weaker the
// teacher's voice comes back on the teacher's speaker than it went into the student's
// microphone, in dB, from the fourth second on (the canceller has learnt the room by then).
void measureEcho(bool canceller, double &erleDb)
{
    ServiceProgram service;
    ASSERT_TRUE(service.start(1));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recording = dir.filePath("echo.raw");
    SinkRecorder room("echoroom");
    ASSERT_TRUE(room.valid());

    ChildProgram student;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ORV_SYNTHETIC_DEVICES");
    env.insert("PULSE_SINK", "echoroom");
    env.insert("PULSE_SOURCE", "echoroom.monitor");
    student.setEnvironment(env);
    ASSERT_TRUE(student.start(ORV_CLASS_SOUND_CLIENT_PATH,
                              {service.studentCodes[0], "echo", "1", canceller ? "on" : "off"}));
    ChildProgram teacher;
    ASSERT_TRUE(teacher.start(ORV_CLASS_SOUND_CLIENT_PATH,
                              {service.teacherCode, "teacher", "101", recording, "9000"}));

    ASSERT_TRUE(finished(teacher));
    EXPECT_EQ(teacher.exitCode(), 0) << teacher.readAllStandardError().toStdString();
    ASSERT_TRUE(finished(student));
    EXPECT_EQ(student.exitCode(), 0) << student.readAllStandardError().toStdString();
    const std::string said = teacher.readAllStandardOutput().toStdString();
    long long openedNs = 0;
    ASSERT_EQ(std::sscanf(said.c_str(), "microphone opened at %lld", &openedNs), 1) << said;

    const long long from = openedNs + 3'000'000'000LL;
    const long long to = openedNs + 8'500'000'000LL;
    const double into = powerBetween(room.played(), from, to);
    const double back = powerBetween(readRecording(recording), from, to);
    ASSERT_GT(into, 1e4) << "the student's loudspeaker did not play the teacher's voice";
    // One step of the smallest sample stands for silence.
    erleDb = 10.0 * std::log10(into / std::max(back, 1.0));
}

} // namespace

TEST(SoundProcessTest, TheTeachersVoiceReachesTheStudentProcess)
{
    HeardVoice heard;
    hearTheTeacher({}, heard);
    if (HasFatalFailure())
        return;
    std::printf("heard with a correlation of %.3f, longest gap %d ms\n",
                heard.match.correlation,
                heard.dropoutMs);
    EXPECT_GE(heard.match.correlation, 0.8);
    EXPECT_LE(heard.dropoutMs, 60);

    // Mouth to ear for every frame of speech: when its sound was said (from the microphone's
    // opening on) to when the student's speaker played it.
    const std::vector<int16_t> &voice = heard.voice;
    const StretchMatch &match = heard.match;
    const Played &played = heard.played;
    std::vector<double> delaysMs;
    for (std::size_t n = 0; n + sound::FrameSamples <= voice.size(); n += sound::FrameSamples) {
        const std::size_t heardAt = n + match.lags[n / match.stretch];
        if (heardAt / sound::FrameSamples >= played.frameNs.size())
            break;
        const double saidNs = double(heard.openedNs) + double(n) * 1e9 / sound::SampleRate;
        const double playedNs = double(played.frameNs[heardAt / sound::FrameSamples])
                                + double(heardAt % sound::FrameSamples) * 1e9 / sound::SampleRate;
        delaysMs.push_back((playedNs - saidNs) / 1e6);
    }
    ASSERT_FALSE(delaysMs.empty());
    std::printf("mouth to ear between two processes: median %.1f ms, 99th percentile %.1f ms over "
                "%zu frames\n",
                percentile(delaysMs, 0.5),
                percentile(delaysMs, 0.99),
                delaysMs.size());
    printOpusAnchor();
    // Bounds a machine several times over its cores still keeps (about 65 ms and 75 ms when
    // quiet): beyond them the sound waits somewhere it should not.
    EXPECT_LE(percentile(delaysMs, 0.5), 200);
    EXPECT_LE(percentile(delaysMs, 0.99), 400);
}

TEST(SoundProcessTest, AVoiceWithFivePercentLostOnTheLineStaysWholeEnough)
{
    HeardVoice heard;
    hearTheTeacher({"5"}, heard);
    if (HasFatalFailure())
        return;
    std::printf("with 5 %% of the packets lost: correlation %.3f, longest gap %d ms\n",
                heard.match.correlation,
                heard.dropoutMs);
    EXPECT_GE(heard.match.correlation, 0.6);
    EXPECT_LE(heard.dropoutMs, 60);
}

TEST(SoundEchoProcessTest, AStudentsLoudspeakerDoesNotSendTheTeachersVoiceBack)
{
    if (!TestSoundServer::available())
        GTEST_SKIP() << "no pulseaudio on this machine";
    TestSoundServer server;
    ASSERT_TRUE(server.start({"echoroom"}, false));
    double withoutCanceller = 0;
    measureEcho(false, withoutCanceller);
    if (HasFatalFailure())
        return;
    double withCanceller = 0;
    measureEcho(true, withCanceller);
    if (HasFatalFailure())
        return;
    std::printf("echo return loss enhancement between two processes: %.1f dB with the echo "
                "canceller, %.1f dB without\n",
                withCanceller,
                withoutCanceller);
    EXPECT_GE(withCanceller, 20.0);
}

TEST(SoundProcessTest, MuteCloseAndVolumeTakeEffectWithin100MsBetweenProcesses)
{
    const struct
    {
        const char *what;
        QStringList teacherAct, studentAct;
        double expectedRatio; // the sound's loudness afterwards against before
    } cases[] = {
        {"the teacher mutes the microphone", {"mute-mic"}, {}, 0},
        {"the teacher closes the microphone", {"close-mic"}, {}, 0},
        {"the student mutes the speaker", {}, {"mute-speaker"}, 0},
        {"the student turns the speaker down", {}, {"speaker-volume-25"}, 0.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HeardVoice heard;
        hearTheTeacher(c.studentAct, heard, c.teacherAct);
        if (HasFatalFailure())
            return;
        ASSERT_GT(heard.actedNs, 0);
        // What the teacher does reaches the student's speaker after the sound on the line; what
        // the student does, at once.
        const long long line = c.teacherAct.isEmpty() ? 0 : lineDelayNs(heard, heard.actedNs);
        const std::vector<int16_t> &played = heard.played.samples;
        const std::size_t acted = playedFrom(heard.played, heard.actedNs);
        const std::size_t after = playedFrom(heard.played, heard.actedNs + 100'000'000 + line);
        // A speaker that rests once the sound it played is gone plays nothing: silence. One that
        // only plays more softly must go on playing.
        if (c.expectedRatio > 0) {
            ASSERT_LT(after, played.size()) << "nothing played 100 ms after the act";
        }
        const double before = rms(played, onset(played), acted);
        std::printf("%s: loudness %.2f of before from %lld ms after (the line's %lld ms "
                    "included)\n",
                    c.what,
                    rms(played, after, played.size()) / before,
                    (100'000'000 + line) / 1'000'000,
                    line / 1'000'000);
        EXPECT_NEAR(rms(played, after, played.size()) / before,
                    c.expectedRatio,
                    0.1 + c.expectedRatio * 0.3);
        if (c.expectedRatio == 0 && after < played.size()) {
            EXPECT_LE(*std::max_element(played.begin() + std::ptrdiff_t(after), played.end()), 100);
        }
    }
}
