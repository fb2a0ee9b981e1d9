/*
 * Runs a private Xvfb display with openbox on it, and lets a test look at that display and act on
 * it through one xcb connection. start() has to succeed first: it launches the server, learns the
 * display number, connects, finds the root window and only then starts the window manager.
 * Questions about windows, focus, pointer and pixels go to the server when asked, so an answer is
 * a snapshot that can be out of date a moment later. Pointer and key actions are sent as X test
 * events, followed by sync() and a short sleep on the calling thread, so they block the test while
 * they run. The destructor takes things down with the server last, because everything else is its
 * client.
 */
#include "e2e/XScreen.h"

#include "TestPaths.h"
#include "testsupport/TestWait.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// The X keysym of the left Shift key, which fakeKey() looks up in the keyboard map.
constexpr uint32_t ShiftKeysym = 0xffe1;
// How long a hand keeps a button down, and up between the presses of a double click.
constexpr uint32_t HandHoldMs = 40;

// xcb hands out replies allocated with malloc and leaves freeing them to the caller, so the
// deleter has to be free() and not delete.
template<typename Reply>
struct FreeReply
{
    void operator()(Reply *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply<Reply>>;

// Costs one round trip per call. The 0 passed as only-if-exists makes the server create an unknown
// atom, so a result of 0 means that the request itself failed.
uint32_t atomNamed(xcb_connection_t *c, const char *name)
{
    ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

// The name in the reply is not null-terminated, so the text is built from the pointer together
// with its length.
QString atomText(xcb_connection_t *c, uint32_t atom)
{
    ReplyPointer<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

QByteArray property(xcb_connection_t *c, uint32_t window, uint32_t atom, uint32_t type)
{
    // Offset and length are counted in 32-bit units: 16384 units are 65536 bytes, and a longer
    // value is cut there. The 0 after the connection keeps the property from being deleted by the
    // read.
    ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, type, 0, 16384), nullptr));
    // A property the window does not have is answered with format 0. One of another type than
    // asked for comes with its format but no value, so the caller sees an empty array in both
    // cases.
    if (!reply || reply->format == 0)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()) * (reply->format / 8));
}

// Serves properties with a single window as well as lists. A missing property or a failed request
// gives an empty list, which callers take as "none".
QList<uint32_t> windowList(xcb_connection_t *c, uint32_t window, const char *name)
{
    const QByteArray bytes = property(c, window, atomNamed(c, name), XCB_ATOM_WINDOW);
    QList<uint32_t> ids;
    for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4) {
        uint32_t id = 0;
        // Copied instead of cast, because the byte array promises no alignment for a uint32_t.
        std::memcpy(&id, bytes.constData() + at, 4);
        ids.append(id);
    }
    return ids;
}

// Reads a line from a starting process's output within the deadline.
QByteArray firstLine(QProcess &process)
{
    QByteArray seen;
    // Output can arrive in pieces, so it is collected until a newline turns up. A process that has
    // exited ends the wait too, since no further line can come from it.
    TestWait::until([&] {
        seen += process.readAllStandardOutput();
        return seen.contains('\n') || process.state() == QProcess::NotRunning;
    });
    return seen.left(seen.indexOf('\n')).trimmed();
}

// Asks politely first and kills only after ten seconds without an exit. An empty pointer is
// accepted and the pointer is empty afterwards, so stopping twice does no harm, and openWindow()
// can tell from it that there is no window manager.
void stopProcess(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    process.reset();
}

} // namespace

QString artefactsFolder()
{
    const QString folder = QStringLiteral(ORV_E2E_ARTEFACTS);
    // Succeeds as well when the folder is already there, so callers can write into it without
    // preparing it.
    QDir().mkpath(folder);
    return folder;
}

XScreen::XScreen() = default;

// The compositor and the window manager are clients of the server, so they go while it still runs,
// and the connection is closed before the server is stopped. This also cleans up after a start()
// that gave up halfway: members not reached yet are null and are skipped.
XScreen::~XScreen()
{
    stopProcess(m_compositor);
    stopProcess(m_windowManager);
    if (m_connection)
        xcb_disconnect(m_connection);
    stopProcess(m_xvfb);
}

