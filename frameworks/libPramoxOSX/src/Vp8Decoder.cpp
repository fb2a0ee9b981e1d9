/*
 * Decodes VP8 pictures with libvpx and repacks them from planar 4:2:0 into packed 4:2:2 buffers
 * from a pool. decode first checks that the picture follows the last one, then the result's size,
 * and only then converts. m_synced carries the outcome from call to call: a gap or a fault clears
 * it, and a decoded key frame sets it again.
 */
#include "frameworks/libPramoxOSX/src/Vp8Decoder.h"

#include <libyuv/convert_from.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

namespace pramox {

struct Vp8Decoder::State
{
    vpx_codec_ctx_t codec{};
    // Stays false if the decoder could not be set up: decode then answers Broken, and the
    // destructor has nothing to destroy.
    bool open = false;
};

Vp8Decoder::Vp8Decoder()
    : m_state(std::make_unique<State>())
{
    vpx_codec_dec_cfg_t config{};
    config.threads = 1;
    m_state->open
        = vpx_codec_dec_init(&m_state->codec, vpx_codec_vp8_dx(), &config, 0) == VPX_CODEC_OK;
}

Vp8Decoder::~Vp8Decoder()
{
    if (m_state->open)
        vpx_codec_destroy(&m_state->codec);
}

Vp8Decoder::Result Vp8Decoder::decode(const Picture &coded, PicturePtr &out)
{
    // Emptied first, so out holds a picture only when the result is Picture.
    out.reset();
    if (!m_state->open || coded.coding != PictureCoding::Vp8 || coded.bytes.empty())
        return Result::Broken;
    // A frame refers to the one before it: after a gap only a key frame decodes.
    if (!coded.keyFrame && (!m_synced || coded.sequence != m_lastSequence + 1)) {
        // With 7 decoded last, 8 goes on and 9 ends here. Clearing the flag makes later frames
        // wait for a key frame too.
        m_synced = false;
        return Result::NeedKeyFrame;
    }
    if (vpx_codec_decode(&m_state->codec,
                         coded.bytes.data(),
                         static_cast<unsigned int>(coded.bytes.size()),
                         nullptr,
                         0)
        != VPX_CODEC_OK) {
        m_synced = false;
        return Result::Broken;
    }
    m_synced = true;
    m_lastSequence = coded.sequence;
    vpx_codec_iter_t iter = nullptr;
    const vpx_image_t *image = vpx_codec_get_frame(&m_state->codec, &iter);
    // Decoding succeeded but gave nothing to show; m_synced stays set, so the next frame in order
    // still decodes.
    if (!image)
        return Result::NeedKeyFrame;
    const auto width = static_cast<int32_t>(image->d_w);
    const auto height = static_cast<int32_t>(image->d_h);
    // The size the sender said, and one a packed picture can take.
    if (width != coded.width || height != coded.height
        || pictureSizeFault(width, height, frameLimits::MaxSharePixels)) {
        m_synced = false;
        return Result::Broken;
    }
    auto picture = m_pictures.take(width, height);
    // YUY2 has two bytes a pixel, hence a row of width * 2.
    libyuv::I420ToYUY2(image->planes[VPX_PLANE_Y],
                       image->stride[VPX_PLANE_Y],
                       image->planes[VPX_PLANE_U],
                       image->stride[VPX_PLANE_U],
                       image->planes[VPX_PLANE_V],
                       image->stride[VPX_PLANE_V],
                       picture->bytes.data(),
                       width * 2,
                       width,
                       height);
    out = std::move(picture);
    return Result::Picture;
}

} // namespace pramox
