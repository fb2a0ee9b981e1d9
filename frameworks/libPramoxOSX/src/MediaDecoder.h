#pragma once

#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;

namespace pramox {

// What a media file may cost before it is refused: a file beyond them (thousands of streams,
// absurd picture sizes, a header larger than any real one) is a hostile or broken file, and
// opening it stops at the limit instead of growing with what the file claims.
namespace mediaLimits {
constexpr int MaxStreams = 32;
constexpr int64_t ProbeBytes = 5'000'000;
constexpr int64_t AnalyzeMicroseconds = 5'000'000;
// Bytes read while opening (headers, stream analysis) and the time that may take.
constexpr int64_t OpenBytes = 64 * 1024 * 1024;
constexpr int64_t OpenMs = 5000;
constexpr int32_t MaxSide = 8192;
constexpr int64_t MaxPixels = 4096 * 2304;
// Packets in a row that give the decoders nothing but errors before the file counts as damaged.
constexpr int DecodeErrorsInARow = 100;
// The pictures that travel: scaled down to fit this size, the file's shape kept.
constexpr int32_t PictureWidth = 1280;
constexpr int32_t PictureHeight = 720;
} // namespace mediaLimits

// The texts a failed media file reports (OnLodFailed), as the user reads them.
namespace mediaFailure {
constexpr const char *Gone = "无法播放媒体文件：文件已不在课堂的文件夹中";
constexpr const char *Empty = "无法播放媒体文件：文件是空的";
constexpr const char *NotMedia = "无法播放媒体文件：不是媒体文件，或文件已损坏";
constexpr const char *UnknownCodec = "无法播放媒体文件：不支持文件的编码格式";
constexpr const char *TooLarge = "无法播放媒体文件：文件超出了可以播放的范围";
constexpr const char *NoLength = "无法播放媒体文件：文件没有可以播放的长度";
constexpr const char *Damaged = "无法播放媒体文件：文件已损坏，无法解码";
constexpr const char *NotListed = "无法播放媒体文件：课堂没有这个文件";
} // namespace mediaFailure

// One media file of a folder, opened for decoding with FFmpeg. Only a plain file directly inside
// the folder is opened (no link, no path: the name is looked up in the folder itself), through
// the decoder's own reader over that file, so no demuxer can reach another file or address.
// Nothing on it is thread-safe: one thread opens, reads and decodes.
class MediaDecoder
{
public:
    // A decoded piece of the file: a picture (packed 4:2:2 within PictureWidth × PictureHeight)
    // or some sound, at its time in milliseconds from the file's start.
    struct Piece
    {
        bool sound = false;
        int64_t ms = 0;
        int64_t durationMs = 0;
        PicturePtr picture;
        // Sound: 16-bit samples, interleaved, at SoundRate with SoundChannels.
        std::vector<int16_t> samples;
    };
    static constexpr int SoundRate = 48000;
    static constexpr int SoundChannels = 1;

    ~MediaDecoder();
    MediaDecoder(const MediaDecoder &) = delete;
    MediaDecoder &operator=(const MediaDecoder &) = delete;

    // Opens name inside the folder open as folderFd; null with the user's text in failure when
    // the file cannot be played. cancel, when set, ends the opening early (as a failure).
    static std::unique_ptr<MediaDecoder> open(int folderFd,
                                              const std::string &name,
                                              std::string &failure,
                                              const std::atomic<bool> *cancel = nullptr);

    uint32_t totalMs() const { return m_totalMs; }
    bool hasPictures() const { return m_video >= 0; }
    // Sound is decoded (and resampled) only when asked.
    void setDecodeSound(bool on) { m_soundWanted = on; }

    // The next decoded piece; false at the end of the file, and false with failure set when the
    // file cannot be decoded any further. Pictures before dropBeforeMs are decoded but not
    // converted (nobody sees them).
    bool next(Piece &piece, int64_t dropBeforeMs, std::string &failure);
    // Goes back to the key frame at or before ms; the pieces after it follow.
    bool seek(int64_t ms);

private:
    struct State;
    MediaDecoder();
    bool setUp(std::string &failure);
    bool openCodec(int stream, std::string &failure);
    PicturePtr convert(const AVFrame *frame);
    void resample(const AVFrame *frame, std::vector<int16_t> &out);

    std::unique_ptr<State> m_state;
    int m_video = -1;
    int m_audio = -1;
    uint32_t m_totalMs = 0;
    bool m_soundWanted = false;
};

// Length of a media file of the folder in milliseconds (0 when it cannot be played).
uint32_t probeMediaLength(int folderFd, const std::string &name);

} // namespace pramox