// Stops at the first step that fails and leaves the reason in m_why. What was started by then
// keeps running until the destructor.
bool XScreen::start(QSize size)
{
    m_size = size;
    m_xvfb = std::make_unique<QProcess>();
    // Descriptor 1 is the server's standard output, so the display number is read from there.
    // Error output is kept apart and dropped, or its messages could end up in front of the number.
    m_xvfb->setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb->setStandardErrorFile(QProcess::nullDevice());
    // -displayfd picks a free display number and writes it on the given descriptor.
    m_xvfb->start(QStringLiteral("Xvfb"),
                  {"-displayfd",
                   "1",
                   "-screen",
                   "0",
                   QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                   "-nolisten",
                   "tcp",
                   "-noreset"});
    // This only tells that the program was launched. The server writes its number once it is ready
    // for connections, so reading that line is the real wait for it.
    if (!m_xvfb->waitForStarted(60000)) {
        m_why = "Xvfb did not start";
        return false;
    }
    const QByteArray number = firstLine(*m_xvfb);
    bool ok = false;
    // Only the success of the conversion matters; the text itself is used below, so "99" becomes
    // the display ":99". A server that died without writing anything leaves no number and fails
    // here.
    number.toInt(&ok);
    if (!ok) {
        m_why = "Xvfb gave no display number";
        return false;
    }
    m_display = ":" + QString::fromLatin1(number);
    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails, never null, so the error has to be asked
    // for. The failed object must still be disconnected, which the destructor does.
    if (xcb_connection_has_error(m_connection)) {
        m_why = "cannot connect to " + m_display;
        return false;
    }
    // The server was given one screen, number 0, so the first root is the one all coordinates
    // refer to.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

    // DISPLAY is changed in a copy handed to the child; the test's own environment stays as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_display);
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(environment);
    m_windowManager->setStandardOutputFile(QProcess::nullDevice());
    m_windowManager->setStandardErrorFile(QProcess::nullDevice());
    m_windowManager->start(QStringLiteral("openbox"), {"--sm-disable"});
    // The window manager is up once it names itself on the root window.
    const bool managed = TestWait::until([this] {
        return !windowList(m_connection, m_root, "_NET_SUPPORTING_WM_CHECK").isEmpty()
               || m_windowManager->state() == QProcess::NotRunning;
    });
    // The wait also ends well when the process has exited, so its state has to be looked at again
    // to tell the two outcomes apart.
    if (!managed || m_windowManager->state() == QProcess::NotRunning) {
        m_why = "the window manager did not start on " + m_display;
        return false;
    }
    return true;
}

// A compositing manager announces itself by owning a selection named after its screen, here S0 for
// screen 0. Asking for the owner finds any such manager, not just one started by
// startCompositor().
bool XScreen::compositing() const
{
    const uint32_t selection = atomNamed(m_connection, "_NET_WM_CM_S0");
    ReplyPointer<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
    return reply && reply->owner != XCB_NONE;
}

bool XScreen::startCompositor()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_display);
    m_compositor = std::make_unique<QProcess>();
    m_compositor->setProcessEnvironment(environment);
    m_compositor->setStandardOutputFile(QProcess::nullDevice());
    m_compositor->setStandardErrorFile(QProcess::nullDevice());
    m_compositor->start(QStringLiteral("xcompmgr"), {});
    // A launched process is not yet compositing, so the wait is for the selection. If the program
    // cannot run, the result is false after the full wait.
    return TestWait::until([this] { return compositing(); });
}

// The server drops a selection when its owner's connection closes, which can be slightly after the
// process has ended, hence the second wait. With no compositor running it returns true at once.
bool XScreen::stopCompositor()
{
    stopProcess(m_compositor);
    return TestWait::until([this] { return !compositing(); });
}

