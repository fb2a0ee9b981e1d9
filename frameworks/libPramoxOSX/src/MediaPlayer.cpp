#include "frameworks/libPramoxOSX/src/MediaPlayer.h"

#include "frameworks/libPramoxOSX/src/MediaDecoder.h"
#include "frameworks/libPramoxOSX/src/Vp8Encoder.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace pramox {

namespace {
// The longest a waiting player sleeps before it looks at its clock again: the clock may be one
// that a test moves, which wakes nobody.
constexpr int64_t LookAgainMs = 20;
// A piece is handed over this much before its time: a position between two pictures shows the
// nearer one, and a rounded time never holds a picture back.
constexpr int64_t EarlyMs = 20;
// Sound is decoded this far ahead of the clock (a sound path buffers it), so that the sound
// stored before a picture in the file never holds that picture back.
constexpr int64_t SoundLeadMs = 500;
// Sound goes to the class in frames of this length, this much before its time: a listener
// holds at least a frame or two back against the line's jitter, so the sound it plays lines up
// with the pictures.
constexpr int64_t SoundFrameMs = 20;
constexpr std::size_t SoundFrameSamples
    = MediaDecoder::SoundRate * MediaDecoder::SoundChannels * SoundFrameMs / 1000;
constexpr int64_t SoundSendLeadMs = 60;
// Pieces whose times differ from the end of the waiting sound by less than this follow on
// without a break (their times are rounded to milliseconds, and a resampled piece's length is
// not whole milliseconds either); a larger gap is heard as silence up to SoundGapMs, beyond that
// the sound starts again at the piece. An overlap is cut from the piece.
constexpr int64_t SoundSlackMs = 30;
constexpr int64_t SoundGapMs = 1000;

// Appends a decoded piece to the waiting sound that begins at soundMs, keeping the samples at
// their times.
void queueSound(std::vector<int16_t> &sound, int64_t &soundMs, const MediaDecoder::Piece &piece)
{
    constexpr int64_t perMs = MediaDecoder::SoundRate * MediaDecoder::SoundChannels / 1000;
    const int64_t endMs = soundMs + static_cast<int64_t>(sound.size()) / perMs;
    if (sound.empty() || piece.ms > endMs + SoundGapMs || piece.ms + SoundGapMs < soundMs) {
        sound.assign(piece.samples.begin(), piece.samples.end());
        soundMs = piece.ms;
        return;
    }
    std::size_t from = 0;
    if (piece.ms > endMs + SoundSlackMs)
        sound.resize(sound.size() + static_cast<std::size_t>((piece.ms - endMs) * perMs), 0);
    else if (piece.ms + SoundSlackMs < endMs)
        from = static_cast<std::size_t>((endMs - piece.ms) * perMs);
    if (from < piece.samples.size())
        sound.insert(
            sound.end(), piece.samples.begin() + std::ptrdiff_t(from), piece.samples.end());
}
} // namespace

struct MediaPlayer::Core
{
    Core(int folderFd,
         std::string name,
         uint32_t startMs,
         int32_t repeat,
         Clock clock,
         Reporter r,
         bool codePictures)
        : folder(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0))
        , file(std::move(name))
        , clock(std::move(clock))
        , reporter(std::move(r))
        , anchorMs(startMs)
        , repeat(repeat)
    {
        if (codePictures)
            encoder = std::make_unique<Vp8Encoder>(Vp8Encoder::MediaBitrateKbps);
    }
    ~Core()
    {
        if (folder >= 0)
            ::close(folder);
    }

    // With mutex held.
    uint32_t positionAt(int64_t now) const
    {
        if (!opened || paused)
            return anchorMs;
        const int64_t at = anchorMs + std::max<int64_t>(0, now - anchorAt);
        return static_cast<uint32_t>(std::min<int64_t>(at, totalMs));
    }
    // With mutex held: the clock runs from ms at now, and the thread goes there.
    void moveTo(uint32_t ms, int64_t now)
    {
        anchorMs = std::min(ms, totalMs == 0 ? ms : totalMs);
        anchorAt = now;
        ++generation;
        changed.notify_all();
    }

    void run();
    // Hands a picture over, coded for the line as well where the player codes.
    void reportPicture(const PicturePtr &picture);
    // Waits until the position reaches ms; false when a command (a move, a stop) came first.
    bool waitFor(int64_t ms, uint64_t seen);
    void report(Report r)
    {
        if (!stopping.load())
            reporter(r);
    }

    const int folder;
    const std::string file;
    const Clock clock;
    const Reporter reporter;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> stopping{false};
    std::unique_ptr<Vp8Encoder> encoder; // the player's thread only
    std::atomic<bool> keyWanted{false};
    bool opened = false;
    bool paused = false;
    uint32_t totalMs = 0;
    uint32_t anchorMs = 0;
    int64_t anchorAt = 0;
    int32_t repeat = 0;
    uint64_t generation = 0; // moves of the position the thread has to follow
    std::thread thread;
};

