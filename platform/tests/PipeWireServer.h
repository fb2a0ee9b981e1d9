/*
 * Gives screen share tests a media server of their own and a source of known pictures, so they
 * depend on neither the user's session nor a real screen. The server must be running before a
 * producer is made, because the producer connects in its constructor. From then on the producer
 * works on its own loop thread: it learns its own node id and that of the share's stream, links
 * the two, and a timer drives the graph so that buffers are filled with a computed pattern. A
 * reader can work out the same pattern pixel by pixel and compare.
 */
#pragma once

#include "testsupport/TestEnvironment.h"
#include "testsupport/TestWait.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRgb>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

// A media server of the test's own, started and stopped by the test: the native protocol on a
// socket in a temporary folder, the client-node and adapter factories streams need, the access
// module (without it no client is ever let in), and the link factory, with no session manager
// and no message bus. Nothing links streams by itself:
// the test's producer does (PipeWireProducer).
class PipeWireServer
{
public:
    // Gives the name of the program that is not installed, or an empty string if it was found, so
    // a test can skip itself and say why.
    static QString missingProgram()
    {
        return QStandardPaths::findExecutable("pipewire").isEmpty() ? QStringLiteral("pipewire")
                                                                    : QString();
    }

    // The temporary folder is made here with a unique name. Its runtime folder is open to the
    // owner alone, as a folder named by XDG_RUNTIME_DIR has to be.
    PipeWireServer()
        : m_folder(TestEnvironment::root() + "/pipewire-XXXXXX")
    {
        QDir(m_folder.path()).mkpath("runtime");
        QFile::setPermissions(m_folder.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Stopping waits for the process, so the temporary folder is removed only after the server has
    // let go of it.
    ~PipeWireServer() { stop(); }

    // The file name has to match core.name in the configuration, and the folder has to be the
    // runtime folder set in the environment; change one and the clients no longer find the server.
    QString socketPath() const { return m_folder.filePath("runtime/orvtest-0"); }

    // Starts the server and waits until it takes connections.
    bool start()
    {
        QFile config(m_folder.filePath("server.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("context.properties = {\n"
                     "    core.daemon = true\n"
                     "    core.name = orvtest-0\n"
                     "    support.dbus = false\n"
                     "    mem.allow-mlock = false\n"
                     "}\n"
                     "context.spa-libs = { support.* = support/libspa-support }\n"
                     "context.modules = [\n"
                     "    { name = libpipewire-module-protocol-native }\n"
                     "    { name = libpipewire-module-client-node }\n"
                     "    { name = libpipewire-module-access }\n"
                     "    { name = libpipewire-module-adapter }\n"
                     "    { name = libpipewire-module-link-factory }\n"
                     "]\n");
        // Closing writes out what is still buffered; the server reads the file as soon as it
        // starts.
        config.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString root = m_folder.path();
        // Home, configuration and runtime folder all point into the temporary folder, so the
        // server reads none of the user's settings and does not meet the user's own server. The
        // bus address names a path where nothing listens.
        environment.insert("HOME", root);
        environment.insert("XDG_CONFIG_HOME", root + "/config");
        environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
        environment.insert("PIPEWIRE_RUNTIME_DIR", root + "/runtime");
        environment.insert("PIPEWIRE_DEBUG", "0");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/no-bus");
        environment.remove("DISPLAY");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStandardPaths::findExecutable("pipewire"), {"-c", config.fileName()});
        if (!m_process.waitForStarted(TestWait::deadlineMs()))
            return false;
        // The wait also ends when the process has died, which saves waiting out the full deadline;
        // the state check after it then turns that early end into a failure. Each round tries a
        // fresh socket for up to 100 ms, because the file may not exist yet or not accept
        // connections.
        return TestWait::until([this] {
                   if (m_process.state() != QProcess::Running)
                       return true;
                   QLocalSocket probe;
                   probe.connectToServer(socketPath());
                   return probe.waitForConnected(100);
               })
               && m_process.state() == QProcess::Running;
    }

    // Ends the server and waits until it has gone.
    void stop()
    {
        // Makes a second call harmless, as when a test stops the server itself and the destructor
        // runs later.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        // The server is asked to end first and is killed only if it has not done so by the
        // deadline.
        if (!m_process.waitForFinished(TestWait::deadlineMs())) {
            m_process.kill();
            m_process.waitForFinished(TestWait::deadlineMs());
        }
    }

private:
    // Declared before the process, so it is destroyed after it.
    QTemporaryDir m_folder;
    QProcess m_process;
};

// The colour the producer gives pixel (x, y): every channel different, none wrapping around in
// pictures up to 64 × 48, so neighbours differ by a few steps only.
inline QRgb producedColour(int x, int y)
{
    // At the far corner of a 64 by 48 picture, x = 63 and y = 47, this gives 189, 235 and 220, all
    // below 256.
    return qRgb(x * 3, y * 5, (x + y) * 2);
}

// A stream of the test's own that sends pictures into the test's server in one format, at one
// size, driving the server's graph itself about every 10 ms. It also plays the session
// manager: once the share's stream ("orvandale-share") shows up in the server, the producer
// links itself to it.
class PipeWireProducer
{
public:
    PipeWireProducer(const QString &socketPath, spa_video_format format, QSize size)
        : m_format(format)
        , m_size(size)
    {
        // The library is set up once for the process, however many producers the tests create.
        static std::once_flag once;
        std::call_once(once, [] { pw_init(nullptr, nullptr); });
        m_loop = pw_thread_loop_new("orv-test-producer", nullptr);
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
        pw_thread_loop_start(m_loop);

        // The loop thread is already running, so the rest is set up under its lock; no callback
        // can then see a half-built producer.
        pw_thread_loop_lock(m_loop);
        const QByteArray path = socketPath.toLocal8Bit();
        // The remote name is the full path of the test's socket, which keeps the producer away
        // from the user's default server. If this fails, the core stays null and connected() is
        // false.
        m_core = pw_context_connect(
            m_context, pw_properties_new(PW_KEY_REMOTE_NAME, path.constData(), nullptr), 0);
        if (m_core) {
            m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
            m_registryEvents.version = PW_VERSION_REGISTRY_EVENTS;
            // The callbacks are C function pointers, so the lambdas capture nothing and get the
            // producer back through the data pointer.
            m_registryEvents.global = [](void *data,
                                         uint32_t id,
                                         uint32_t,
                                         const char *type,
                                         uint32_t,
                                         const spa_dict *props) {
                auto *self = static_cast<PipeWireProducer *>(data);
                // An object can come without properties, and a node without a name, so both are
                // checked before the comparison.
                const char *name = props ? spa_dict_lookup(props, PW_KEY_NODE_NAME) : nullptr;
                if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0 && name
                    && std::strcmp(name, "orvandale-share") == 0) {
                    self->m_consumer = id;
                    self->linkWhenBothExist();
                }
            };
            // A new registry listener is also told of the objects that already exist, so it does
            // not matter whether the share's stream or the producer came first.
            pw_registry_add_listener(m_registry, &m_registryListener, &m_registryEvents, this);
            connectStream();
        }
        pw_thread_loop_unlock(m_loop);
    }

    ~PipeWireProducer()
    {
        // The lock keeps callbacks out while things are taken down. The timer goes first because
        // it triggers the stream, and the core goes last because link, stream and registry depend
        // on it.
        pw_thread_loop_lock(m_loop);
        if (m_timer)
            pw_loop_destroy_source(pw_thread_loop_get_loop(m_loop), m_timer);
        if (m_link)
            pw_proxy_destroy(m_link);
        if (m_stream) {
            // The listener is taken off first, so destroying the stream does not call back into an
            // object that is going away.
            spa_hook_remove(&m_streamListener);
            pw_stream_destroy(m_stream);
        }
        if (m_registry) {
            spa_hook_remove(&m_registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(m_registry));
        }
        if (m_core)
            pw_core_disconnect(m_core);
        // Stopping waits for the loop thread to end, and that thread may need the lock, so the
        // lock has to be released before the stop.
        pw_thread_loop_unlock(m_loop);
        pw_thread_loop_stop(m_loop);
        pw_context_destroy(m_context);
        pw_thread_loop_destroy(m_loop);
    }

    // Tells that the connection and the stream object were made, not that the stream is linked or
    // has sent a picture.
    bool connected() const { return m_core && m_stream; }
    // Pictures sent so far.
    int sent() const { return m_sent; }
    // Whether pictures go out at all; the stream stays linked either way.
    void setSending(bool sending) { m_sending = sending; }

private:
    // Runs under the loop's lock with a valid core. The listener is added before the stream is
    // connected, so the first state change is not missed.
    void connectStream()
    {
        m_stream = pw_stream_new(m_core,
                                 "orvandale test producer",
                                 pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
        if (!m_stream)
            return;
        m_streamEvents.version = PW_VERSION_STREAM_EVENTS;
        m_streamEvents.state_changed
            = [](void *data, pw_stream_state, pw_stream_state state, const char *) {
                  auto *self = static_cast<PipeWireProducer *>(data);
                  // The node id is known once the stream has reached the paused state. A stream
                  // can return to that state later, so the id is taken only the first time.
                  if (state == PW_STREAM_STATE_PAUSED && self->m_producer == SPA_ID_INVALID) {
                      self->m_producer = pw_stream_get_node_id(self->m_stream);
                      self->linkWhenBothExist();
                  }
              };
        m_streamEvents.param_changed = [](void *data, uint32_t id, const spa_pod *param) {
            auto *self = static_cast<PipeWireProducer *>(data);
            // Other parameters are of no interest here, and a null one means that the format was
            // cleared, which calls for no buffers.
            if (id != SPA_PARAM_Format || !param)
                return;
            uint8_t space[256];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
            // Rows follow each other without padding: at 64 by 48, three bytes per pixel give rows
            // of 192 and a picture of 9216 bytes, four give 256 and 12288.
            const int stride = self->bytesPerPixel() * self->m_size.width();
            const spa_pod *buffers[1];
            // Asks for four buffers but accepts two to eight, each a single block that holds
            // exactly one picture in memfd memory. The description is built in the local array, so
            // it has to be handed over before this function returns.
            buffers[0] = static_cast<const spa_pod *>(
                spa_pod_builder_add_object(&builder,
                                           SPA_TYPE_OBJECT_ParamBuffers,
                                           SPA_PARAM_Buffers,
                                           SPA_PARAM_BUFFERS_buffers,
                                           SPA_POD_CHOICE_RANGE_Int(4, 2, 8),
                                           SPA_PARAM_BUFFERS_blocks,
                                           SPA_POD_Int(1),
                                           SPA_PARAM_BUFFERS_size,
                                           SPA_POD_Int(stride * self->m_size.height()),
                                           SPA_PARAM_BUFFERS_stride,
                                           SPA_POD_Int(stride),
                                           SPA_PARAM_BUFFERS_dataType,
                                           SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
            pw_stream_update_params(self->m_stream, buffers, 1);
        };
        m_streamEvents.process = [](void *data) { static_cast<PipeWireProducer *>(data)->fill(); };
        pw_stream_add_listener(m_stream, &m_streamListener, &m_streamEvents, this);

        uint8_t space[512];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
        spa_rectangle size = {uint32_t(m_size.width()), uint32_t(m_size.height())};
        // Only the rate stated in the format; the pace of the pictures comes from the timer below.
        spa_fraction rate = {30, 1};
        const spa_pod *formats[1];
        // Format and size are single values rather than choices, so the stream that reads can take
        // exactly this or there is no agreement. That lets a test decide which format its reader
        // meets.
        formats[0] = static_cast<const spa_pod *>(
            spa_pod_builder_add_object(&builder,
                                       SPA_TYPE_OBJECT_Format,
                                       SPA_PARAM_EnumFormat,
                                       SPA_FORMAT_mediaType,
                                       SPA_POD_Id(SPA_MEDIA_TYPE_video),
                                       SPA_FORMAT_mediaSubtype,
                                       SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
                                       SPA_FORMAT_VIDEO_format,
                                       SPA_POD_Id(m_format),
                                       SPA_FORMAT_VIDEO_size,
                                       SPA_POD_Rectangle(&size),
                                       SPA_FORMAT_VIDEO_framerate,
                                       SPA_POD_Fraction(&rate)));
        // As the driver, the stream starts each cycle of the graph itself. Mapped buffers give
        // fill an address to write to. No target and no automatic connection are asked for, since
        // the producer makes the link itself.
        pw_stream_connect(m_stream,
                          PW_DIRECTION_OUTPUT,
                          PW_ID_ANY,
                          pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS),
                          formats,
                          1);

        m_timer = pw_loop_add_timer(
            pw_thread_loop_get_loop(m_loop),
            [](void *data, uint64_t) {
                auto *self = static_cast<PipeWireProducer *>(data);
                // Leaving out the trigger is all that pausing takes; timer, stream and link stay
                // as they are, so sending can resume at the next tick.
                if (self->m_sending)
                    pw_stream_trigger_process(self->m_stream);
            },
            this);
        // Both times are 10,000,000 ns, that is 10 ms, and the last argument makes the first one
        // count from now.
        timespec first = {0, 10'000'000};
        timespec interval = {0, 10'000'000};
        pw_loop_update_timer(pw_thread_loop_get_loop(m_loop), m_timer, &first, &interval, false);
    }

    // Of the formats handed in, only RGB is packed in three bytes; every other one is treated as
    // having four.
    int bytesPerPixel() const { return m_format == SPA_VIDEO_FORMAT_RGB ? 3 : 4; }

    // Either node can turn up first, so both callbacks call this and the later one finds both ids.
    // It makes one link at most, because m_link is not cleared again. The callbacks run on the
    // loop thread, so they cannot race each other here.
    void linkWhenBothExist()
    {
        if (m_link || m_producer == SPA_ID_INVALID || m_consumer == SPA_ID_INVALID)
            return;
        // Without lingering, the link disappears with the producer's connection and does not stay
        // behind in the server.
        pw_properties *props = pw_properties_new(PW_KEY_OBJECT_LINGER, "false", nullptr);
        pw_properties_setf(props, PW_KEY_LINK_OUTPUT_NODE, "%u", m_producer);
        pw_properties_setf(props, PW_KEY_LINK_INPUT_NODE, "%u", m_consumer);
        m_link = static_cast<pw_proxy *>(pw_core_create_object(
            m_core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props->dict, 0));
        pw_properties_free(props);
    }

    // Writes the pattern in the stream's byte order; the fourth byte, where there is one, is
    // neither 0xff nor the same in every format, so a reader that keeps it shows.
    void fill()
    {
        // There may be no free buffer while the reader still holds them; this tick then sends no
        // picture.
        pw_buffer *buffer = pw_stream_dequeue_buffer(m_stream);
        if (!buffer)
            return;
        spa_data &data = buffer->buffer->datas[0];
        const int bpp = bytesPerPixel();
        const int stride = bpp * m_size.width();
        // A buffer that is not mapped or is too small gets no picture and is not counted, but it
        // is still queued below, since a buffer that is kept would be lost to the pool.
        if (data.data && data.maxsize >= uint32_t(stride * m_size.height())) {
            auto *row = static_cast<uint8_t *>(data.data);
            for (int y = 0; y < m_size.height(); ++y, row += stride) {
                for (int x = 0; x < m_size.width(); ++x) {
                    // Pixel (10, 20) has red 30, green 100 and blue 60. BGRx stores it as 60, 100,
                    // 30, 0x00 and RGBA as 30, 100, 60, 0x40.
                    const QRgb colour = producedColour(x, y);
                    uint8_t *pixel = row + x * bpp;
                    const bool blueFirst
                        = m_format == SPA_VIDEO_FORMAT_BGRx || m_format == SPA_VIDEO_FORMAT_BGRA;
                    pixel[0] = uint8_t(blueFirst ? qBlue(colour) : qRed(colour));
                    pixel[1] = uint8_t(qGreen(colour));
                    pixel[2] = uint8_t(blueFirst ? qRed(colour) : qBlue(colour));
                    if (bpp == 4)
                        pixel[3] = uint8_t(m_format == SPA_VIDEO_FORMAT_BGRA
                                                   || m_format == SPA_VIDEO_FORMAT_RGBA
                                               ? 0x40
                                               : 0x00);
                }
            }
            // The chunk tells the reader which part of the memory holds the picture and how long a
            // row is.
            data.chunk->offset = 0;
            data.chunk->size = uint32_t(stride * m_size.height());
            data.chunk->stride = stride;
            // Counts pictures written, on the loop thread; whether the reader took them is not
            // known here.
            ++m_sent;
        }
        pw_stream_queue_buffer(m_stream, buffer);
    }

    spa_video_format m_format;
    QSize m_size;
    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    pw_registry *m_registry = nullptr;
    pw_stream *m_stream = nullptr;
    pw_proxy *m_link = nullptr;
    spa_source *m_timer = nullptr;
    // Hooks and event tables are members because the library keeps pointers to them as long as the
    // listeners are attached. The callbacks also hold the producer's address, so a producer has to
    // stay where it was made.
    spa_hook m_registryListener{};
    spa_hook m_streamListener{};
    pw_registry_events m_registryEvents{};
    pw_stream_events m_streamEvents{};
    // The invalid id marks a node that has not been seen yet, and linking waits until both ids are
    // known.
    uint32_t m_producer = SPA_ID_INVALID;
    uint32_t m_consumer = SPA_ID_INVALID;
    // These two are atomic because the test's thread and the loop thread share them without taking
    // the lock: one side counts, the other switches sending on and off.
    std::atomic<int> m_sent = 0;
    std::atomic<bool> m_sending = true;
};