// Takes several round trips per window, during which a window can disappear. Its properties then
// simply read as empty, and the check before the append leaves it out.
QList<XScreen::Window> XScreen::windows() const
{
    QList<Window> found;
    const uint32_t nameAtom = atomNamed(m_connection, "_NET_WM_NAME");
    const uint32_t utf8 = atomNamed(m_connection, "UTF8_STRING");
    const uint32_t typeAtom = atomNamed(m_connection, "_NET_WM_WINDOW_TYPE");
    for (const uint32_t id : windowList(m_connection, m_root, "_NET_CLIENT_LIST_STACKING")) {
        Window window;
        window.id = id;
        window.title = QString::fromUtf8(property(m_connection, id, nameAtom, utf8));
        // Falls back to the older name property, in whatever type it was stored. Windows made by
        // openWindow() get their title this way, because only that property is set there.
        if (window.title.isEmpty())
            window.title
                = QString::fromUtf8(property(m_connection, id, XCB_ATOM_WM_NAME, XCB_ATOM_ANY));
        // The property holds two strings, each ended by a null byte: "app\0App\0" splits into
        // "app", "App" and an empty rest. value() gives an empty string where a part is missing.
        const QList<QByteArray> classParts
            = property(m_connection, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        window.instance = QString::fromLatin1(classParts.value(0));
        window.className = QString::fromLatin1(classParts.value(1));
        // The presence of the hint is enough; which window it points to is not kept.
        window.transient
            = !property(m_connection, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).isEmpty();
        const QByteArray types = property(m_connection, id, typeAtom, XCB_ATOM_ATOM);
        // The first of the standard types: a frameless window names a private one first.
        for (qsizetype at = 0; at + 4 <= types.size() && window.type.isEmpty(); at += 4) {
            uint32_t type = 0;
            std::memcpy(&type, types.constData() + at, 4);
            const QString name = atomText(m_connection, type);
            // The prefix is 20 characters long, so "_NET_WM_WINDOW_TYPE_DIALOG" leaves "DIALOG".
            // Setting the type ends the loop; if no name matches, it stays empty.
            if (name.startsWith(QLatin1String("_NET_WM_WINDOW_TYPE_")))
                window.type = name.mid(20);
        }
        ReplyPointer<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, id), nullptr));
        // Viewable means that the window and all its ancestors are mapped, so a client inside a
        // hidden frame does not count as shown.
        window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        ReplyPointer<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr));
        // The position in the geometry reply is relative to the parent, which is usually the
        // manager's frame. Translating the window's own (0, 0) to the root gives screen
        // coordinates: a client at (1, 20) in a borderless frame at (100, 100) comes out at (101,
        // 120).
        ReplyPointer<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, id, m_root, 0, 0), nullptr));
        if (!attributes || !geometry || !origin)
            continue; // gone meanwhile
        window.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        found.append(window);
    }
    return found;
}

uint32_t XScreen::openWindow(const QRect &frame, QColor colour, const QString &title)
{
    const uint32_t id = xcb_generate_id(m_connection);
    // The values must stand in the order of their mask bits, background pixel before event mask.
    // Masking drops the alpha byte of the colour: 0xffff8000 becomes 0xff8000.
    const uint32_t values[] = {colour.rgb() & 0xffffffu, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(m_connection,
                      XCB_COPY_FROM_PARENT,
                      id,
                      m_root,
                      int16_t(frame.x()),
                      int16_t(frame.y()),
                      uint16_t(frame.width()),
                      uint16_t(frame.height()),
                      0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const QByteArray name = title.toUtf8();
    // The bytes are UTF-8 although the type says STRING; windows() decodes them as UTF-8 again, so
    // a title survives the round trip.
    xcb_change_property(m_connection,
                        XCB_PROP_MODE_REPLACE,
                        id,
                        XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING,
                        8,
                        uint32_t(name.size()),
                        name.constData());
    // Placed where asked, as a program that remembers its place asks (the window manager would
    // otherwise choose).
    uint32_t hints[18] = {};
    hints[0] = 1 | 4; // USPosition | PPosition
    hints[1] = uint32_t(frame.x());
    hints[2] = uint32_t(frame.y());
    // Has to be set before the window is mapped, since that is when the manager decides on its
    // place. The structure is 18 words long, and the fields left at zero are ignored because their
    // flag bits are not set.
    xcb_change_property(m_connection,
                        XCB_PROP_MODE_REPLACE,
                        id,
                        XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS,
                        32,
                        18,
                        hints);
    xcb_map_window(m_connection, id);
    sync();
    // A window manager takes a new window over before it shows it (its frame, its place, the
    // focus): the window is open once the manager lists it shown, so that a press that follows
    // does not reach the screen while the manager is still busy with the window.
    TestWait::until([&] {
        // Without a window manager there is no client list to search, so the window's own map
        // state decides.
        if (!m_windowManager) {
            ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, id), nullptr));
            return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        const QList<Window> shown = windows();
        return std::any_of(
            shown.begin(), shown.end(), [id](const Window &w) { return w.id == id && w.viewable; });
    });
    // The id is returned even if the wait ran out, so a caller that depends on the window being
    // shown can look for it in windows().
    return id;
}

// The window manager intercepts the request for a window it manages and carries it out itself. On
// return the server has handled the request, but the move may still be on its way, so a test
// should wait for the new frame.
void XScreen::moveWindow(uint32_t window, QPoint to)
{
    const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y())};
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    sync();
}

// On return the window is gone from the server; the manager's list may still name it until the
// manager has caught up.
void XScreen::closeWindow(uint32_t window)
{
    xcb_destroy_window(m_connection, window);
    sync();
}