bool MediaPlayer::Core::waitFor(int64_t ms, uint64_t seen)
{
    std::unique_lock lock(mutex);
    while (true) {
        if (stopping.load() || generation != seen)
            return false;
        const int64_t at = positionAt(clock());
        if (at >= ms)
            return true;
        if (paused)
            changed.wait(lock);
        else
            changed.wait_for(lock,
                             std::chrono::milliseconds(std::min<int64_t>(ms - at, LookAgainMs)));
    }
}

void MediaPlayer::Core::run()
{
    std::string failure;
    std::unique_ptr<MediaDecoder> decoder = MediaDecoder::open(folder, file, failure, &stopping);
    if (!decoder) {
        report({.kind = Report::Failed, .failure = failure});
        return;
    }
    uint64_t seen = 0;
    int64_t dropBefore = 0;
    {
        std::lock_guard lock(mutex);
        totalMs = decoder->totalMs();
        opened = true;
        moveTo(anchorMs, clock());
        seen = generation;
        dropBefore = anchorMs;
    }
    decoder->setDecodeSound(true);
    if (dropBefore > 0)
        decoder->seek(dropBefore);
    report({.kind = Report::Opened,
            .totalMs = decoder->totalMs(),
            .pictures = decoder->hasPictures()});

    std::optional<MediaDecoder::Piece> pending;
    bool atEnd = false;
    // Decoded sound waiting for its time, from soundMs on; it goes out in frames of FrameMs.
    std::vector<int16_t> sound;
    int64_t soundMs = 0;
    bool holding = false; // paused at the last look at the clock
    const auto position = [&] {
        std::lock_guard lock(mutex);
        holding = paused;
        return static_cast<int64_t>(positionAt(clock()));
    };
    while (!stopping.load()) {
        bool moved = false;
        {
            std::lock_guard lock(mutex);
            if (generation != seen) {
                seen = generation;
                dropBefore = anchorMs;
                moved = true;
            }
        }
        if (moved) {
            decoder->seek(dropBefore);
            pending.reset();
            atEnd = false;
            sound.clear();
            continue;
        }
        if (!pending && !atEnd) {
            MediaDecoder::Piece piece;
            if (decoder->next(piece, dropBefore, failure)) {
                pending = std::move(piece);
            } else if (!failure.empty()) {
                report({.kind = Report::Failed, .failure = failure});
                break;
            } else {
                atEnd = true;
                // The last frame of sound is filled up with silence.
                if (const std::size_t part = sound.size() % SoundFrameSamples; part != 0)
                    sound.resize(sound.size() + SoundFrameSamples - part, 0);
            }
            continue;
        }
        const int64_t at = position();
        // Sound that is due goes out a frame at a time; sound far behind the clock (before the
        // position after a move) is dropped. A paused file is silent: its sound waits, also that
        // around a place it was moved to while paused.
        while (!holding && sound.size() >= SoundFrameSamples && soundMs - SoundSendLeadMs <= at) {
            if (soundMs + SoundFrameMs + LateMs >= at) {
                report({.kind = Report::Sound,
                        .samples
                        = std::vector<int16_t>(sound.begin(), sound.begin() + SoundFrameSamples),
                        .ms = soundMs});
            }
            sound.erase(sound.begin(), sound.begin() + SoundFrameSamples);
            soundMs += SoundFrameMs;
        }
        if (pending && pending->sound && pending->ms - SoundLeadMs <= at) {
            queueSound(sound, soundMs, *pending);
            pending.reset();
            continue;
        }
        if (pending && !pending->sound && pending->ms - EarlyMs <= at) {
            if (pending->picture && at <= pending->ms + LateMs)
                reportPicture(pending->picture);
            pending.reset();
            continue;
        }
        if (atEnd && !pending && sound.empty()) {
            if (!waitFor(decoder->totalMs(), seen))
                continue;
            bool again = false;
            {
                std::lock_guard lock(mutex);
                again = repeat != 0;
                if (again)
                    moveTo(0, clock());
            }
            if (again) {
                report({.kind = Report::Restarted});
                continue;
            }
            report({.kind = Report::Ended});
            // Waits to be stopped, or moved back into the file.
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stopping.load() || generation != seen; });
            continue;
        }
        int64_t wake = INT64_MAX;
        if (pending)
            wake = pending->ms - (pending->sound ? SoundLeadMs : EarlyMs);
        if (!holding && sound.size() >= SoundFrameSamples)
            wake = std::min(wake, soundMs - SoundSendLeadMs);
        waitFor(wake, seen);
    }
}

