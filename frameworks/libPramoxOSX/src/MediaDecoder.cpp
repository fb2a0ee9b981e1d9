/*
 * Opens one media file through its own reader over a file descriptor, decodes it with FFmpeg and
 * hands out pictures as packed 4:2:2 and sound as 16-bit samples. Opening runs under limits of
 * bytes and time, picks at most one picture and one sound stream and opens their codecs. After
 * that, next reads packets, feeds the codec each belongs to and queues what comes out, converted
 * on the way. A seek empties that queue and the codecs, so next carries on from the new place. One
 * State holds everything these steps share.
 */
#include "frameworks/libPramoxOSX/src/MediaDecoder.h"

#include "frameworks/libPramoxOSX/src/FfmpegLibraries.h"
#include "frameworks/libPramoxOSX/src/Log.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pramox {

namespace {

// FFmpeg's functions by their own names, from the libraries opened on the first file.
#define ORV_FFMPEG_CALL_OBJECT(name) constexpr ffmpeg::Call<&ffmpeg::Calls::name> name{};
// Each FFmpeg name becomes a constant object bound to the member of ffmpeg::Calls with that name,
// so the code below reads like plain FFmpeg calls. MediaDecoder::open checks ffmpeg::calls()
// before it uses the first of them.
ORV_FFMPEG_CALLS(ORV_FFMPEG_CALL_OBJECT)
#undef ORV_FFMPEG_CALL_OBJECT

// The formats a class's media file may be in; the rest of FFmpeg's demuxers (playlists that
// name other files or addresses, image sequences, devices) are never asked.
constexpr const char *Formats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mp3,wav,flac,ogg,"
                                "mpegts,mpeg,flv,asf,aac,yuv4mpegpipe";
constexpr int ReadBufferBytes = 64 * 1024;

// The steady clock keeps a change of the system time from shortening or stretching the deadline
// for opening.
int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// No single allocation of the decoders grows past this, whatever a file claims.
void limitAllocations()
{
    // Both settings are global to FFmpeg, so setting them once serves every decoder of the
    // process.
    static std::once_flag once;
    std::call_once(once, [] {
        av_max_alloc(256 * 1024 * 1024);
        av_log_set_level(AV_LOG_FATAL);
    });
}

// A nested open (a playlist's entry, a reference to another file) is refused.
int refuseOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

} // namespace

// Owns everything one open file needs. The pointers stay null until setUp or a first frame fills
// them, so a State left half built by a failed opening goes through the same destructor as a
// complete one.
struct MediaDecoder::State
{
    int fd = -1;
    int64_t size = 0;
    // Counts what read delivered, bytes read again after a seek included. It is compared with
    // OpenBytes, not with the file's size.
    int64_t bytesRead = 0;
    // True until open has succeeded; the byte limit in read and the deadline in interrupted apply
    // only while it is.
    bool opening = true;
    int64_t openDeadline = 0;
    const std::atomic<bool> *cancel = nullptr;

    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    SwsContext *scaler = nullptr;
    SwrContext *resampler = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    // The file's start in microseconds: next subtracts it from each timestamp and seek adds it
    // back.
    int64_t startUs = 0;
    // Set once the packets have run out and the codecs were told so; ended follows when their last
    // frames were collected too.
    bool draining = false;
    bool ended = false;
    int errorsInARow = 0;
    // One packet can give several frames; those next has not returned yet wait here in the order
    // they were decoded.
    std::deque<Piece> ready;

