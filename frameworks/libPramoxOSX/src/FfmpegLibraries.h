#pragma once

// FFmpeg's libraries, opened when the first media file is (MediaDecoder) instead of with the
// program: linked in, they and the codecs they bring would be mapped into every client at launch,
// some 15 MB of its memory before the device check, for a class that may never play a file.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <utility>

// Every FFmpeg function the media decoder calls.
#define ORV_FFMPEG_CALLS(X)                                                                        \
    X(av_channel_layout_default)                                                                   \
    X(av_dict_free)                                                                                \
    X(av_dict_set)                                                                                 \
    X(av_dict_set_int)                                                                             \
    X(av_frame_alloc)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_unref)                                                                              \
    X(av_free)                                                                                     \
    X(av_freep)                                                                                    \
    X(av_log_set_level)                                                                            \
    X(av_malloc)                                                                                   \
    X(av_max_alloc)                                                                                \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_unref)                                                                             \
    X(av_read_frame)                                                                               \
    X(av_rescale_q)                                                                                \
    X(av_seek_frame)                                                                               \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_find_decoder)                                                                        \
    X(avcodec_flush_buffers)                                                                       \
    X(avcodec_free_context)                                                                        \
    X(avcodec_open2)                                                                               \
    X(avcodec_parameters_to_context)                                                               \
    X(avcodec_receive_frame)                                                                       \
    X(avcodec_send_packet)                                                                         \
    X(avformat_alloc_context)                                                                      \
    X(avformat_close_input)                                                                        \
    X(avformat_find_stream_info)                                                                   \
    X(avformat_open_input)                                                                         \
    X(avformat_seek_file)                                                                          \
    X(avio_alloc_context)                                                                          \
    X(avio_context_free)                                                                           \
    X(avio_feof)                                                                                   \
    X(swr_alloc_set_opts2)                                                                         \
    X(swr_convert)                                                                                 \
    X(swr_free)                                                                                    \
    X(swr_get_out_samples)                                                                         \
    X(swr_init)                                                                                    \
    X(sws_freeContext)                                                                             \
    X(sws_getCachedContext)                                                                        \
    X(sws_isSupportedInput)                                                                        \
    X(sws_scale)

namespace pramox::ffmpeg {

struct Calls
{
#define ORV_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    ORV_FFMPEG_CALLS(ORV_FFMPEG_POINTER)
#undef ORV_FFMPEG_POINTER
};

// The libraries' functions, the libraries opened on the first call (from any thread); null, with
// a log line the first time, when a library or a function is missing. They stay open until the
// process ends.
const Calls *calls();

// One of the functions, called by the name it has in FFmpeg: an object, not a function, so that a
// call by that name in the media decoder reaches the opened library (argument-dependent lookup
// would otherwise find FFmpeg's own declaration). Only after calls() gave the functions.
template<auto Member>
struct Call
{
    template<typename... Arguments>
    decltype(auto) operator()(Arguments &&...arguments) const
    {
        return (calls()->*Member)(std::forward<Arguments>(arguments)...);
    }
};

} // namespace pramox::ffmpeg
