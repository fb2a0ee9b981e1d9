#pragma once

#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pramox {

// Plays one media file of a folder on a thread of its own: opens it (MediaDecoder, with its
// limits), then decodes it and hands over each picture, and its sound in 20 ms frames, when the
// file's clock reaches them. The
// clock is the player's: a position that runs from an anchor on the clock it is given (the
// class service's) while not paused; everybody's position is read from it. Pictures that are
// late by more than LateMs are decoded but not handed over, so a slow machine stays in time.
// At the end of the file the player starts again from the beginning when it repeats, else it
// reports the end and waits to be stopped.
//
// With codePictures set the player also codes each picture it hands over for the line (VP8,
// coded once for every receiver; a key frame when requestKeyFrame asks): the service relays those
// bytes to the clients on sockets and never decodes them.
//
// Reports come on the player's thread, with no lock of the player held: the receiver may call
// the player's operations. The player must not be destroyed from its own report (it would wait
// for itself): destroying it elsewhere stops its thread and waits for it.
class MediaPlayer
{
public:
    struct Report
    {
        enum Kind {
            Opened,    // totalMs and pictures are known; the clock runs
            Picture,   // picture is due now
            Sound,     // a frame of the file's sound (samples, from ms on) is due now
            Restarted, // a repeating file began again at 0
            Ended,     // the clock reached the end of a file that does not repeat
            Failed,    // failure: the user's text (the file cannot be opened or decoded)
        };
        Kind kind = Opened;
        PicturePtr picture{};
        PicturePtr coded{}; // Picture: the picture coded for the line, with codePictures
        uint32_t totalMs = 0;
        bool pictures = false;
        std::string failure{};
        // Sound: 20 ms at 48 kHz mono, the file's sound from ms on.
        std::vector<int16_t> samples{};
        int64_t ms = 0;
    };
    using Reporter = std::function<void(const Report &report)>;
    using Clock = std::function<int64_t()>;

    static constexpr int64_t LateMs = 250;

    // Plays name of the folder open as folderFd (the player keeps a duplicate of it) from
    // startMs; clock gives milliseconds and is called on the player's thread and by the callers
    // of position, pause, play and skip.
    MediaPlayer(int folderFd,
                const std::string &name,
                uint32_t startMs,
                int32_t repeat,
                Clock clock,
                Reporter reporter,
                bool codePictures = false);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer &) = delete;
    MediaPlayer &operator=(const MediaPlayer &) = delete;

    // The position at now; the start position until the file has opened.
    uint32_t position(int64_t now) const;
    bool opened() const;
    bool paused() const;
    uint32_t totalMs() const;
    int32_t repeat() const;

    // Holds the position where it is at now.
    void pause(int64_t now);
    // Plays on from fromMs (clamped to the length) with that repeat flag.
    void play(uint32_t fromMs, int32_t repeat, int64_t now);
    // Goes to toMs, paused or playing as before.
    void skip(uint32_t toMs, int64_t now);
    // Asks the thread to end; returns at once.
    void stop();
    // The next picture coded for the line is a key frame (a viewer joined or lost pictures).
    void requestKeyFrame();

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};

} // namespace pramox