// Reads what the window manager publishes, not the server's own input focus, which may lie on a
// child window. A missing property and a stored 0 both come back as 0.
uint32_t XScreen::focusedWindow() const
{
    const QList<uint32_t> active = windowList(m_connection, m_root, "_NET_ACTIVE_WINDOW");
    return active.isEmpty() ? 0 : active.first();
}

QImage XScreen::grab(const QRect &area) const
{
    // The server refuses an image request that reaches outside the root, so the area is clipped
    // first. On an 800x600 screen, 40x10 at (780, 0) shrinks to 20x10; an area wholly outside
    // gives a null image.
    const QRect part
        = (area.isNull() ? QRect(QPoint(), m_size) : area).intersected(QRect(QPoint(), m_size));
    if (part.isEmpty())
        return {};
    ReplyPointer<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection,
                                          XCB_IMAGE_FORMAT_Z_PIXMAP,
                                          m_root,
                                          static_cast<int16_t>(part.x()),
                                          static_cast<int16_t>(part.y()),
                                          static_cast<uint16_t>(part.width()),
                                          static_cast<uint16_t>(part.height()),
                                          ~0u),
                            nullptr));
    if (!reply)
        return {};
    // A 24-bit screen's Z pixmap holds 32 bits a pixel, blue first: Qt's RGB32 on this machine.
    const int length = xcb_get_image_data_length(reply.get());
    if (length < part.width() * part.height() * 4)
        return {};
    QImage image(part.size(), QImage::Format_RGB32);
    // The server's rows follow each other without gaps, while QImage decides its own row stride,
    // so rows are copied one by one. For a part 20 pixels wide a row takes 80 bytes and row 3
    // starts at byte 240.
    const uint8_t *data = xcb_get_image_data(reply.get());
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(image.scanLine(y), data + y * part.width() * 4, part.width() * 4);
    return image;
}

// A later shot with the same name replaces the earlier one. The path is returned whether or not
// the image could be written.
QString XScreen::saveShot(const QString &name) const
{
    // A parameterised test names itself with a slash.
    const QString path = artefactsFolder() + "/" + QString(name).replace(u'/', u'-') + ".png";
    grab().save(path);
    return path;
}

// The server handles the requests of one connection in order, so an answer to this harmless
// question proves that everything sent before has been processed. Waiting for it also flushes
// xcb's output buffer, where requests could otherwise linger. The answer itself is thrown away.
void XScreen::sync() const
{
    ReplyPointer<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XScreen::moveTo(QPoint at)
{
    // The detail 0 marks the coordinates as absolute; they are relative to the root window named
    // here.
    xcb_test_fake_input(m_connection,
                        XCB_MOTION_NOTIFY,
                        0,
                        XCB_CURRENT_TIME,
                        m_root,
                        static_cast<int16_t>(at.x()),
                        static_cast<int16_t>(at.y()),
                        0);
    sync();
    // A hand takes a moment between two places; the client reads each one.
    QThread::msleep(4);
}

void XScreen::glide(QPoint to)
{
    const QPoint from = pointer();
    // About one step per 8 pixels of horizontal plus vertical distance, and at least one. From (0,
    // 0) to (30, 10) the length is 40, so 5 steps: (6, 2), (12, 4) and so on. Multiplying before
    // dividing makes the last step land exactly on the target.
    const int steps = std::max(1, (to - from).manhattanLength() / 8);
    for (int s = 1; s <= steps; ++s)
        moveTo(from + (to - from) * s / steps);
}

// Acts wherever the pointer is, since a button event carries no position of its own; move first.
// The button stays down on the server until release() is called with the same number.
void XScreen::press(int button)
{
    xcb_test_fake_input(m_connection,
                        XCB_BUTTON_PRESS,
                        static_cast<uint8_t>(button),
                        XCB_CURRENT_TIME,
                        XCB_NONE,
                        0,
                        0,
                        0);
    // Syncing before the sleep makes the hold count from when the server took the event, not from
    // when it was queued.
    sync();
    holdLikeAHand();
}

void XScreen::release(int button)
{
    xcb_test_fake_input(m_connection,
                        XCB_BUTTON_RELEASE,
                        static_cast<uint8_t>(button),
                        XCB_CURRENT_TIME,
                        XCB_NONE,
                        0,
                        0,
                        0);
    sync();
    holdLikeAHand();
}

// A hand keeps a button down, and up again between the two presses of a double click, for some
// tens of milliseconds. Events sent faster than any hand lose presses under the window manager,
// which holds the pointer on each press until it has focused and raised the window: a double click
// sent within a millisecond reached the client as one single press about one time in two.
void XScreen::holdLikeAHand()
{
    QThread::msleep(HandHoldMs);
}

void XScreen::click(QPoint at, int button)
{
    // Arrives from one side, as a hand does, so that the client sees the pointer enter.
    moveTo(at + QPoint(3, 3));
    // The approach and this move give the client motion even if the pointer was already resting on
    // the spot.
    moveTo(at);
    press(button);
    release(button);
}

void XScreen::doubleClick(QPoint at)
{
    moveTo(at);
    // The four events go out together, each after the one before by a hand's hold, and the X
    // server itself waits out each delay (the test extension's delay) and stamps each event as
    // it takes it: a test program descheduled on a busy machine cannot stretch the pause between
    // the two presses past the client's double-click interval.
    for (int n = 0; n < 4; ++n)
        xcb_test_fake_input(m_connection,
                            n % 2 == 0 ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                            1,
                            n == 0 ? 0 : HandHoldMs,
                            XCB_NONE,
                            0,
                            0,
                            0);
    // The answer comes only after the server has sat out the delays. The events fall at 0, 40, 80
    // and 120 ms, so this call blocks for about 120 ms.
    sync();
    holdLikeAHand();
}

// Each leg is stepped as in glide(), but starts from the listed point instead of asking for the
// pointer, and ends exactly on the next one. A path of one point presses and releases in place.
void XScreen::drag(const QList<QPoint> &path)
{
    if (path.isEmpty())
        return;
    moveTo(path.first());
    press();
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QPoint from = path.at(i - 1);
        const QPoint to = path.at(i);
        const int steps = std::max(1, (to - from).manhattanLength() / 8);
        for (int s = 1; s <= steps; ++s)
            moveTo(from + (to - from) * s / steps);
    }
    release();
}

