/*
 * Receives a monitor's pictures from a PipeWire stream and serves them as a screen source. open or
 * openSocket starts a Connection, whose loop thread agrees on a format in onFormat, then copies
 * the newest buffer into an image in onProcess and take. Callers on other threads see only what
 * the mutex guards: the newest picture, the state, the failure text and two counters of progress.
 * rectImage cuts or scales its answer from that newest picture, while questions about single
 * windows and the pointer get empty answers.
 */
#include "platform/ScreenCapturePipeWire.h"

#include <QPainter>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

namespace {

void initialiseMediaClient()
{
    // The client library keeps process-wide state (its logging, the plugin loader); it is set up
    // once and stays for the process, since other sources may come later.
    static std::once_flag once;
    // call_once also makes threads that open their first streams together wait until the set-up is
    // complete.
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// The largest picture taken: bigger than any monitor, small enough that its bytes fit an int.
constexpr int LargestStreamSide = 16384;

} // namespace

// The PipeWire objects and what their callbacks work on. start() makes loop, context, core and
// stream in that order and may stop halfway; close() takes apart whatever exists. The callbacks
// get a bare pointer to this struct, so it must stay at its address until close() has stopped the
// loop's thread.
struct ScreenCapturePipeWire::Connection
{
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;
    spa_hook coreListener{};
    spa_hook streamListener{};
    // The library keeps pointers to these two tables instead of copying them, so they are members
    // and not locals of start().
    pw_core_events coreEvents{};
    pw_stream_events streamEvents{};

    // The media server's thread only (or under its lock): the format in use, if any, and the
    // picture being filled.
    QSize pictureSize;
    ScreenCastPixelLayout layout = ScreenCastPixelLayout::Bgrx;
    bool formatUsable = false;
    // Changes places with newest after each picture, so that two images take turns and no new one
    // is allocated per picture.
    QImage filling;

    // Any thread, under the mutex.
    mutable std::mutex mutex;
    QImage newest;
    // Whether a format was ever agreed.
    bool agreed = false;
    uint64_t pictures = 0;
    // Goes from Starting to Streaming with the first picture, and from either to Failed, which is
    // final.
    State state = State::Starting;
    QString failure;

    // Called from the loop's thread and from the opening one. The first reason is kept: when a
    // lost connection also ends the stream, the second report does not hide the cause.
    void fail(const QString &why)
    {
        std::lock_guard lock(mutex);
        if (state == State::Failed)
            return;
        state = State::Failed;
        failure = why;
    }

