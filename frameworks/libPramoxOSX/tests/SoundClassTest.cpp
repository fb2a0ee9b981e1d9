#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "frameworks/libPramoxOSX/tests/SoundCompare.h"
#include "testsupport/TestWait.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// What a client's synthetic speaker played, frame by frame, with the time each frame played. The
// recording outlives the ear: the client's playing thread may still hand it a frame after the
// test is done with it.
class Ear
{
public:
    // Which frames of those played (counted from the first) the speaker's device loses, playing
    // silence in their place; none by default.
    using Fault = std::function<bool(std::size_t frame)>;
    void listen(Participant &p, Fault fault = {})
    {
        pramox::readSpeaker(
            p.client.get(),
            [state = m_state, fault = std::move(fault)](const int16_t *samples, std::size_t count) {
                std::lock_guard lock(state->mutex);
                const std::size_t at = state->samples.size();
                state->samples.insert(state->samples.end(), samples, samples + count);
                if (fault && fault(state->times.size()))
                    std::fill(state->samples.begin() + std::ptrdiff_t(at),
                              state->samples.end(),
                              int16_t(0));
                state->times.push_back(Clock::now());
            });
    }
    std::vector<int16_t> samples() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->samples;
    }
    // The samples played from that time on.
    std::vector<int16_t> since(Clock::time_point from) const
    {
        std::lock_guard lock(m_state->mutex);
        const std::size_t frame = firstFrame(from);
        return std::vector<int16_t>(m_state->samples.begin()
                                        + std::ptrdiff_t(frame * pramox::sound::FrameSamples),
                                    m_state->samples.end());
    }
    // The longest time between two of the frames that hold the first samples played from that time
    // on. The speaker makes up a held-up writer's turns of up to 100 ms at once; beyond that the
    // time is lost, as on a device, and the listener's buffer then holds more than it needs and
    // skips sound to catch up.
    Clock::duration longestGap(Clock::time_point from, std::size_t samples) const
    {
        std::lock_guard lock(m_state->mutex);
        const std::size_t first = firstFrame(from);
        const std::size_t end
            = std::min(m_state->times.size(), first + samples / pramox::sound::FrameSamples + 1);
        Clock::duration longest{};
        for (std::size_t i = first + 1; i < end; ++i)
            longest = std::max(longest, m_state->times[i] - m_state->times[i - 1]);
        return longest;
    }
    std::size_t frames() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->times.size();
    }
    // When the frame holding sample n of those played from that time on played.
    Clock::time_point playedAt(Clock::time_point from, std::size_t n) const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->times[std::min(firstFrame(from) + n / pramox::sound::FrameSamples,
                                       m_state->times.size() - 1)];
    }