    // The format goes before io because its demuxer may still use the reader while closing, and
    // the descriptor goes last because the reader reads from it.
    ~State()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        sws_freeContext(scaler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
        if (io) {
            // Frees the buffer io holds now, not the one setUp allocated: FFmpeg may have put
            // another in its place while probing.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (fd >= 0)
            ::close(fd);
    }

    static int read(void *opaque, uint8_t *buffer, int size)
    {
        // The limit is tested before the read, so the total can pass OpenBytes by at most one
        // buffer.
        auto *s = static_cast<State *>(opaque);
        if (s->opening && s->bytesRead >= mediaLimits::OpenBytes)
            return AVERROR(EFBIG); // a header larger than any real file's
        const ssize_t got = ::read(s->fd, buffer, static_cast<size_t>(size));
        if (got < 0)
            return AVERROR(errno);
        // FFmpeg expects its own end code here; a plain 0 does not count as the end of the file.
        if (got == 0)
            return AVERROR_EOF;
        s->bytesRead += got;
        return static_cast<int>(got);
    }

    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *s = static_cast<State *>(opaque);
        // With AVSEEK_SIZE FFmpeg only asks for the size, and the position must not move.
        // AVSEEK_FORCE is masked out below because lseek does not know it.
        if (whence & AVSEEK_SIZE)
            return s->size;
        const off_t at = ::lseek(s->fd, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    // FFmpeg asks this during its work and gives up on a nonzero answer. The cancel flag counts
    // for the decoder's whole life, so it must outlive the decoder.
    static int interrupted(void *opaque)
    {
        auto *s = static_cast<State *>(opaque);
        if (s->cancel && s->cancel->load())
            return 1;
        return s->opening && steadyMs() > s->openDeadline ? 1 : 0;
    }
};

MediaDecoder::MediaDecoder()
    : m_state(std::make_unique<State>())
{}

MediaDecoder::~MediaDecoder() = default;

std::unique_ptr<MediaDecoder> MediaDecoder::open(int folderFd,
                                                 const std::string &name,
                                                 std::string &failure,
                                                 const std::atomic<bool> *cancel)
{
    // Without the libraries no codec is available, so the user reads the text for an unsupported
    // one. Nothing that calls FFmpeg may move above this check.
    if (!ffmpeg::calls()) {
        failure = mediaFailure::UnknownCodec;
        return nullptr;
    }
    limitAllocations();
    // With slashes, "." and ".." refused, openat can only look up an entry of the folder itself.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        failure = mediaFailure::Gone;
        return nullptr;
    }
    std::unique_ptr<MediaDecoder> decoder(new MediaDecoder);
    State &s = *decoder->m_state;
    // O_NOFOLLOW makes a symbolic link fail, and O_NONBLOCK keeps the open of a named pipe from
    // waiting for a writer before fstat can turn it down.
    s.fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat info
    {};
    if (s.fd < 0 || ::fstat(s.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = mediaFailure::Gone;
        return nullptr;
    }
    s.size = info.st_size;
    if (s.size == 0) {
        failure = mediaFailure::Empty;
        return nullptr;
    }
    s.cancel = cancel;
    s.openDeadline = steadyMs() + mediaLimits::OpenMs;
    if (!decoder->setUp(failure))
        return nullptr;
    // From here on a file may read more than OpenBytes and take longer than OpenMs, as any long
    // play does.
    s.opening = false;
    return decoder;
}

// Goes from the open descriptor to opened codecs and a known length. On false it leaves what it
// made to ~State and has set failure to the user's text.
bool MediaDecoder::setUp(std::string &failure)
{
    State &s = *m_state;
    auto *buffer = static_cast<uint8_t *>(av_malloc(ReadBufferBytes));
    s.io = buffer ? avio_alloc_context(
               buffer, ReadBufferBytes, 0, &s, &State::read, nullptr, &State::seek)
                  : nullptr;
    s.format = avformat_alloc_context();
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.io || !s.format || !s.packet || !s.frame) {
        // Once io exists the buffer belongs to it and ~State frees both; only when io could not be
        // made is the buffer still loose.
        if (!s.io)
            av_free(buffer);
        failure = mediaFailure::TooLarge;
        return false;
    }
    s.format->pb = s.io;
    // Tells FFmpeg that the reader is ours, so avformat_close_input leaves it for ~State to free.
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s.format->interrupt_callback = {&State::interrupted, &s};
    s.format->io_open = &refuseOpen;
    AVDictionary *options = nullptr;
    av_dict_set_int(&options, "probesize", mediaLimits::ProbeBytes, 0);
    av_dict_set_int(&options, "formatprobesize", 1 << 20, 0);
    av_dict_set_int(&options, "analyzeduration", mediaLimits::AnalyzeMicroseconds, 0);
    av_dict_set_int(&options, "max_streams", mediaLimits::MaxStreams, 0);
    av_dict_set(&options, "format_whitelist", Formats, 0);
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    const int opened = avformat_open_input(&s.format, "", nullptr, &options);
    // FFmpeg takes out the options it used and leaves the rest, so the dictionary is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context on failure; the reader is still ours.
        s.format = nullptr;
        // Too many streams and allocations over the limit end as a lack of memory.
        failure = opened == AVERROR(EFBIG) || opened == AVERROR(ENOMEM)
                          || s.bytesRead >= mediaLimits::OpenBytes
                      ? mediaFailure::TooLarge
                      : mediaFailure::NotMedia;
        return false;
    }
    if (s.format->nb_streams > static_cast<unsigned>(mediaLimits::MaxStreams)) {
        failure = mediaFailure::TooLarge;
        return false;
    }
    // Analysis can turn up streams the header did not name, so their number is checked a second
    // time.
    const int found = avformat_find_stream_info(s.format, nullptr);
    if (found < 0 || s.format->nb_streams > static_cast<unsigned>(mediaLimits::MaxStreams)) {
        failure = s.bytesRead >= mediaLimits::OpenBytes
                          || s.format->nb_streams > static_cast<unsigned>(mediaLimits::MaxStreams)
                      ? mediaFailure::TooLarge
                      : mediaFailure::NotMedia;
        return false;
    }
    // The first picture stream that is not a cover picture, and the first sound stream.
    bool unknownCodec = false;
    // With a cover picture as stream 0, a film as 1 and sound as 2 and 3, this ends with m_video 1
    // and m_audio 2.
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        AVStream *stream = s.format->streams[i];
        // Every stream starts out discarded, and openCodec switches the chosen ones back on, so
        // the demuxer can skip the packets of the others.
        stream->discard = AVDISCARD_ALL;
        const AVCodecParameters *p = stream->codecpar;
        const bool picture = p->codec_type == AVMEDIA_TYPE_VIDEO
                             && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
        const bool sound = p->codec_type == AVMEDIA_TYPE_AUDIO;
        if ((!picture || m_video >= 0) && (!sound || m_audio >= 0))
            continue;
        // A stream without a decoder does not take its kind's place: a later one of the same kind
        // can still be chosen.
        if (!avcodec_find_decoder(p->codec_id)) {
            unknownCodec = true;
            continue;
        }
        (picture ? m_video : m_audio) = static_cast<int>(i);
    }
    // If a missing decoder was the reason for finding nothing, the user is told about the format,
    // not that the file is no media file.
    if (m_video < 0 && m_audio < 0) {
        failure = unknownCodec ? mediaFailure::UnknownCodec : mediaFailure::NotMedia;
        return false;
    }
    if (m_video >= 0) {
        const AVCodecParameters *p = s.format->streams[m_video]->codecpar;
        // The picture size the file claims is checked before anything is made for it.
        if (p->width <= 0 || p->height <= 0 || p->width > mediaLimits::MaxSide
            || p->height > mediaLimits::MaxSide
            || static_cast<int64_t>(p->width) * p->height > mediaLimits::MaxPixels) {
            failure
                = p->width <= 0 || p->height <= 0 ? mediaFailure::NotMedia : mediaFailure::TooLarge;
            return false;
        }
        if (!openCodec(m_video, failure))
            return false;
    }
    if (m_audio >= 0 && !openCodec(m_audio, failure))
        return false;
    const int64_t duration = s.format->duration;
    if (duration == AV_NOPTS_VALUE || duration <= 0) {
        failure = mediaFailure::NoLength;
        return false;
    }
    // FFmpeg gives the length in microseconds: 90,500,000 becomes 90,500 ms. Less than 1,000
    // rounds to 0, which probeMediaLength uses for a file that cannot be played, so such a file is
    // refused below.
    m_totalMs = static_cast<uint32_t>(std::min<int64_t>(duration / 1000, UINT32_MAX));
    if (m_totalMs == 0) {
        failure = mediaFailure::NoLength;
        return false;
    }
    // Times count from the file's start; a start before 0 (sound that primes its decoder) leaves
    // the pictures where they are.
    s.startUs
        = s.format->start_time == AV_NOPTS_VALUE ? 0 : std::max<int64_t>(0, s.format->start_time);
    return true;
}