    bool start(const ScreenCastStream &stream,
               const std::function<pw_core *(pw_context *context)> &connect);
    void close();
    void onFormat(const spa_pod *param);
    void onProcess();
    void take(const spa_buffer *buffer);
};

// Runs on the caller's thread and calls connect, if it gets that far, before returning. On failure
// the reason is recorded and the objects made so far are left for close().
bool ScreenCapturePipeWire::Connection::start(
    const ScreenCastStream &target, const std::function<pw_core *(pw_context *context)> &connect)
{
    initialiseMediaClient();
    loop = pw_thread_loop_new("orv-screencast", nullptr);
    if (!loop) {
        fail(QStringLiteral("no thread for the media server's events"));
        return false;
    }
    // The context is made before the loop's thread runs, so it needs no lock yet.
    context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    if (!context || pw_thread_loop_start(loop) < 0) {
        fail(QStringLiteral("no context for the media server"));
        return false;
    }

    // The thread runs from here on. The lock keeps it from delivering events while the core, the
    // stream and their listeners are only half set up.
    pw_thread_loop_lock(loop);
    core = connect(context);
    if (!core) {
        // Saved at once, because the unlocking and the text building below may change errno.
        const int error = errno;
        pw_thread_loop_unlock(loop);
        fail(QStringLiteral("the media server cannot be reached: %1").arg(strerror(error)));
        return false;
    }
    coreEvents.version = PW_VERSION_CORE_EVENTS;
    // Lambdas without captures serve as the C callbacks; data is the this given to the listener.
    // Errors about objects other than the core itself do not end the connection.
    coreEvents.error = [](void *data, uint32_t id, int, int result, const char *message) {
        if (id == PW_ID_CORE)
            static_cast<Connection *>(data)->fail(
                QStringLiteral("the media server ended the connection: %1 (%2)")
                    .arg(QString::fromUtf8(message ? message : ""), QString::number(result)));
    };
    pw_core_add_listener(core, &coreListener, &coreEvents, this);

    pw_properties *properties = pw_properties_new(PW_KEY_MEDIA_TYPE,
                                                  "Video",
                                                  PW_KEY_MEDIA_CATEGORY,
                                                  "Capture",
                                                  PW_KEY_MEDIA_ROLE,
                                                  "Screen",
                                                  PW_KEY_NODE_NAME,
                                                  "orvandale-share",
                                                  nullptr);
    // The stream takes ownership of the properties, so they are not freed here.
    stream = pw_stream_new(core, "Orvandale share", properties);
    if (!stream) {
        pw_thread_loop_unlock(loop);
        fail(QStringLiteral("the media server refused a stream"));
        return false;
    }
    streamEvents.version = PW_VERSION_STREAM_EVENTS;
    // Both an error and a disconnection by the other side are final. Our own disconnection is not
    // reported, since close() removes the listener first.
    streamEvents.state_changed = [](void *data,
                                    pw_stream_state,
                                    pw_stream_state state,
                                    const char *error) {
        auto *self = static_cast<Connection *>(data);
        if (state == PW_STREAM_STATE_ERROR)
            self->fail(
                QStringLiteral("the stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            self->fail(QStringLiteral("the stream ended"));
    };
    // A null param is passed on too: it means that the format has been withdrawn.
    streamEvents.param_changed = [](void *data, uint32_t id, const spa_pod *param) {
        if (id == SPA_PARAM_Format)
            static_cast<Connection *>(data)->onFormat(param);
    };
    // The stream is connected without the real-time flag, so this runs on the loop's thread like
    // the other events. That is why pictureSize, layout and filling need no mutex; with the flag
    // they would.
    streamEvents.process = [](void *data) { static_cast<Connection *>(data)->onProcess(); };
    pw_stream_add_listener(stream, &streamListener, &streamEvents, this);

    // Raw pictures of four bytes a pixel, whatever their size and rate.
    uint8_t space[1024];
    // The builder writes into space, and formats[0] points into it, so the array has to live until
    // pw_stream_connect has returned.
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
    spa_rectangle size = {1920, 1080};
    // Only the preferred size; the range below admits others. A valid QSize has no negative side,
    // so the conversion to unsigned cannot wrap.
    if (target.size.isValid())
        size = {uint32_t(target.size.width()), uint32_t(target.size.height())};
    spa_rectangle smallest = {1, 1};
    spa_rectangle largest = {LargestStreamSide, LargestStreamSide};
    spa_fraction rate = {30, 1};
    // A rate of 0/1 stands for a varying one, so producers without a fixed rate match too.
    spa_fraction slowest = {0, 1};
    spa_fraction fastest = {1000, 1};
    // The first value of a choice is the preferred one and the alternatives follow it. BGRx
    // therefore appears twice, and the count of five covers four formats.
    const spa_pod *formats[1];
    formats[0] = static_cast<const spa_pod *>(
        spa_pod_builder_add_object(&builder,
                                   SPA_TYPE_OBJECT_Format,
                                   SPA_PARAM_EnumFormat,
                                   SPA_FORMAT_mediaType,
                                   SPA_POD_Id(SPA_MEDIA_TYPE_video),
                                   SPA_FORMAT_mediaSubtype,
                                   SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
                                   SPA_FORMAT_VIDEO_format,
                                   SPA_POD_CHOICE_ENUM_Id(5,
                                                          SPA_VIDEO_FORMAT_BGRx,
                                                          SPA_VIDEO_FORMAT_BGRx,
                                                          SPA_VIDEO_FORMAT_BGRA,
                                                          SPA_VIDEO_FORMAT_RGBx,
                                                          SPA_VIDEO_FORMAT_RGBA),
                                   SPA_FORMAT_VIDEO_size,
                                   SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
                                   SPA_FORMAT_VIDEO_framerate,
                                   SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest)));
    // The portal names the node by its id, which the stream passes on as its target; the
    // session manager links the two (a target object would be read as a serial number or a
    // name, neither of which the portal gives).
    const int connected = pw_stream_connect(
        stream,
        PW_DIRECTION_INPUT,
        target.nodeId,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
        formats,
        1);
    pw_thread_loop_unlock(loop);
    // The result is a negated errno value, hence the sign change for strerror.
    if (connected < 0) {
        fail(QStringLiteral("the stream could not connect: %1").arg(strerror(-connected)));
        return false;
    }
    // The connection has only been requested: the state stays Starting until take() has stored a
    // picture, and a later failure arrives through the events.
    return true;
}

// Undoes start() in reverse and copes with a start that stopped at any step. A second call finds
// loop null and does nothing.
void ScreenCapturePipeWire::Connection::close()
{
    if (!loop)
        return;
    pw_thread_loop_lock(loop);
    if (stream) {
        // Removed before the disconnect, which would otherwise report the stream as ended and
        // record a failure.
        spa_hook_remove(&streamListener);
        pw_stream_disconnect(stream);
        pw_stream_destroy(stream);
        stream = nullptr;
    }
    if (core) {
        spa_hook_remove(&coreListener);
        pw_core_disconnect(core);
        core = nullptr;
    }
    pw_thread_loop_unlock(loop);
    // Stopping waits for the thread to end, so the lock must be released by now: the thread needs
    // it to finish.
    pw_thread_loop_stop(loop);
    // Destroyed only when the thread has stopped, since the context works on that thread's loop.
    if (context)
        pw_context_destroy(context);
    context = nullptr;
    pw_thread_loop_destroy(loop);
    loop = nullptr;
}

void ScreenCapturePipeWire::Connection::onFormat(const spa_pod *param)
{
    // Buffers are dropped until the new format has passed every check, so that none is read with
    // the old size or layout.
    formatUsable = false;
    if (!param)
        return;
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    spa_video_info_raw info{};
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
        || mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0) {
        fail(QStringLiteral("the stream's format is not raw video"));
        return;
    }
    // The fourth byte is ignored, which is why the formats with and without alpha share a layout.
    switch (info.format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
        layout = ScreenCastPixelLayout::Bgrx;
        break;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
        layout = ScreenCastPixelLayout::Rgbx;
        break;
    default:
        fail(QStringLiteral("the stream's pixel format %1 is not one of four bytes a pixel")
                 .arg(info.format));
        return;
    }
    // At the limit a picture takes 16384 x 16384 x 4 = 1,073,741,824 bytes, which is below the int
    // maximum of 2,147,483,647. The casts to int below rely on this check.
    if (info.size.width == 0 || info.size.height == 0 || info.size.width > LargestStreamSide
        || info.size.height > LargestStreamSide) {
        fail(QStringLiteral("the stream's picture size %1 x %2 is out of range")
                 .arg(info.size.width)
                 .arg(info.size.height));
        return;
    }
    pictureSize = QSize(int(info.size.width), int(info.size.height));
    formatUsable = true;
    {
        // Unlike formatUsable this is read by other threads. It stays true when the format is
        // withdrawn later, so a timeout can tell a missing format from a missing picture.
        std::lock_guard lock(mutex);
        agreed = true;
    }

    // Buffers the client can read in place: shared memory, or memory of the producer's own
    // process when it is this one.
    uint8_t space[256];
    // dataType is a mask with one bit for each kind of memory. As in start(), the result points
    // into space, which must live until the update call has returned.
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
    const spa_pod *buffers[1];
    buffers[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder,
        SPA_TYPE_OBJECT_ParamBuffers,
        SPA_PARAM_Buffers,
        SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
    pw_stream_update_params(stream, buffers, 1);
}

void ScreenCapturePipeWire::Connection::onProcess()
{
    // Only the newest waiting buffer is read; older ones go straight back.
    pw_buffer *newestBuffer = nullptr;
    // With buffers 1, 2 and 3 waiting, 1 and 2 are returned unread and 3 is kept. Each buffer
    // taken out must go back, or the producer runs out of them.
    while (pw_buffer *next = pw_stream_dequeue_buffer(stream)) {
        if (newestBuffer)
            pw_stream_queue_buffer(stream, newestBuffer);
        newestBuffer = next;
    }
    if (!newestBuffer)
        return;
    if (formatUsable)
        take(newestBuffer->buffer);
    // Returned only after take() has copied the pixels, because the producer may then overwrite
    // them.
    pw_stream_queue_buffer(stream, newestBuffer);
}

// Copies one buffer into filling and publishes it. A buffer that cannot be used is skipped without
// failing the stream, since the next one may be good.
void ScreenCapturePipeWire::Connection::take(const spa_buffer *buffer)
{
    if (!buffer || buffer->n_datas < 1)
        return;
    // The accepted formats are packed, so the whole picture is in the first data block.
    const spa_data &data = buffer->datas[0];
    // A buffer the client could not map (a GPU buffer) has no address.
    if (!data.data || !data.chunk || data.chunk->size == 0
        || (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
        return;
    const int width = pictureSize.width();
    const int height = pictureSize.height();
    const qsizetype rowBytes = qsizetype(width) * 4;
    // Rows may be padded: at a width of 1920 a row has 7680 bytes of pixels, while the stride may
    // be 8192. A stride of zero or less is taken as rows without padding.
    const qsizetype stride = data.chunk->stride > 0 ? data.chunk->stride : rowBytes;
    // The last row counts without its padding, as the buffer may end right after the last pixel.
    // For 1920 x 1080 with a stride of 8192 and offset 0 the check needs 8192 x 1079 + 7680 =
    // 8,846,848 bytes.
    const qsizetype offset = data.chunk->offset;
    // The picture must lie inside the buffer whatever the chunk claims.
    if (stride < rowBytes || offset + stride * (height - 1) + rowBytes > qsizetype(data.maxsize))
        return;
    // Allocated for the first two pictures and after a change of size; otherwise the image swapped
    // out last time is used again.
    if (filling.size() != pictureSize || filling.format() != QImage::Format_RGB32)
        filling = QImage(pictureSize, QImage::Format_RGB32);
    // Without memory for the image this picture is skipped and the stream goes on.
    if (filling.isNull())
        return;
    copyPicture(static_cast<const uint8_t *>(data.data) + offset,
                width,
                height,
                int(stride),
                layout,
                filling);
    // Locked only for the swap: the long copy above works on an image other threads cannot reach,
    // so they hardly wait.
    std::lock_guard lock(mutex);
    std::swap(newest, filling);
    ++pictures;
    // Only Starting moves on, so a picture that arrives after a failure does not revive the
    // source.
    if (state == State::Starting)
        state = State::Streaming;
}

ScreenCapturePipeWire::ScreenCapturePipeWire(const ScreenCastStream &stream)
    : m_connection(std::make_unique<Connection>())
    , m_stream(stream)
{}

ScreenCapturePipeWire::~ScreenCapturePipeWire()
{
    // The thread must have stopped before the Connection is freed, as its callbacks use it.
    m_connection->close();
}

// Returns an object in every case; a failure shows in state() and failure(). fd belongs to this
// call from the start, whatever the outcome.
std::shared_ptr<ScreenCapturePipeWire> ScreenCapturePipeWire::open(int fd,
                                                                   const ScreenCastStream &stream)
{
    std::shared_ptr<ScreenCapturePipeWire> source(new ScreenCapturePipeWire(stream));
    if (fd < 0) {
        source->m_connection->fail(QStringLiteral("the portal gave no connection"));
        return source;
    }
    // Tells who has to close fd. If start() fails before it connects, for example without a loop,
    // the socket is still ours and is closed below. After the hand-over a second close could hit
    // an unrelated descriptor that got the same number.
    bool handedOver = false;
    source->m_connection->start(stream, [fd, &handedOver](pw_context *context) {
        handedOver = true;
        // The connection owns the socket from here, also when it fails.
        return pw_context_connect_fd(context, fd, nullptr, 0);
    });
    if (!handedOver)
        ::close(fd);
    return source;
}

std::shared_ptr<ScreenCapturePipeWire>
ScreenCapturePipeWire::openSocket(const QString &socketPath, const ScreenCastStream &stream)
{
    std::shared_ptr<ScreenCapturePipeWire> source(new ScreenCapturePipeWire(stream));
    const QByteArray path = socketPath.toLocal8Bit();
    // path may be captured by reference because start() calls the lambda before it returns.
    source->m_connection->start(stream, [&path](pw_context *context) {
        return pw_context_connect(
            context, pw_properties_new(PW_KEY_REMOTE_NAME, path.constData(), nullptr), 0);
    });
    return source;
}

ScreenCapturePipeWire::State ScreenCapturePipeWire::state() const
{
    std::lock_guard lock(m_connection->mutex);
    return m_connection->state;
}

QString ScreenCapturePipeWire::failure() const
{
    std::lock_guard lock(m_connection->mutex);
    return m_connection->failure;
}

bool ScreenCapturePipeWire::formatAgreed() const
{
    std::lock_guard lock(m_connection->mutex);
    return m_connection->agreed;
}

uint64_t ScreenCapturePipeWire::pictureCount() const
{
    std::lock_guard lock(m_connection->mutex);
    return m_connection->pictures;
}

// Returns a shallow copy that shares its pixels. When take() later reuses the same image, QImage
// detaches before the first write, so the caller's picture does not change.
QImage ScreenCapturePipeWire::newestPicture() const
{
    std::lock_guard lock(m_connection->mutex);
    return m_connection->newest;
}

void ScreenCapturePipeWire::copyPicture(const uint8_t *pixels,
                                        int width,
                                        int height,
                                        int stride,
                                        ScreenCastPixelLayout layout,
                                        QImage &image)
{
    for (int y = 0; y < height; ++y) {
        // Multiplied as qsizetype, so that the row offset is not computed in int.
        const uint8_t *from = pixels + qsizetype(y) * stride;
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The bytes 10, 20, 30, 0 become red 30, green 20, blue 10 in the Bgrx layout, and red 10,
        // green 20, blue 30 in the other. qRgb makes the pixel opaque.
        if (layout == ScreenCastPixelLayout::Bgrx) {
            for (int x = 0; x < width; ++x, from += 4)
                to[x] = qRgb(from[2], from[1], from[0]);
        } else {
            for (int x = 0; x < width; ++x, from += 4)
                to[x] = qRgb(from[0], from[1], from[2]);
        }
    }
}

QSize ScreenCapturePipeWire::screenSize()
{
    // The size given with the stream is preferred, as the picture of a scaled monitor can have
    // more pixels. Without it the answer is 0 x 0 until the first picture arrives.
    if (m_stream.size.isValid())
        return m_stream.size;
    return newestPicture().size();
}

// The stream shows a finished picture and tells nothing of the windows in it, so this and the two
// questions below have no answer.
std::vector<CapturedWindow> ScreenCapturePipeWire::windowList()
{
    return {};
}

std::optional<QRect> ScreenCapturePipeWire::windowBounds(uint32_t)
{
    return std::nullopt;
}

QImage ScreenCapturePipeWire::windowImage(uint32_t)
{
    return {};
}

// rect is in desktop coordinates and the result has its size. The direct path serves a rectangle
// wholly on a monitor whose picture has one pixel per point; the others are drawn onto black,
// scaled where needed.
QImage ScreenCapturePipeWire::rectImage(const QRect &rect)
{
    const QImage picture = newestPicture();
    if (picture.isNull() || rect.isEmpty())
        return {};
    const QSize size = m_stream.size.isValid() ? m_stream.size : picture.size();
    const QRect monitor(m_stream.position, size);
    const QRect shown = rect.intersected(monitor);
    if (shown == rect && size == picture.size()) {
        // The whole monitor, the desktop share's usual rectangle, is the picture itself.
        if (rect == monitor)
            return picture;
        // With the monitor at (1920, 0), a rectangle at (2020, 50) is copied from (100, 50) in the
        // picture.
        return picture.copy(rect.translated(-monitor.topLeft()));
    }

    QImage result(rect.size(), QImage::Format_RGB32);
    if (result.isNull())
        return {};
    result.fill(Qt::black);
    // Returning here also keeps the divisions below from a size of zero, since a monitor without
    // area shows nothing.
    if (shown.isEmpty())
        return result;
    // The picture may have more pixels than the monitor has points (a scaled monitor).
    const double scaleX = double(picture.width()) / size.width();
    const double scaleY = double(picture.height()) / size.height();
    const QRect inMonitor = shown.translated(-monitor.topLeft());
    // Take a monitor of 1920 x 1080 at the origin, a picture of 3840 x 2160 and a rectangle of 200
    // x 100 at (1820, 0). The part shown is 100 x 100, read from 200 x 200 pixels at (3640, 0) and
    // drawn at (0, 0); the right half of the result stays black.
    const QRectF from(inMonitor.x() * scaleX,
                      inMonitor.y() * scaleY,
                      inMonitor.width() * scaleX,
                      inMonitor.height() * scaleY);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(shown.translated(-rect.topLeft())), picture, from);
    return result;
}

// The window cannot be taken out of a finished picture, so the rectangle is returned with
// everything in it.
QImage ScreenCapturePipeWire::imageBelowWindow(uint32_t, const QRect &rect)
{
    return rectImage(rect);
}

// Nothing about the pointer is read from the stream, so this and cursor() give the interface's
// empty answers.
std::optional<QPoint> ScreenCapturePipeWire::pointerPosition()
{
    return std::nullopt;
}

CapturedCursor ScreenCapturePipeWire::cursor()
{
    return {};
}

QImage ScreenCapturePipeWire::applicationIcon(uint32_t)
{
    return {};
}
