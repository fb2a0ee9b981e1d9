#pragma once

#include "DeviceDetection/CameraBackend.h"

#include <QSize>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class IVideoDataSink;
struct VideoDisPlayParam;

// Turns camera frames into the library's camera frames: each frame converted to three-plane
// 4:2:0 (I420) at the output size, in buffers reused from frame to frame, described by the
// 44-byte record and handed to the library's sink, synchronously, on the capture thread.
//
// Invariant: once setMPSink(nullptr) (or another sink) returns, no frame reaches the previous
// sink; the sink call and the change of sink exclude each other.
class CaptureVideoData
{
public:
    // Read on the capture thread at every frame; must be safe on any thread.
    using Flag = std::function<bool()>;

    CaptureVideoData(QSize outputSize, Flag mirror, Flag flip);

    void setMPSink(IVideoDataSink *sink);

    // One frame, on the capture thread. Frames of no size or shorter than their layout are
    // dropped.
    void captureOutput(const CameraFrame &frame);

    // The frames-per-second value of the most recent start of any capture, carried by every
    // record.
    static std::atomic<int32_t> &processFps();

    // Builds the record of an I420 picture of that size.
    static VideoDisPlayParam record(QSize size, int32_t fps, bool mirror, bool flip);
    // Bytes of an I420 picture of that size.
    static size_t i420Size(QSize size);

private:
    // Converts the frame into m_converted at its own size; false when it cannot.
    bool convert(const CameraFrame &frame);

    const QSize m_outputSize;
    const Flag m_mirror;
    const Flag m_flip;
    std::mutex m_sinkMutex; // held while the sink is called or changed
    IVideoDataSink *m_sink = nullptr;
    std::vector<uint8_t> m_converted; // the frame at its own size
    std::vector<uint8_t> m_scaled;    // the frame at the output size, when that differs
};