// Opens the decoder for one chosen stream. m_video or m_audio must already hold its index, since
// that decides which context of State is filled.
bool MediaDecoder::openCodec(int stream, std::string &failure)
{
    State &s = *m_state;
    AVStream *st = s.format->streams[stream];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    // The context goes into State before it is checked, so ~State frees it on each failure below.
    AVCodecContext *context = avcodec_alloc_context3(codec);
    (stream == m_video ? s.video : s.audio) = context;
    if (!context || avcodec_parameters_to_context(context, st->codecpar) < 0) {
        failure = mediaFailure::NotMedia;
        return false;
    }
    context->pkt_timebase = st->time_base;
    // Makes the decoder itself refuse larger pictures, should the stream grow beyond the size
    // setUp checked.
    context->max_pixels = mediaLimits::MaxPixels;
    context->thread_count = 2;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        failure = mediaFailure::UnknownCodec;
        return false;
    }
    st->discard = AVDISCARD_DEFAULT;
    return true;
}

// Takes milliseconds from the file's start, a negative value counting as 0. With a startUs of
// 500,000, 2000 ms gives the target 2,500,000.
bool MediaDecoder::seek(int64_t ms)
{
    State &s = *m_state;
    const int64_t target = s.startUs + std::max<int64_t>(0, ms) * 1000;
    // The target is also the upper bound, so the landing point is not after it. Stream -1 means
    // that the times are in microseconds. The plain backward seek is a second try when this one
    // fails.
    const int result = avformat_seek_file(s.format, -1, INT64_MIN, target, target, 0);
    if (result < 0 && av_seek_frame(s.format, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // The codecs still hold frames from the old place. Flushing also lets them take packets again
    // after they were drained at the end of the file.
    if (s.video)
        avcodec_flush_buffers(s.video);
    if (s.audio)
        avcodec_flush_buffers(s.audio);
    // A second init drops the samples the resampler had kept back, which would otherwise sound at
    // the new place.
    if (s.resampler)
        swr_init(s.resampler);
    // A failed seek has returned before this line and leaves the queue and the flags as they were.
    s.ready.clear();
    s.draining = false;
    s.ended = false;
    s.errorsInARow = 0;
    return true;
}

// Returns the front of the queue and reads on only when the queue is empty, one packet at a time
// until a piece comes out. When the packets run out, the codecs are drained once and then the file
// has ended.
bool MediaDecoder::next(Piece &piece, int64_t dropBeforeMs, std::string &failure)
{
    State &s = *m_state;
    // Gives -1 for a frame without a timestamp. Otherwise a pts of 90,000 in a time base of
    // 1/90,000 is 1,000,000 µs, and with a startUs of 500,000 that makes 500 ms.
    const auto msOf = [&](const AVFrame *frame, const AVStream *stream) {
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = frame->pts;
        if (pts == AV_NOPTS_VALUE)
            return int64_t{-1};
        const int64_t us = av_rescale_q(pts, stream->time_base, AVRational{1, 1000000});
        return (us - s.startUs) / 1000;
    };
    // Takes every frame the decoder has ready.
    const auto collect = [&](AVCodecContext *context, int index) {
        const AVStream *stream = s.format->streams[index];
        // Ends on any negative result, which is also how a codec says that it needs another packet
        // or is drained.
        while (avcodec_receive_frame(context, s.frame) >= 0) {
            // A frame from either codec ends a run of errors.
            s.errorsInARow = 0;
            Piece out;
            out.sound = context == s.audio;
            out.ms = msOf(s.frame, stream);
            out.durationMs
                = av_rescale_q(s.frame->pkt_duration, stream->time_base, AVRational{1, 1000});
            // A piece with no time or one before the start takes the time of the piece queued
            // before it; with an empty queue it keeps its negative time.
            if (out.ms < 0 && !s.ready.empty())
                out.ms = s.ready.back().ms;
            if (!out.sound) {
                // A picture that is over by dropBeforeMs is queued without its pixels, so the
                // caller still sees its time. One of 40 ms at 960 ends at 1000 and is not
                // converted for a mark of 1000; a missing length counts as 1 ms.
                if (out.ms + std::max<int64_t>(out.durationMs, 1) > dropBeforeMs)
                    out.picture = convert(s.frame);
                // A picture that reaches past the mark but could not be converted is left out of
                // the queue altogether.
                if (!out.picture && out.ms + out.durationMs > dropBeforeMs) {
                    av_frame_unref(s.frame);
                    continue;
                }
            } else if (m_soundWanted) {
                // Sound that is not wanted or could not be resampled is queued all the same, with
                // its time and no samples.
                resample(s.frame, out.samples);
            }
            s.ready.push_back(std::move(out));
            av_frame_unref(s.frame);
        }
    };

    while (s.ready.empty()) {
        // failure is not touched here. The caller tells the end of the file from damage by it, so
        // it should be empty when passed in.
        if (s.ended)
            return false;
        if (s.draining) {
            for (AVCodecContext *context : {s.video, s.audio}) {
                if (context)
                    collect(context, context == s.video ? m_video : m_audio);
            }
            // If draining gave pieces, the loop ends with them and the end is reported by a later
            // call, once the queue is empty.
            s.ended = true;
            continue;
        }
        const int read = av_read_frame(s.format, s.packet);
        if (read < 0) {
            // A read error at the physical end of the file, as in one that was cut short, counts
            // as its normal end.
            if (read != AVERROR_EOF && !avio_feof(s.format->pb)) {
                failure = mediaFailure::Damaged;
                return false;
            }
            // A null packet asks a codec for the frames it still holds back for reordering;
            // without it the last pictures would be lost.
            for (AVCodecContext *context : {s.video, s.audio}) {
                if (context)
                    avcodec_send_packet(context, nullptr);
            }
            s.draining = true;
            continue;
        }
        AVCodecContext *context = s.packet->stream_index == m_video   ? s.video
                                  : s.packet->stream_index == m_audio ? s.audio
                                                                      : nullptr;
        if (context) {
            // Single bad packets are skipped: the counter rises only when the codec refuses one,
            // and the file is given up at DecodeErrorsInARow refusals without a frame between
            // them.
            if (avcodec_send_packet(context, s.packet) < 0
                && ++s.errorsInARow >= mediaLimits::DecodeErrorsInARow) {
                av_packet_unref(s.packet);
                failure = mediaFailure::Damaged;
                return false;
            }
            // Emptying the codec after each packet keeps it ready to accept the next one.
            collect(context, s.packet->stream_index);
        }
        av_packet_unref(s.packet);
    }
    piece = std::move(s.ready.front());
    s.ready.pop_front();
    return true;
}

// Returns null for a size or pixel format that cannot be used, and when scaling fails.
PicturePtr MediaDecoder::convert(const AVFrame *frame)
{
    State &s = *m_state;
    const int width = frame->width;
    const int height = frame->height;
    const auto format = static_cast<AVPixelFormat>(frame->format);
    // A stream may change its size midway: each picture is checked again.
    if (width <= 0 || height <= 0 || width > mediaLimits::MaxSide || height > mediaLimits::MaxSide
        || static_cast<int64_t>(width) * height > mediaLimits::MaxPixels
        || !sws_isSupportedInput(format))
        return nullptr;
    int64_t outWidth = width;
    int64_t outHeight = height;
    if (outWidth > mediaLimits::PictureWidth || outHeight > mediaLimits::PictureHeight) {
        // Scaled down by the side that is over the most, the shape kept.
        if (outWidth * mediaLimits::PictureHeight >= outHeight * mediaLimits::PictureWidth) {
            // The height comes first because the next line overwrites the width it divides by.
            // 1920 × 1080 becomes 1280 × 720.
            outHeight = outHeight * mediaLimits::PictureWidth / outWidth;
            outWidth = mediaLimits::PictureWidth;
        } else {
            // A tall 1080 × 1920 picture becomes 405 × 720, and the rounding below makes the width
            // 404.
            outWidth = outWidth * mediaLimits::PictureHeight / outHeight;
            outHeight = mediaLimits::PictureHeight;
        }
    }
    // Packed 4:2:2 shares a colour pair between two pixels: the width is even.
    outWidth = std::max<int64_t>(2, outWidth & ~int64_t{1});
    // Very flat pictures would otherwise lose their height: 8192 × 1 scales to a height of 0.
    outHeight = std::max<int64_t>(1, outHeight);
    // A picture kept at its size only changes its layout: asked for no filtering, the scaler
    // copies it over directly, ten times faster than through its filters (at 720p, a fifth of a
    // millisecond against two); a picture made smaller is filtered so that it keeps its detail.
    const bool sameSize = outWidth == width && outHeight == height;
    // Reuses the old scaler while sizes and format stay the same; otherwise it frees that one, so
    // the result must replace s.scaler even when it is null.
    s.scaler = sws_getCachedContext(s.scaler,
                                    width,
                                    height,
                                    format,
                                    static_cast<int>(outWidth),
                                    static_cast<int>(outHeight),
                                    AV_PIX_FMT_YUYV422,
                                    sameSize ? SWS_POINT : SWS_BILINEAR,
                                    nullptr,
                                    nullptr,
                                    nullptr);
    if (!s.scaler)
        return nullptr;
    auto picture = Picture::make(static_cast<int32_t>(outWidth), static_cast<int32_t>(outHeight));
    uint8_t *planes[4] = {picture->bytes.data(), nullptr, nullptr, nullptr};
    // Packed 4:2:2 is a single plane of two bytes a pixel, so 1280 pixels make a row of 2560
    // bytes.
    int strides[4] = {static_cast<int>(outWidth) * 2, 0, 0, 0};
    if (sws_scale(s.scaler, frame->data, frame->linesize, 0, height, planes, strides) <= 0)
        return nullptr;
    return picture;
}

void MediaDecoder::resample(const AVFrame *frame, std::vector<int16_t> &out)
{
    State &s = *m_state;
    // Made from the first decoded frame, which gives the input format, rate and channels, and then
    // kept so that sound runs on smoothly from frame to frame.
    if (!s.resampler) {
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, SoundChannels);
        if (swr_alloc_set_opts2(&s.resampler,
                                &layout,
                                AV_SAMPLE_FMT_S16,
                                SoundRate,
                                const_cast<AVChannelLayout *>(&frame->ch_layout),
                                static_cast<AVSampleFormat>(frame->format),
                                frame->sample_rate,
                                0,
                                nullptr)
                < 0
            || swr_init(s.resampler) < 0) {
            // Sets the pointer back to null, so the next frame tries again; this one stays without
            // samples.
            swr_free(&s.resampler);
            return;
        }
    }
    // An upper bound that includes samples held back earlier. out is made this large for the
    // conversion and then cut to what came: 1024 samples at 44.1 kHz give about 1114 at 48 kHz.
    const int most = swr_get_out_samples(s.resampler, frame->nb_samples);
    if (most <= 0)
        return;
    out.resize(static_cast<size_t>(most) * SoundChannels);
    uint8_t *planes[1] = {reinterpret_cast<uint8_t *>(out.data())};
    const int got = swr_convert(s.resampler,
                                planes,
                                most,
                                const_cast<const uint8_t **>(frame->extended_data),
                                frame->nb_samples);
    out.resize(got > 0 ? static_cast<size_t>(got) * SoundChannels : 0);
}

// Goes through a whole opening, codecs included, and then drops the decoder and the failure text.
// It passes no cancel flag, so the caller may wait until the limits for opening end it.
uint32_t probeMediaLength(int folderFd, const std::string &name)
{
    std::string failure;
    const auto decoder = MediaDecoder::open(folderFd, name, failure);
    return decoder ? decoder->totalMs() : 0;
}

} // namespace pramox
