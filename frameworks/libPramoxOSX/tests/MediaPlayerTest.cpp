#include "frameworks/libPramoxOSX/src/MediaPlayer.h"
#include "frameworks/libPramoxOSX/src/Vp8Decoder.h"
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"
#include "testsupport/TestWait.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using pramox::MediaPlayer;

// The luma of a packed 4:2:2 picture in the middle of its left half.
double leftLuma(const pramox::Picture &picture)
{
    const int x = picture.width / 4 & ~1;
    const int y = picture.height / 2;
    return picture.bytes[std::size_t(y * picture.width + x) * 2];
}

// The player's reports, kept for the test's thread; the player's clock is the test's.
class PlayerWatch
{
public:
    explicit PlayerWatch(const std::string &folder)
        : m_folder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {}
    ~PlayerWatch()
    {
        player.reset();
        if (m_folder >= 0)
            ::close(m_folder);
    }

    void play(const std::string &file)
    {
        player = std::make_unique<MediaPlayer>(
            m_folder,
            file,
            0,
            0,
            [this] { return now.load(); },
            [this](const MediaPlayer::Report &report) { take(report); },
            true);
    }

    // The last picture handed over, as the player has it and as a viewer on a line decodes it.
    struct Seen
    {
        pramox::PicturePtr picture;
        pramox::PicturePtr decoded;
        int count = 0;
    };
    Seen seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    int sounds() const
    {
        std::lock_guard lock(m_mutex);
        return m_sounds;
    }
    bool opened() const
    {
        std::lock_guard lock(m_mutex);
        return m_opened;
    }

    std::atomic<int64_t> now{1000};
    std::unique_ptr<MediaPlayer> player;

private:
    void take(const MediaPlayer::Report &report)
    {
        std::lock_guard lock(m_mutex);
        switch (report.kind) {
        case MediaPlayer::Report::Opened:
            m_opened = true;
            break;
        case MediaPlayer::Report::Picture: {
            m_seen.picture = report.picture;
            ++m_seen.count;
            pramox::PicturePtr decoded;
            if (report.coded
                && m_decoder.decode(*report.coded, decoded) == pramox::Vp8Decoder::Result::Picture)
                m_seen.decoded = decoded;
            break;
        }
        case MediaPlayer::Report::Sound:
            ++m_sounds;
            break;
        default:
            break;
        }
    }

    const int m_folder;
    mutable std::mutex m_mutex;
    pramox::Vp8Decoder m_decoder;
    Seen m_seen;
    int m_sounds = 0;
    bool m_opened = false;
};

// A file moved along its time line while paused shows the picture of the new place: the player
// goes to the key frame before it, decodes on to the place and hands over that one picture (coded
// for the line so that a viewer decodes it as it is), and plays no sound while paused. The files
// are the same pictures in the two codings a class's MP4 files come in; the places lie on and
// between their key frames (H.264 every 25 pictures, MPEG-4 every 12).
TEST(MediaPlayer, APausedFileMovedAlongItsTimeLineShowsThePictureOfTheNewPlace)
{
    const struct
    {
        const char *what;
        const std::string &(*folder)();
    } files[] = {
        {"H.264", &mediaFiles::classFolder},
        {"MPEG-4", &mediaFiles::mpeg4Folder},
    };
    // Luma steps 0.8 a picture: the picture of the place, or its neighbour, after coding twice.
    constexpr double Tolerance = 3;
    for (const auto &file : files) {
        SCOPED_TRACE(file.what);
        ASSERT_FALSE(file.folder().empty()) << "ffmpeg made no media files";
        PlayerWatch watch(file.folder());
        watch.play("lesson.mp4");
        ASSERT_TRUE(TestWait::until([&] { return watch.opened(); }));
        watch.player->pause(watch.now);
        ASSERT_TRUE(TestWait::until([&] { return watch.seen().count > 0; }));
        const int soundsWhenPaused = watch.sounds();
        for (const uint32_t toMs : {6000u, 6520u, 3280u, 9960u}) {
            SCOPED_TRACE(toMs);
            const int before = watch.seen().count;
            watch.player->skip(toMs, watch.now);
            const double want = mediaFiles::lessonLuma(toMs);
            PlayerWatch::Seen seen;
            EXPECT_TRUE(TestWait::until([&] {
                seen = watch.seen();
                return seen.count > before && seen.decoded
                       && std::abs(leftLuma(*seen.picture) - want) <= Tolerance
                       && std::abs(leftLuma(*seen.decoded) - want) <= Tolerance;
            })) << "luma "
                << (seen.picture ? leftLuma(*seen.picture) : -1) << ", decoded "
                << (seen.decoded ? leftLuma(*seen.decoded) : -1) << ", wanted " << want;
            EXPECT_EQ(watch.player->position(watch.now), toMs);
        }
        EXPECT_EQ(watch.sounds(), soundsWhenPaused) << "sound played while paused";
    }
}

} // namespace
