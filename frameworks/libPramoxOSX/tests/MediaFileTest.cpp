#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/FrameRelay.h"
#include "frameworks/libPramoxOSX/src/MediaDecoder.h"
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "frameworks/libPramoxOSX/tests/SpeakerTap.h"
#include "testsupport/TestWait.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using pramox::AuxiliaryUserId;

// The class service's own player: the files of its folder, how they end, and the files it
// refuses. The service's clock is the test's.
class MediaFileTest : public ClassroomTest
{
protected:
    void SetUp() override
    {
        ClassroomTest::SetUp();
        ASSERT_FALSE(mediaFiles::classFolder().empty()) << "ffmpeg made no media files";
        ASSERT_TRUE(pramox::setMediaFolder(mediaFiles::classFolder()));
    }

    MediaRecorder &media(Participant &p)
    {
        recorders.push_back(std::make_unique<MediaRecorder>());
        recorders.back()->attach(*p.client);
        return *recorders.back();
    }

    bool pumpUntil(const std::function<bool()> &condition)
    {
        return TestWait::until([&] {
            pump();
            return condition();
        });
    }

    // Heart beats while the clock stands, for checks that something does not come.
    void pumpAWhile()
    {
        for (int i = 0; i < 20; ++i) {
            pump();
            TestWait::quietFor(10);
        }
    }

    // Heart beats with the service's clock running as the machine's does: sound is played in
    // real time, so the file's clock must run at that pace too.
    bool pumpInRealTime(const std::function<bool()> &condition)
    {
        const auto start = std::chrono::steady_clock::now();
        const int64_t from = now.load();
        return TestWait::until([&] {
            now = from
                  + std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
            pump();
            return condition();
        });
    }

    std::vector<std::unique_ptr<MediaRecorder>> recorders;
};

TEST_F(MediaFileTest, AFileThatEndsStopsOrStartsAgainWhenItRepeats)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &boMedia = media(bo);

    ASSERT_TRUE(ann->LodStart("lesson.mp4", 9000, 0));
    ASSERT_TRUE(
        pumpUntil([&] { return boMedia.has("OnLodStart lesson*2001.mp4 lesson 9000/10000 0"); }));
    now += 999;
    pumpAWhile();
    EXPECT_TRUE(boMedia.matching("OnLodStop").empty());
    now += 1;
    ASSERT_TRUE(
        pumpUntil([&] { return boMedia.has("OnLodStop lesson*2001.mp4 lesson 10000/10000 0"); }));
    EXPECT_EQ(bo->RoomDetectToken(), 0);

    // Repeating, it begins again at 0 when the clock reaches its end, and goes on.
    boMedia.clear();
    ASSERT_TRUE(ann->LodStart("lesson.mp4", 9500, 1));
    ASSERT_TRUE(
        pumpUntil([&] { return boMedia.has("OnLodStart lesson*2001.mp4 lesson 9500/10000 1"); }));
    now += 500;
    ASSERT_TRUE(
        pumpUntil([&] { return boMedia.has("OnLodPlaying lesson*2001.mp4 lesson 0/10000 1"); }));
    now += 2000;
    ASSERT_TRUE(pumpUntil([&] {
        const MediaRecorder::Frame frame = boMedia.frame(AuxiliaryUserId);
        return frame.width == 320
               && std::abs(frame.bytes[(80 * 320 + 80) * 2] - mediaFiles::lessonLuma(2000)) <= 6;
    }));
    EXPECT_TRUE(boMedia.matching("OnLodStop").empty());
    EXPECT_EQ(bo->RoomDetectToken(), 2);
}

TEST_F(MediaFileTest, AnAudioFilePlaysItsLengthWithoutPictures)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &boMedia = media(bo);
    ASSERT_TRUE(ann->LodStart("song.mp3", 0, 0));
    ASSERT_TRUE(pumpUntil([&] { return boMedia.has("OnLodStart song*2001.mp3 song 0/3030 0"); }));
    now += 1000;
    pumpAWhile();
    EXPECT_EQ(boMedia.frames(AuxiliaryUserId), 0);
    now += 2030;
    EXPECT_TRUE(pumpUntil([&] { return boMedia.has("OnLodStop song*2001.mp3 song 3030/3030 0"); }));
}

