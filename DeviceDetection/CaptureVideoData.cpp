/*
 * Turns each camera frame into an I420 picture without row padding and passes it to the sink with
 * a record describing it. captureOutput runs the whole path under the sink mutex: convert() writes
 * the frame at its own size, libyuv scales it when the output size differs, and record() describes
 * the result. Mirror and flip travel only as flags in the record; the pixels are not turned here.
 * Both buffers are kept between frames and resized only when the byte count changes.
 */
#include "DeviceDetection/CaptureVideoData.h"

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <QDebug>

#include <libyuv/convert.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>
#include <libyuv/video_common.h>

namespace {

constexpr int32_t I420Format = 12;

// Plane starts and row lengths within one buffer. The pointers own nothing and go stale when the
// vector behind them is resized, so they are taken after any resize.
struct I420Planes
{
    uint8_t *y, *u, *v;
    int yStride, uvStride;
};

// Lays the planes out back to back as Y, U, V. The buffer must already hold i420Size(size) bytes.
// Chroma sizes round up so that an odd last column or row keeps its colour: 5x3 has 3x2 chroma
// planes, with Y at 0, U at 15, V at 21 and 27 bytes in all.
I420Planes planesOf(std::vector<uint8_t> &buffer, QSize size)
{
    const int w = size.width(), h = size.height();
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    uint8_t *y = buffer.data();
    return {y, y + size_t(w) * h, y + size_t(w) * h + size_t(cw) * ch, w, cw};
}

// Bytes a packed layout takes per pixel, 0 for the planar ones handled plane by plane.
int packedBytesPerPixel(uint32_t fourcc)
{
    switch (fourcc) {
    case libyuv::FOURCC_YUY2:
    case libyuv::FOURCC_UYVY:
        return 2;
    case libyuv::FOURCC_ARGB:
    case libyuv::FOURCC_ABGR:
    case libyuv::FOURCC_BGRA:
    case libyuv::FOURCC_RGBA:
        return 4;
    case libyuv::FOURCC_24BG:
        return 3;
    default:
        return 0;
    }
}

} // namespace

CaptureVideoData::CaptureVideoData(QSize outputSize, Flag mirror, Flag flip)
    : m_outputSize(outputSize)
    , m_mirror(std::move(mirror))
    , m_flip(std::move(flip))
{}

// One value shared by all instances, 0 until something stores to it. A new value shows up in the
// next record of each running capture, not just the one that was started last.
std::atomic<int32_t> &CaptureVideoData::processFps()
{
    static std::atomic<int32_t> fps{0};
    return fps;
}

size_t CaptureVideoData::i420Size(QSize size)
{
    // Stops a negative side from turning into an enormous size_t in the sum below.
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    // Must round the same way as planesOf, or the planes would run past the buffer. For 640x480
    // the sum is 307200 + 2 * 76800 = 460800 bytes.
    const size_t cw = (size.width() + 1) / 2, ch = (size.height() + 1) / 2;
    return size_t(size.width()) * size.height() + 2 * cw * ch;
}

VideoDisPlayParam CaptureVideoData::record(QSize size, int32_t fps, bool mirror, bool flip)
{
    VideoDisPlayParam param;
    param.m_width = size.width();
    param.m_height = size.height();
    param.m_format = I420Format;
    // The row length of the Y plane, equal to the width because the rows carry no padding; chroma
    // rows are half that, rounded up.
    param.m_bytesPerRow = size.width();
    param.m_fps = fps;
    param.m_mirror = mirror ? 1 : 0;
    param.m_flip = flip ? 1 : 0;
    return param;
}

void CaptureVideoData::setMPSink(IVideoDataSink *sink)
{
    // Waits for a frame in progress, which is what lets the caller discard the old sink
    // afterwards. The mutex is not recursive, so a sink must not call this from inside
    // OnVideoCaptureData.
    std::lock_guard lock(m_sinkMutex);
    m_sink = sink;
}

