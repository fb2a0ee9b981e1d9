#include "frameworks/libPramoxOSX/src/Vp8Encoder.h"

#include "frameworks/libPramoxOSX/src/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <libyuv/convert.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

namespace pramox {

namespace {
// The encoder's fastest real-time setting that still codes the picture well: a class's client
// codes its camera beside everything else it does.
constexpr int CpuUsed = 10;

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

struct Vp8Encoder::State
{
    vpx_codec_ctx_t codec{};
    vpx_image_t image{};
    int32_t width = 0;
    int32_t height = 0;
    // Screen content, one entry a 16 × 16 block, row by row: pictures coded since the block last
    // changed (StillRefinePictures + 1 at most), whether the next picture codes it, and its segment
    // (0 coded, 1 left as it is, with no loop filter).
    int32_t blockColumns = 0;
    int32_t blockRows = 0;
    std::vector<uint8_t> blockAge;
    std::vector<uint8_t> activeMap;
    std::vector<uint8_t> segments;
};

Vp8Encoder::Vp8Encoder(uint32_t bitrateKbps, Content content)
    : m_bitrateKbps(bitrateKbps)
    , m_content(content)
{}

Vp8Encoder::~Vp8Encoder()
{
    close();
}

void Vp8Encoder::close()
{
    if (!m_state)
        return;
    vpx_codec_destroy(&m_state->codec);
    vpx_img_free(&m_state->image);
    m_state.reset();
}

bool Vp8Encoder::open(int32_t width, int32_t height)
{
    close();
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return false;
    config.g_w = static_cast<unsigned>(width);
    config.g_h = static_cast<unsigned>(height);
    config.g_timebase = {1, 1000}; // time stamps in milliseconds
    config.g_threads = 1;
    config.g_lag_in_frames = 0; // real time: every picture comes out at once
    config.g_pass = VPX_RC_ONE_PASS;
    config.g_error_resilient = VPX_ERROR_RESILIENT_DEFAULT;
    // Moving pictures go in the profile with bilinear prediction and the simple loop filter, which
    // every receiver decodes in two thirds of the time or less (a class decodes many cameras at
    // once) at the same bit rate and no lower fidelity on camera pictures, noise and all. A
    // desktop keeps the full filters, which keep its text sharp.
    config.g_profile = m_content == Content::Camera ? 1 : 0;
    config.rc_end_usage = VPX_CBR;
    config.rc_target_bitrate = m_bitrateKbps;
    config.rc_dropframe_thresh = 0;
    config.kf_mode = VPX_KF_AUTO;
    config.kf_min_dist = 0;
    config.kf_max_dist = KeyFrameInterval;
    auto state = std::make_unique<State>();
    if (vpx_codec_enc_init(&state->codec, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return false;
    vpx_codec_control(&state->codec, VP8E_SET_CPUUSED, CpuUsed);
    vpx_codec_control(&state->codec, VP8E_SET_NOISE_SENSITIVITY, 0);
    if (m_content == Content::Screen) {
        vpx_codec_control(&state->codec, VP8E_SET_SCREEN_CONTENT_MODE, 1u);
        // A key frame of a whole desktop may take several frames' bits: held to that, it would
        // come out blurred and stay so while nothing moves.
        vpx_codec_control(&state->codec, VP8E_SET_MAX_INTRA_BITRATE_PCT, 1000u);
    }
    if (!vpx_img_alloc(&state->image,
                       VPX_IMG_FMT_I420,
                       static_cast<unsigned>(width),
                       static_cast<unsigned>(height),
                       16)) {
        vpx_codec_destroy(&state->codec);
        return false;
    }
    state->width = width;
    state->height = height;
    state->blockColumns = (width + BlockSize - 1) / BlockSize;
    state->blockRows = (height + BlockSize - 1) / BlockSize;
    const std::size_t blocks = std::size_t(state->blockColumns) * std::size_t(state->blockRows);
    state->blockAge.assign(blocks, 0);
    state->activeMap.assign(blocks, 1);
    state->segments.assign(blocks, 0);
    m_state = std::move(state);
    m_keyWanted = true;
    return true;
}

namespace {
// Whether the block at (column, row) of two packed pictures of one size differs.
bool blockDiffers(
    const uint8_t *a, const uint8_t *b, int32_t width, int32_t height, int32_t column, int32_t row)
{
    const int32_t left = column * Vp8Encoder::BlockSize;
    const int32_t top = row * Vp8Encoder::BlockSize;
    const std::size_t bytes = std::size_t(std::min(Vp8Encoder::BlockSize, width - left)) * 2;
    for (int32_t y = top; y < std::min(top + Vp8Encoder::BlockSize, height); ++y) {
        const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(left)) * 2;
        if (std::memcmp(a + at, b + at, bytes) != 0)
            return true;
    }
    return false;
}

bool sameBytes(const Picture &picture, const std::vector<uint8_t> &last)
{
    return picture.bytes.size() == last.size()
           && std::memcmp(picture.bytes.data(), last.data(), last.size()) == 0;
}
} // namespace

bool Vp8Encoder::worthCoding(const Picture &picture, int64_t timeMs) const
{
    if (m_content != Content::Screen || m_keyWanted || !m_state
        || m_stillCoded < StillRefinePictures)
        return true;
    const int64_t now = timeMs >= 0 ? timeMs : nowMs();
    return now - m_lastScreenMs >= StillRefreshMs || m_state->width != picture.width
           || m_state->height != picture.height || !sameBytes(picture, m_lastScreen);
}

PicturePtr Vp8Encoder::encode(const Picture &picture, int64_t timeMs)
{
    if (picture.coding != PictureCoding::Packed422
        || picture.bytes.size()
               != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)
                      * 2)
        return nullptr;
    if (!m_state || m_state->width != picture.width || m_state->height != picture.height) {
        if (!open(picture.width, picture.height)) {
            logFormat("the video coder cannot code %dx%d pictures", picture.width, picture.height);
            return nullptr;
        }
    }
    vpx_image_t &image = m_state->image;
    libyuv::YUY2ToI420(picture.bytes.data(),
                       picture.width * 2,
                       image.planes[VPX_PLANE_Y],
                       image.stride[VPX_PLANE_Y],
                       image.planes[VPX_PLANE_U],
                       image.stride[VPX_PLANE_U],
                       image.planes[VPX_PLANE_V],
                       image.stride[VPX_PLANE_V],
                       picture.width,
                       picture.height);
    // Rate control spends its bits by the pictures' times: they are the real ones.
    const int64_t pts = std::max(timeMs >= 0 ? timeMs : nowMs(), m_pts + 1);
    const unsigned long duration = m_pts > 0 ? static_cast<unsigned long>(pts - m_pts) : 1;
    m_pts = pts;
    const vpx_enc_frame_flags_t flags = m_keyWanted ? VPX_EFLAG_FORCE_KF : 0;
    if (m_content == Content::Screen && !markChangedBlocks(picture))
        return nullptr;
    if (vpx_codec_encode(&m_state->codec, &image, pts, duration, flags, VPX_DL_REALTIME)
        != VPX_CODEC_OK) {
        logLine(std::string("the video coder failed: ") + vpx_codec_error(&m_state->codec));
        close();
        return nullptr;
    }
    auto coded = std::make_shared<Picture>();
    coded->width = picture.width;
    coded->height = picture.height;
    coded->coding = PictureCoding::Vp8;
    vpx_codec_iter_t iter = nullptr;
    while (const vpx_codec_cx_pkt_t *packet = vpx_codec_get_cx_data(&m_state->codec, &iter)) {
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        const auto *data = static_cast<const uint8_t *>(packet->data.frame.buf);
        coded->bytes.insert(coded->bytes.end(), data, data + packet->data.frame.sz);
        coded->keyFrame = coded->keyFrame || (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
    }
    if (coded->bytes.empty())
        return nullptr;
    m_keyWanted = false;
    coded->sequence = ++m_sequence;
    if (m_content == Content::Screen) {
        // A key frame codes every block afresh; the pictures after it sharpen them all.
        for (uint8_t &age : m_state->blockAge)
            age = coded->keyFrame ? 1 : uint8_t(std::min(age + 1, StillRefinePictures + 1));
        if (sameBytes(picture, m_lastScreen)) {
            ++m_stillCoded;
        } else {
            m_stillCoded = 0;
            m_lastScreen.assign(picture.bytes.begin(), picture.bytes.end());
        }
        m_lastScreenMs = pts;
    }
    return coded;
}

bool Vp8Encoder::markChangedBlocks(const Picture &picture)
{
    State &state = *m_state;
    // A key frame codes every block.
    const bool compared = !m_keyWanted && m_lastScreen.size() == picture.bytes.size();
    for (int32_t row = 0; row < state.blockRows; ++row) {
        for (int32_t column = 0; column < state.blockColumns; ++column) {
            const std::size_t block
                = std::size_t(row) * std::size_t(state.blockColumns) + std::size_t(column);
            if (!compared
                || blockDiffers(picture.bytes.data(),
                                m_lastScreen.data(),
                                picture.width,
                                picture.height,
                                column,
                                row))
                state.blockAge[block] = 0;
            const bool coded = state.blockAge[block] <= StillRefinePictures;
            state.activeMap[block] = coded ? 1 : 0;
            state.segments[block] = coded ? 0 : 1;
        }
    }
    // Blocks left out are copied from the picture before as they are: with the loop filter off
    // there, a viewer's picture keeps every byte of the rows nothing touched.
    vpx_active_map_t active{state.activeMap.data(),
                            static_cast<unsigned>(state.blockRows),
                            static_cast<unsigned>(state.blockColumns)};
    vpx_roi_map_t regions{};
    regions.roi_map = state.segments.data();
    regions.rows = static_cast<unsigned>(state.blockRows);
    regions.cols = static_cast<unsigned>(state.blockColumns);
    regions.delta_lf[1] = -63;
    if (vpx_codec_control(&state.codec, VP8E_SET_ACTIVEMAP, &active) != VPX_CODEC_OK
        || vpx_codec_control(&state.codec, VP8E_SET_ROI_MAP, &regions) != VPX_CODEC_OK) {
        logLine(std::string("the video coder takes no map of changed blocks: ")
                + vpx_codec_error(&state.codec));
        close();
        return false;
    }
    return true;
}

} // namespace pramox