// A file's sound is heard on every open loudspeaker, the teacher's who started it too, as the
// file has it; a pause silences it at once.
TEST_F(MediaFileTest, TheFilesSoundIsHeardByEverybodyAndAPauseSilencesIt)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &boMedia = media(bo);
    const SpeakerTap annHears(*ann.client);
    const SpeakerTap boHears(*bo.client);
    ASSERT_TRUE(ann->AudioOpenSpeaker());
    ASSERT_TRUE(bo->AudioOpenSpeaker());

    ASSERT_TRUE(ann->LodStart("song.mp3", 0, 0));
    ASSERT_TRUE(pumpInRealTime(
        [&] { return !boMedia.matching("OnLodStart song*2001.mp3 song ").empty(); }));
    // The song is a 660 Hz tone.
    const auto tone = [](const SpeakerTap &ear) { return playsTone(ear, 660); };
    ASSERT_TRUE(pumpInRealTime([&] { return tone(boHears) && tone(annHears); }))
        << "student: loudness " << loudness(boHears.last(500)) << ", share at 660 Hz "
        << shareAt(boHears.last(500), 660) << "; teacher: loudness " << loudness(annHears.last(500))
        << ", share " << shareAt(annHears.last(500), 660);
    EXPECT_LT(shareAt(boHears.last(500), 440), 0.05);

    ASSERT_TRUE(ann->LodPause("song*2001.mp3"));
    ASSERT_TRUE(pumpInRealTime([&] { return !boMedia.matching("OnLodPause").empty(); }));
    const std::size_t paused = boHears.played();
    ASSERT_TRUE(pumpInRealTime([&] { return boHears.played() > paused + 48 * 600; }));
    EXPECT_LT(loudness(boHears.last(300)), 100) << "the pause is not silent";
}

// Files that cannot be played are refused with a reason for the user; nobody hears of a start,
// no picture comes, the media token is free again, and the next good file plays.
TEST_F(MediaFileTest, FilesThatCannotBePlayedAreRefusedWithTheirReason)
{
    // A file listed when the service started that is gone since.
    const std::string folder = mediaFiles::classFolder() + "-gone";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(mediaFiles::classFolder() + "/song.mp3", folder + "/gone.mp3");
    ASSERT_TRUE(pramox::setMediaFolder(folder));
    std::filesystem::remove_all(folder);
    {
        Participant &ann = enter(2001, "Ann", "teacher");
        MediaRecorder &annMedia = media(ann);
        ASSERT_TRUE(ann->LodStart("gone.mp3", 0, 0));
        EXPECT_TRUE(pumpUntil([&] {
            return annMedia.has(std::string("OnLodFailed ") + pramox::mediaFailure::Gone);
        }));
        EXPECT_TRUE(annMedia.matching("OnLodStart").empty());
    }
    people.clear();
    pramox::resetService();
    pramox::setServiceClock([this] { return now.load(); });
    ASSERT_TRUE(pramox::setMediaFolder(mediaFiles::classFolder()));

    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    const struct
    {
        const char *file;
        const char *failure;
    } cases[] = {
        {"broken.mp4", pramox::mediaFailure::NotMedia},
        {"empty.mp4", pramox::mediaFailure::Empty},
        {"notes.mp4", pramox::mediaFailure::NotMedia},
        {"unknown.wav", pramox::mediaFailure::UnknownCodec},
        {"huge.y4m", pramox::mediaFailure::TooLarge},
        {"streams.mkv", pramox::mediaFailure::TooLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        annMedia.clear();
        ASSERT_TRUE(ann->LodStart(c.file, 0, 0));
        ASSERT_TRUE(pumpUntil([&] { return !annMedia.matching("OnLodFailed ").empty(); }));
        EXPECT_EQ(annMedia.matching("OnLodFailed ").front(),
                  std::string("OnLodFailed ") + c.failure);
        EXPECT_EQ(ann->RoomDetectToken(), 0);
    }
    // A file the class does not have is refused at once.
    annMedia.clear();
    EXPECT_FALSE(ann->LodStart("missing*2001.mp4", 0, 0));
    pump();
    EXPECT_TRUE(annMedia.has(std::string("OnLodFailed ") + pramox::mediaFailure::NotListed));

    pumpAWhile();
    EXPECT_TRUE(boMedia.matching("OnLodStart").empty());
    EXPECT_TRUE(boMedia.matching("OnLodFailed").empty());
    EXPECT_EQ(boMedia.frames(AuxiliaryUserId), 0);

    ASSERT_TRUE(ann->LodStart("lesson.mp4", 0, 0));
    EXPECT_TRUE(pumpUntil([&] { return boMedia.frames(AuxiliaryUserId) > 0; }));
}

// The process's resident memory in KiB, now or at its peak since resetPeak().
int64_t residentKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size()));
    }
    return -1;
}
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A header larger than any real one (a 70 MB attachment, which the file's demuxer would read
// whole) is refused as too large, reading at most the opening's limit and holding about as much.
TEST(MediaDecoderLimits, AHugeHeaderIsRefusedWithBoundedMemoryAndTime)
{
    const std::string folder = mediaFiles::hugeHeaderFolder();
    ASSERT_FALSE(folder.empty()) << "ffmpeg made no file";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    resetPeak();
    const int64_t before = residentKiB("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    std::string failure;
    const auto decoder = pramox::MediaDecoder::open(fd, "header.mkv", failure);
    const auto took = std::chrono::steady_clock::now() - start;
    const int64_t peak = residentKiB("VmHWM:");
    ::close(fd);
    EXPECT_EQ(decoder, nullptr);
    EXPECT_EQ(failure, pramox::mediaFailure::TooLarge);
    EXPECT_LT(peak - before, 100 * 1024) << "the opening held " << (peak - before) / 1024 << " MiB";
    EXPECT_LT(took, std::chrono::milliseconds(pramox::mediaLimits::OpenMs + 2000));
}

} // namespace