// Expects captureOutput to have checked for positive sides and a first plane, and to hold
// m_sinkMutex, which also covers the buffers. Packed layouts are dealt with first, then planar and
// compressed ones; an unlisted layout or a nonzero libyuv result gives false and the frame is
// dropped.
bool CaptureVideoData::convert(const CameraFrame &frame)
{
    const QSize size(frame.width, frame.height);
    const size_t needed = i420Size(size);
    if (m_converted.size() != needed)
        m_converted.resize(needed);
    I420Planes out = planesOf(m_converted, size);
    const int w = frame.width, h = frame.height;

    if (const int bpp = packedBytesPerPixel(frame.fourcc)) {
        // The last row needs its pixels but not its padding: 640x480 YUY2 with rows of 1344 bytes
        // needs 1344 * 479 + 1280 = 645056 bytes. A negative row length already fails the first
        // test, so it never reaches the unsigned multiplication.
        if (frame.strides[0] < w * bpp || frame.size < size_t(frame.strides[0]) * (h - 1) + w * bpp)
            return false;
        // ConvertToI420 takes no row length and assumes rows that follow each other directly.
        // Padded rows would come out sheared, so they go to the per-layout calls below.
        if (frame.strides[0] == w * bpp) {
            return libyuv::ConvertToI420(frame.planes[0],
                                         frame.size,
                                         out.y,
                                         out.yStride,
                                         out.u,
                                         out.uvStride,
                                         out.v,
                                         out.uvStride,
                                         0,
                                         0,
                                         w,
                                         h,
                                         w,
                                         h,
                                         libyuv::kRotate0,
                                         frame.fourcc)
                   == 0;
        }
        // Rows with padding: the layouts cameras deliver that way, row length given.
        switch (frame.fourcc) {
        case libyuv::FOURCC_YUY2:
            return libyuv::YUY2ToI420(frame.planes[0],
                                      frame.strides[0],
                                      out.y,
                                      out.yStride,
                                      out.u,
                                      out.uvStride,
                                      out.v,
                                      out.uvStride,
                                      w,
                                      h)
                   == 0;
        case libyuv::FOURCC_UYVY:
            return libyuv::UYVYToI420(frame.planes[0],
                                      frame.strides[0],
                                      out.y,
                                      out.yStride,
                                      out.u,
                                      out.uvStride,
                                      out.v,
                                      out.uvStride,
                                      w,
                                      h)
                   == 0;
        case libyuv::FOURCC_ARGB:
            return libyuv::ARGBToI420(frame.planes[0],
                                      frame.strides[0],
                                      out.y,
                                      out.yStride,
                                      out.u,
                                      out.uvStride,
                                      out.v,
                                      out.uvStride,
                                      w,
                                      h)
                   == 0;
        case libyuv::FOURCC_ABGR:
            return libyuv::ABGRToI420(frame.planes[0],
                                      frame.strides[0],
                                      out.y,
                                      out.yStride,
                                      out.u,
                                      out.uvStride,
                                      out.v,
                                      out.uvStride,
                                      w,
                                      h)
                   == 0;
        // The remaining packed layouts are accepted only without padding; with it, the frame is
        // dropped.
        default:
            return false;
        }
    }
    switch (frame.fourcc) {
    case libyuv::FOURCC_I420:
        // captureOutput checks only the first plane, so the chroma planes are checked here.
        if (!frame.planes[1] || !frame.planes[2])
            return false;
        return libyuv::I420Copy(frame.planes[0],
                                frame.strides[0],
                                frame.planes[1],
                                frame.strides[1],
                                frame.planes[2],
                                frame.strides[2],
                                out.y,
                                out.yStride,
                                out.u,
                                out.uvStride,
                                out.v,
                                out.uvStride,
                                w,
                                h)
               == 0;
    case libyuv::FOURCC_NV12:
        // NV12 interleaves U and V in the second plane, so the third is not looked at.
        if (!frame.planes[1])
            return false;
        return libyuv::NV12ToI420(frame.planes[0],
                                  frame.strides[0],
                                  frame.planes[1],
                                  frame.strides[1],
                                  out.y,
                                  out.yStride,
                                  out.u,
                                  out.uvStride,
                                  out.v,
                                  out.uvStride,
                                  w,
                                  h)
               == 0;
    // Compressed data has no rows, so the decoder is given the byte count and the strides go
    // unused.
    case libyuv::FOURCC_MJPG:
        return libyuv::ConvertToI420(frame.planes[0],
                                     frame.size,
                                     out.y,
                                     out.yStride,
                                     out.u,
                                     out.uvStride,
                                     out.v,
                                     out.uvStride,
                                     0,
                                     0,
                                     w,
                                     h,
                                     w,
                                     h,
                                     libyuv::kRotate0,
                                     frame.fourcc)
               == 0;
    default:
        return false;
    }
}

void CaptureVideoData::captureOutput(const CameraFrame &frame)
{
    if (frame.width <= 0 || frame.height <= 0 || !frame.planes[0] || frame.size == 0)
        return;
    if (frame.width < 320)
        qInfo().noquote()
            << QStringLiteral("width:%1 height:%2").arg(frame.width).arg(frame.height);
    // Held from the sink test to the end of the sink call, so the sink cannot be swapped between
    // the two. Testing the sink first also spares the conversion when nobody is listening.
    std::lock_guard lock(m_sinkMutex);
    if (!m_sink || !convert(frame))
        return;
    std::vector<uint8_t> *picture = &m_converted;
    QSize size(frame.width, frame.height);
    // An unset or empty output size means that frames go out at their own size.
    if (m_outputSize.isValid() && !m_outputSize.isEmpty() && m_outputSize != size) {
        const size_t needed = i420Size(m_outputSize);
        if (m_scaled.size() != needed)
            m_scaled.resize(needed);
        const I420Planes from = planesOf(m_converted, size);
        const I420Planes to = planesOf(m_scaled, m_outputSize);
        // Stretches to the full output size without cropping or bars: 640x480 sent to 1280x720
        // doubles in width but grows only 1.5 times in height.
        if (libyuv::I420Scale(from.y,
                              from.yStride,
                              from.u,
                              from.uvStride,
                              from.v,
                              from.uvStride,
                              size.width(),
                              size.height(),
                              to.y,
                              to.yStride,
                              to.u,
                              to.uvStride,
                              to.v,
                              to.uvStride,
                              m_outputSize.width(),
                              m_outputSize.height(),
                              libyuv::kFilterBilinear)
            != 0)
            return;
        picture = &m_scaled;
        size = m_outputSize;
    }
    // The flags are asked again for each frame, so a change shows from the next one; an empty
    // function counts as false. They run with m_sinkMutex held and must not call setMPSink.
    const VideoDisPlayParam param
        = record(size, processFps().load(), m_mirror && m_mirror(), m_flip && m_flip());
    // The record is a local and the picture's buffer is overwritten by the next frame, so a sink
    // must copy whatever it wants to keep after returning.
    m_sink->OnVideoCaptureData(&param, picture->data(), static_cast<int32_t>(picture->size()));
}