// Gives (0, 0) when the request fails, which looks the same as a pointer in the top left corner.
QPoint XScreen::pointer() const
{
    ReplyPointer<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint();
}

// X test events carry keycodes, not symbols, so the keyboard map is read and searched backwards.
// It holds one row per keycode, with the plain symbol in column 0 and the shifted one in column 1.
// With 7 columns and a lowest keycode of 8, row 30 starts at entry 210 and belongs to keycode 38.
// A symbol found in neither column sends nothing.
void XScreen::fakeKey(uint32_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    ReplyPointer<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection,
        xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr));
    if (!mapping)
        return;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    uint8_t shift = 0;
    for (int code = 0; code < count; ++code) {
        if (keysyms[code * perCode] == ShiftKeysym)
            shift = static_cast<uint8_t>(setup->min_keycode + code);
    }
    // The column is the outer loop so that a key giving the symbol without Shift is preferred on
    // the whole keyboard. The limit keeps the index inside the row when the map has a single
    // column.
    for (int column = 0; column < std::min(perCode, 2); ++column) {
        for (int code = 0; code < count; ++code) {
            if (keysyms[code * perCode + column] != keysym)
                continue;
            const uint8_t keycode = static_cast<uint8_t>(setup->min_keycode + code);
            const auto send = [this](uint8_t type, uint8_t detail) {
                xcb_test_fake_input(
                    m_connection, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            };
            // Shift goes down before the key and comes up after it, so it affects this key alone.
            if (column == 1)
                send(XCB_KEY_PRESS, shift);
            send(XCB_KEY_PRESS, keycode);
            send(XCB_KEY_RELEASE, keycode);
            if (column == 1)
                send(XCB_KEY_RELEASE, shift);
            sync();
            QThread::msleep(4);
            // Stops at the first match; a symbol found on several keys would otherwise be typed
            // several times.
            return;
        }
    }
}

// For printable ASCII the keysym equals the character code, 'A' being 0x41 in both, so no table is
// needed. Other characters, line breaks and tabs included, are skipped silently; key() sends
// Return and Tab.
void XScreen::type(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            fakeKey(c.unicode());
    }
}

// Names are compared exactly, including case, and a name that is not in the table sends nothing.
// To support another key, add its name and keysym here.
void XScreen::key(const QString &keyName)
{
    static const struct
    {
        const char *name;
        uint32_t keysym;
    } keys[] = {
        {"Return", 0xff0d},
        {"Escape", 0xff1b},
        {"BackSpace", 0xff08},
        {"Tab", 0xff09},
        {"Delete", 0xffff},
    };
    for (const auto &k : keys) {
        if (keyName == QLatin1String(k.name))
            fakeKey(k.keysym);
    }
}
