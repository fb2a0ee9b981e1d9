/*
 * Lists cameras, microphones and speakers through Qt Multimedia, meters a microphone's level and
 * plays samples in a loop. QtDeviceSource finds a device by its id and hands out an object that
 * runs from its construction to its destruction. Inside each such object a Qt audio object works
 * on a small QIODevice: the source writes into LevelMeterDevice, the sink reads from LoopDevice.
 * The QIODevice is declared first so that it outlives the audio object using it.
 */
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "frameworks/libPramoxOSX/src/DeviceSource.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace pramox {

namespace {

// The id is turned into a string the same way as in findDevice; the two must agree, or a listed
// device could not be opened by its name.
template<typename List>
std::vector<DeviceInfo> infos(const List &list)
{
    std::vector<DeviceInfo> out;
    for (const auto &device : list)
        out.push_back({device.description().toStdString(), device.id().toStdString()});
    return out;
}

// With no match the result is a default-made device, whose isNull() is true, and callers test
// that. It is returned by value because callers pass a temporary list.
template<typename List>
auto findDevice(const List &list, const std::string &uniqueName)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto &device) {
        return device.id().toStdString() == uniqueName;
    });
    return it == list.end() ? typename List::value_type() : *it;
}

// Takes what the microphone records and keeps the peak of the newest block as a level.
class LevelMeterDevice : public QIODevice
{
public:
    explicit LevelMeterDevice(QAudioFormat format)
        : m_format(format)
    {}
    uint16_t level() const { return m_level; }

protected:
    qint64 readData(char *, qint64) override { return 0; }
    // Each block replaces the level, without smoothing. A sample format other than the two handled
    // here gives 0.
    qint64 writeData(const char *data, qint64 length) override
    {
        float peak = 0;
        if (m_format.sampleFormat() == QAudioFormat::Int16) {
            // The bound skips an incomplete sample at the end of a block.
            for (qint64 i = 0; i + 1 < length; i += 2) {
                int16_t sample;
                // Copied because data need not be aligned for the sample type.
                std::memcpy(&sample, data + i, 2);
                // A sample of -16384 gives 0.5 and so level 50; dividing by 32768 puts the lowest
                // sample, -32768, at exactly 1.
                peak = std::max(peak, std::abs(sample / 32768.0f));
            }
        } else if (m_format.sampleFormat() == QAudioFormat::Float) {
            for (qint64 i = 0; i + 3 < length; i += 4) {
                float sample;
                std::memcpy(&sample, data + i, 4);
                peak = std::max(peak, std::abs(sample));
            }
        }
        // Float samples may go beyond 1, so the peak is capped to keep the level within 0 to 100.
        m_level = static_cast<uint16_t>(std::lround(std::min(peak, 1.0f) * 100));
        return length;
    }

private:
    QAudioFormat m_format;
    // Atomic, so that level() may be called from a thread other than the one that writes the
    // blocks.
    std::atomic<uint16_t> m_level{0};
};

class QtMicrophoneCapture : public MicrophoneCapture
{
public:
    explicit QtMicrophoneCapture(const QAudioDevice &device)
    {
        QAudioFormat format = device.preferredFormat();
        QAudioFormat wanted = format;
        wanted.setSampleFormat(QAudioFormat::Int16);
        // Only the sample format is changed; rate and channels stay as the device prefers. If
        // 16-bit is not supported, the preferred format is used unchanged.
        if (device.isFormatSupported(wanted))
            format = wanted;
        m_meter = std::make_unique<LevelMeterDevice>(format);
        // Must be open before the source starts writing into it.
        m_meter->open(QIODevice::WriteOnly);
        m_source = std::make_unique<QAudioSource>(device, format);
        m_source->start(m_meter.get());
    }
    ~QtMicrophoneCapture() override { m_source->stop(); }
    uint16_t level() const override { return m_meter->level(); }

private:
    std::unique_ptr<LevelMeterDevice> m_meter;
    std::unique_ptr<QAudioSource> m_source;
};

