#include "frameworks/libPramoxOSX/src/MediaPlayer.h"

#include "frameworks/libPramoxOSX/src/MediaDecoder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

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
} // namespace

struct MediaPlayer::Core
{
    Core(int folderFd, std::string name, uint32_t startMs, int32_t repeat, Clock clock, Reporter r)
        : folder(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0))
        , file(std::move(name))
        , clock(std::move(clock))
        , reporter(std::move(r))
        , anchorMs(startMs)
        , repeat(repeat)
    {}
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
    if (dropBefore > 0)
        decoder->seek(dropBefore);
    report({.kind = Report::Opened,
            .totalMs = decoder->totalMs(),
            .pictures = decoder->hasPictures()});

    std::optional<MediaDecoder::Piece> pending;
    bool atEnd = false;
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
            }
            continue;
        }
        if (pending) {
            if (!waitFor(pending->ms - (pending->sound ? SoundLeadMs : EarlyMs), seen))
                continue;
            if (pending->picture) {
                bool late = false;
                {
                    std::lock_guard lock(mutex);
                    late = positionAt(clock()) > pending->ms + LateMs;
                }
                if (!late)
                    report({.kind = Report::Picture, .picture = pending->picture});
            }
            pending.reset();
            continue;
        }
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
    }
}

MediaPlayer::MediaPlayer(int folderFd,
                         const std::string &name,
                         uint32_t startMs,
                         int32_t repeat,
                         Clock clock,
                         Reporter reporter)
    : m_core(std::make_shared<Core>(
        folderFd, name, startMs, repeat, std::move(clock), std::move(reporter)))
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