void MediaPlayer::Core::reportPicture(const PicturePtr &picture)
{
    PicturePtr coded;
    if (encoder) {
        if (keyWanted.exchange(false))
            encoder->requestKeyFrame();
        coded = encoder->encode(*picture);
    }
    report({.kind = Report::Picture, .picture = picture, .coded = std::move(coded)});
}

MediaPlayer::MediaPlayer(int folderFd,
                         const std::string &name,
                         uint32_t startMs,
                         int32_t repeat,
                         Clock clock,
                         Reporter reporter,
                         bool codePictures)
    : m_core(std::make_shared<Core>(
        folderFd, name, startMs, repeat, std::move(clock), std::move(reporter), codePictures))
{
    m_core->thread = std::thread([core = m_core] { core->run(); });
}

MediaPlayer::~MediaPlayer()
{
    stop();
    if (m_core->thread.get_id() == std::this_thread::get_id())
        m_core->thread.detach(); // the thread holds the core and ends by itself
    else if (m_core->thread.joinable())
        m_core->thread.join();
}

void MediaPlayer::stop()
{
    std::lock_guard lock(m_core->mutex);
    m_core->stopping.store(true);
    m_core->changed.notify_all();
}

void MediaPlayer::requestKeyFrame()
{
    m_core->keyWanted = true;
}

uint32_t MediaPlayer::position(int64_t now) const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->positionAt(now);
}

bool MediaPlayer::opened() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->opened;
}

bool MediaPlayer::paused() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->paused;
}

uint32_t MediaPlayer::totalMs() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->totalMs;
}

int32_t MediaPlayer::repeat() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->repeat;
}

void MediaPlayer::pause(int64_t now)
{
    std::lock_guard lock(m_core->mutex);
    Core &c = *m_core;
    if (c.paused)
        return;
    c.anchorMs = c.positionAt(now);
    c.anchorAt = now;
    c.paused = true;
    c.changed.notify_all();
}

void MediaPlayer::play(uint32_t fromMs, int32_t repeat, int64_t now)
{
    std::lock_guard lock(m_core->mutex);
    Core &c = *m_core;
    c.repeat = repeat;
    c.paused = false;
    if (!c.opened) {
        c.anchorMs = fromMs;
        return;
    }
    c.moveTo(fromMs, now);
}

void MediaPlayer::skip(uint32_t toMs, int64_t now)
{
    std::lock_guard lock(m_core->mutex);
    Core &c = *m_core;
    if (!c.opened) {
        c.anchorMs = toMs;
        return;
    }
    c.moveTo(toMs, now);
}

} // namespace pramox