// Hands out the samples again and again, for as long as the sink reads.
class LoopDevice : public QIODevice
{
public:
    explicit LoopDevice(std::vector<int16_t> samples)
        : m_samples(std::move(samples))
    {}
    bool isSequential() const override { return true; }
    // A fixed figure, so that the sink does not take the loop for finished.
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    // Fills the buffer with whole samples, wrapping at the end. With 6 bytes of samples, m_offset
    // 4 and room for 10, it copies 2, 6 and 2 bytes and leaves m_offset at 2. The samples must not
    // be empty, as bytes is the divisor below; playSamples sees to that.
    qint64 readData(char *data, qint64 maxLength) override
    {
        const auto bytes = static_cast<qint64>(m_samples.size() * 2);
        qint64 done = 0;
        while (done + 1 < maxLength) {
            // Rounding down to an even count keeps m_offset from landing inside a sample.
            const qint64 chunk = std::min((maxLength - done) & ~qint64(1), bytes - m_offset);
            std::memcpy(data + done,
                        reinterpret_cast<const char *>(m_samples.data()) + m_offset,
                        static_cast<size_t>(chunk));
            done += chunk;
            m_offset = (m_offset + chunk) % bytes;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::vector<int16_t> m_samples;
    qint64 m_offset = 0;
};

class QtTonePlayback : public TonePlayback
{
public:
    QtTonePlayback(const QAudioDevice &device,
                   const QAudioFormat &format,
                   std::vector<int16_t> samples)
        : m_loop(std::move(samples))
        , m_sink(device, format)
    {
        m_loop.open(QIODevice::ReadOnly);
        m_sink.start(&m_loop);
    }
    ~QtTonePlayback() override { m_sink.stop(); }
    // Maps 0 to 100 onto Qt's 0 to 1: 50 becomes 0.5.
    void setVolume(uint16_t volume) override { m_sink.setVolume(volume / 100.0); }

private:
    LoopDevice m_loop;
    QAudioSink m_sink;
};

class QtDeviceSource : public DeviceSource
{
public:
    std::vector<DeviceInfo> devices(uint8_t type) override
    {
        switch (type) {
        case DeviceType::Camera:
            return infos(QMediaDevices::videoInputs());
        case DeviceType::Microphone:
            return infos(QMediaDevices::audioInputs());
        case DeviceType::Speaker:
            return infos(QMediaDevices::audioOutputs());
        }
        return {};
    }

    void setChangeHandler(std::function<void(uint8_t)> handler) override
    {
        // Drops the earlier handler's connections first, so one handler at most is active; an
        // empty handler just ends the notices.
        QObject::disconnect(&m_devices, nullptr, nullptr, nullptr);
        if (!handler)
            return;
        // Each lambda keeps its own copy of the handler, as the parameter is gone when the signal
        // comes.
        QObject::connect(&m_devices, &QMediaDevices::videoInputsChanged, [handler] {
            handler(DeviceType::Camera);
        });
        QObject::connect(&m_devices, &QMediaDevices::audioInputsChanged, [handler] {
            handler(DeviceType::Microphone);
        });
        QObject::connect(&m_devices, &QMediaDevices::audioOutputsChanged, [handler] {
            handler(DeviceType::Speaker);
        });
    }

    std::unique_ptr<MicrophoneCapture> openMicrophone(const std::string &uniqueName) override
    {
        const QAudioDevice device = findDevice(QMediaDevices::audioInputs(), uniqueName);
        // Also the result when the device was unplugged after it was listed.
        if (device.isNull())
            return nullptr;
        return std::make_unique<QtMicrophoneCapture>(device);
    }

    std::unique_ptr<TonePlayback> playSamples(const std::string &uniqueName,
                                              std::vector<int16_t> samples,
                                              int32_t sampleRate) override
    {
        const QAudioDevice device = findDevice(QMediaDevices::audioOutputs(), uniqueName);
        if (device.isNull() || samples.empty())
            return nullptr;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // LoopDevice hands out the samples unconverted, so a speaker that cannot take 16-bit mono
        // at this rate is refused.
        if (!device.isFormatSupported(format))
            return nullptr;
        return std::make_unique<QtTonePlayback>(device, format, std::move(samples));
    }

private:
    QMediaDevices m_devices;
};

} // namespace

// Gives null without an application object or on another thread: Qt objects belong to the thread
// that makes them, and the change signals rely on the application's event loop.
std::unique_ptr<DeviceSource> makeQtDeviceSource()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread())
        return nullptr;
    return std::make_unique<QtDeviceSource>();
}

} // namespace pramox
