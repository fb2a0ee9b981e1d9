#include "TestPaths.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "frameworks/libPramoxOSX/tests/ServiceProgram.h"
#include "frameworks/libPramoxOSX/tests/SoundCompare.h"
#include "testsupport/TestWait.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

// Sound between two client processes on the class service program: the teacher's synthetic
// microphone speaks, the student's synthetic speaker plays what came over the line.

namespace {

using namespace pramox;

bool finished(QProcess &client)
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

} // namespace

TEST(SoundProcessTest, TheTeachersVoiceReachesTheStudentProcess)
{
    ServiceProgram service;
    ASSERT_TRUE(service.start(1));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recording = dir.filePath("heard.raw");

    QProcess student;
    student.start(ORV_CLASS_SOUND_CLIENT_PATH,
                  {service.studentCodes[0], "student", "1", recording});
    ASSERT_TRUE(student.waitForStarted(TestWait::deadlineMs()));
    QProcess teacher;
    teacher.start(ORV_CLASS_SOUND_CLIENT_PATH, {service.teacherCode, "teacher", "101"});
    ASSERT_TRUE(teacher.waitForStarted(TestWait::deadlineMs()));

    ASSERT_TRUE(finished(student));
    const std::string heardLog = student.readAllStandardError().toStdString();
    EXPECT_EQ(student.exitCode(), 0) << heardLog;
    // The listener's log says how its buffer fared: frames made up, dry runs, frames skipped.
    std::printf("%s", heardLog.c_str());
    ASSERT_TRUE(finished(teacher));
    EXPECT_EQ(teacher.exitCode(), 0) << teacher.readAllStandardError().toStdString();
    long long openedNs = 0;
    const std::string said = teacher.readAllStandardOutput().toStdString();
    ASSERT_EQ(std::sscanf(said.c_str(), "microphone opened at %lld", &openedNs), 1) << said;

    const Played played = readRecording(recording);
    std::vector<int16_t> voice(std::size_t(sound::SampleRate) * 3);
    SpeechSignal(1).next(voice.data(), voice.size()); // the teacher's voice (user 1)
    // The line may have cost the first frames: the voice is looked for up to half a second off,
    // then each stretch aligned on its own, since the listener's buffer may change its delay.
    const SoundMatch start = matchByOnset(voice, played.samples, sound::SampleRate / 2);
    const StretchMatch match = matchByStretches(voice, played.samples, start.lag);
    const int dropout = longestDropoutMs(voice, played.samples, match);
    std::printf(
        "heard with a correlation of %.3f, longest gap %d ms\n", match.correlation, dropout);
    EXPECT_GE(match.correlation, 0.8);
    EXPECT_LE(dropout, 60);

    // Mouth to ear for every frame of speech: when its sound was said (from the microphone's
    // opening on) to when the student's speaker played it.
    std::vector<double> delaysMs;
    for (std::size_t n = 0; n + sound::FrameSamples <= voice.size(); n += sound::FrameSamples) {
        const std::size_t heardAt = n + match.lags[n / match.stretch];
        if (heardAt / sound::FrameSamples >= played.frameNs.size())
            break;
        const double saidNs = double(openedNs) + double(n) * 1e9 / sound::SampleRate;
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