private:
    std::size_t firstFrame(Clock::time_point from) const
    {
        const auto at = std::lower_bound(m_state->times.begin(), m_state->times.end(), from);
        return static_cast<std::size_t>(at - m_state->times.begin());
    }

    struct State
    {
        std::mutex mutex;
        std::vector<int16_t> samples;
        std::vector<Clock::time_point> times;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// When a speaker's packets reached a listener, as the listener's line hands them over: how far the
// speaker's sending strayed from its 20 ms beat. Only the speaker's own capturing thread paces its
// packets on the in-process line, so the spread is how long the machine held that thread (and the
// relay it calls) up.
class LineWatch
{
public:
    void watch(Participant &listener, int64_t speaker)
    {
        pramox::loseSoundOnLine(
            listener.client.get(), [state = m_state, speaker](int64_t user, uint32_t sequence) {
                if (user == speaker) {
                    std::lock_guard lock(state->mutex);
                    state->sent.push_back(
                        Clock::now()
                        - sequence * std::chrono::milliseconds(pramox::sound::FrameMs));
                }
                return false;
            });
    }
    // A new opening of the microphone numbers its packets from 0 again.
    void clear()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->sent.clear();
    }
    // How much later than the quickest of the first packets the slowest came, against their beat.
    Clock::duration spread(std::size_t packets) const
    {
        std::lock_guard lock(m_state->mutex);
        const auto end
            = m_state->sent.begin() + std::ptrdiff_t(std::min(packets, m_state->sent.size()));
        if (end == m_state->sent.begin())
            return {};
        const auto [quickest, slowest] = std::minmax_element(m_state->sent.begin(), end);
        return *slowest - *quickest;
    }

private:
    struct State
    {
        std::mutex mutex;
        // Each packet's arrival less its place in the beat.
        std::vector<Clock::time_point> sent;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

double rms(const std::vector<int16_t> &v)
{
    double p = 0;
    for (int16_t s : v)
        p += double(s) * s;
    return v.empty() ? 0.0 : std::sqrt(p / double(v.size()));
}

// How the student heard the teacher's speech, against the limits of speech come through whole.
struct SpeechHeard
{
    std::size_t lag = 0;    // the first word's, in samples
    double correlation = 0; // over the whole speech, each stretch aligned on its own
    int dropoutMs = 0;      // the longest run of silence heard while the teacher talked
    double brokenShare = 0; // the share of the talking frames heard unlike what was said

    bool whole() const { return correlation >= 0.9 && dropoutMs <= 20 && brokenShare <= 0.02; }
    std::string describe() const
    {
        char line[160];
        std::snprintf(line,
                      sizeof line,
                      "correlation %.3f, dropout %d ms, frames heard broken %.1f %%",
                      correlation,
                      dropoutMs,
                      brokenShare * 100);
        return line;
    }
};

SpeechHeard judgeSpeech(const std::vector<int16_t> &said, const std::vector<int16_t> &heard)
{
    // The listener's buffer may change its delay on a busy machine (it grows after a dry run,
    // skips when far more is held than needed): each stretch is aligned on its own.
    const SoundMatch match = matchByOnset(said, heard);
    const StretchMatch stretches = matchByStretches(said, heard, match.lag);
    return {match.lag,
            stretches.correlation,
            longestDropoutMs(said, heard, stretches),
            brokenFrameShare(said, heard, stretches)};
}

class SoundClassTest : public ClassroomTest
{
protected:
    // A class afresh with the teacher Ann and the student Bo, whose speaker the ear hears.
    struct TeacherAndStudent
    {
        Participant &ann;
        Participant &bo;
    };
    TeacherAndStudent freshClass(Ear &boHears, Ear::Fault fault = {})
    {
        people.clear();
        pramox::resetService();
        Participant &ann = enter(2001, "Ann", "teacher");
        Participant &bo = enter(3001, "Bo", "student");
        boHears.listen(bo, std::move(fault));
        return {ann, bo};
    }
    // Heart beats until the condition holds; false after a generous deadline.
    bool beatUntil(const std::function<bool()> &condition)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        while (Clock::now() < deadline) {
            pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Heart beats until the ear has played that much more.
    bool hear(const Ear &ear, std::chrono::milliseconds more)
    {
        const std::size_t until = ear.frames() + std::size_t(more / 20ms);
        return beatUntil([&] { return ear.frames() >= until; });
    }
    // Heart beats until the ear has played that much more, or until the listener's speaker rests
    // (nobody heard for a while: it plays nothing more).
    bool hearOrRest(const Ear &ear, Participant &listener, std::chrono::milliseconds more)
    {
        const std::size_t until = ear.frames() + std::size_t(more / 20ms);
        return beatUntil(
            [&] { return ear.frames() >= until || pramox::speakerResting(listener.client.get()); });
    }
    bool speaking(const Ear &ear)
    {
        return beatUntil([&] { return onset(ear.samples()) < ear.samples().size(); });
    }
    // Until the ear plays speech from that time on.
    bool speakingSince(const Ear &ear, Clock::time_point from)
    {
        return beatUntil([&] {
            const std::vector<int16_t> heard = ear.since(from);
            return onset(heard) < heard.size();
        });
    }
};

} // namespace

TEST_F(SoundClassTest, TheTeachersSpeechReachesTheStudentsSpeaker)
{
    // The path as it is, and the same path with a fault the checks must find: the student's
    // speaker losing 60 ms of every 0.8 s.
    const struct
    {
        const char *what;
        Ear::Fault fault;
        bool whole; // whether the speech is to come through whole
    } cases[] = {
        {"as played", {}, true},
        // The first frames lost come 0.4 s after the speaker starts, past the first word the
        // comparison aligns on.
        {"60 ms of silence every 0.8 s",
         [](std::size_t frame) { return (frame + 20) % 40 < 3; },
         false},
    };
    std::vector<int16_t> said(std::size_t(pramox::sound::SampleRate) * 2);
    pramox::SpeechSignal(2001).next(said.data(), said.size());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Ear boHears;
        auto [ann, bo] = freshClass(boHears, c.fault);
        LineWatch toBo;
        toBo.watch(bo, 2001);
        ASSERT_TRUE(bo->AudioOpenSpeaker());

        // A busy machine may hold a runnable sound thread up for hundreds of milliseconds, which
        // no buffer of a live class rides out unheard. Where the speech came through short of what
        // is asked while the machine held the teacher's sending or the student's playing up that
        // long, the teacher speaks again, from her first word, until a generous deadline; where
        // the machine kept both in time, any shortfall fails.
        const Clock::time_point deadline
            = Clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        for (int attempt = 1;; ++attempt) {
            toBo.clear();
            const Clock::time_point opened = Clock::now();
            ASSERT_TRUE(ann->AudioOpenMic());
            ASSERT_TRUE(speakingSince(boHears, opened));
            ASSERT_TRUE(hear(boHears, 3000ms));

            const std::vector<int16_t> heard = boHears.since(opened);
            const SpeechHeard judged = judgeSpeech(said, heard);
            // Held up: a packet of the compared speech later than the quickest by more than the
            // buffer's least delay, or a pause in playing it longer than the speaker makes up.
            const auto sendingStrayed = toBo.spread(said.size() / pramox::sound::FrameSamples);
            const auto playingPaused = boHears.longestGap(opened, judged.lag + said.size());
            const bool heldUp = sendingStrayed > 40ms || playingPaused > 100ms;
            std::printf("%s, attempt %d: %s; the teacher's sending strayed %lld ms and the "
                        "student's playing paused %lld ms\n",
                        c.what,
                        attempt,
                        judged.describe().c_str(),
                        static_cast<long long>(duration_cast<milliseconds>(sendingStrayed).count()),
                        static_cast<long long>(duration_cast<milliseconds>(playingPaused).count()));
            if (!judged.whole() && heldUp) {
                ASSERT_LT(Clock::now(), deadline)
                    << "the machine held the sound up at every attempt";
                ASSERT_TRUE(ann->AudioCloseMic());
                ASSERT_TRUE(beatUntil([&] { return pramox::speakerResting(bo.client.get()); }));
                continue;
            }
            EXPECT_EQ(judged.whole(), c.whole) << judged.describe();
            if (c.whole) {
                // The first word was said when the microphone opened, and heard this much later
                // (the time the microphone took to open in a heart beat included).
                const auto mouthToEar = duration_cast<milliseconds>(
                    boHears.playedAt(opened, judged.lag + onset(said)) - opened
                    - milliseconds(onset(said) * 1000 / pramox::sound::SampleRate));
                std::printf("mouth to ear, first word: %lld ms (attempt %d)\n",
                            static_cast<long long>(mouthToEar.count()),
                            attempt);
            }
            break;
        }
    }
}

TEST_F(SoundClassTest, MuteCloseAndVolumeTakeEffectWithin100Ms)
{
    const struct
    {
        const char *what;
        std::function<void(IRoutine &teacher, IRoutine &student)> act;
        double expectedRatio; // the sound's loudness afterwards against before
    } cases[] = {
        {"teacher mutes the microphone", [](IRoutine &t, IRoutine &) { t.AudioMuteMic(true); }, 0},
        {"teacher closes the microphone", [](IRoutine &t, IRoutine &) { t.AudioCloseMic(); }, 0},
        {"student mutes the speaker", [](IRoutine &, IRoutine &s) { s.AudioMuteSpeaker(true); }, 0},
        {"student turns the speaker down",
         [](IRoutine &, IRoutine &s) { s.AudioSetSpeakerVolume(25); },
         0.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Ear boHears;
        auto [ann, bo] = freshClass(boHears);
        ASSERT_TRUE(bo->AudioOpenSpeaker());
        ASSERT_TRUE(ann->AudioOpenMic());
        ASSERT_TRUE(speaking(boHears));
        ASSERT_TRUE(hear(boHears, 2000ms));
        const double before = rms(boHears.samples());

        const Clock::time_point acted = Clock::now();
        c.act(*ann.client, *bo.client);
        ASSERT_TRUE(hearOrRest(boHears, bo, 2000ms));
        // A speaker that rests plays nothing: silence, as a device plays it.
        const std::vector<int16_t> after = boHears.since(acted + 100ms);
        EXPECT_NEAR(rms(after) / before, c.expectedRatio, 0.1 + c.expectedRatio * 0.3);
        if (c.expectedRatio == 0 && !after.empty()) {
            EXPECT_LE(*std::max_element(after.begin(), after.end()), 100);
        }
    }
}

TEST_F(SoundClassTest, AStudentWhoseMicrophoneTheTeacherClosedIsNotHeard)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");
    Ear annHears, cyHears;
    annHears.listen(ann);
    cyHears.listen(cy);
    ASSERT_TRUE(ann->AudioOpenSpeaker());
    ASSERT_TRUE(cy->AudioOpenSpeaker());
    ASSERT_TRUE(bo->AudioOpenMic());
    ASSERT_TRUE(speaking(annHears));
    ASSERT_TRUE(speaking(cyHears));

    ASSERT_TRUE(ann->RoomCloseUserAudio(3001));
    const Clock::time_point closed = Clock::now();
    ASSERT_TRUE(hearOrRest(annHears, ann, 1500ms));
    ASSERT_TRUE(hearOrRest(cyHears, cy, 1500ms));
    for (const Ear *ear : {&annHears, &cyHears}) {
        // Nothing played (the speaker rests once the closed microphone's sound is dropped) is
        // silence too.
        const std::vector<int16_t> after = ear->since(closed + 100ms);
        EXPECT_LE(after.empty() ? 0 : *std::max_element(after.begin(), after.end()), 100);
    }
}
