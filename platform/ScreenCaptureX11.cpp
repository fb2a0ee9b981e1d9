/*
 * Reads windows, screen areas, the pointer, the cursor and icons from an X server over one xcb
 * connection. open() connects, looks up the atoms and finds out which extensions work; the
 * resulting Private is then used by the public methods, which hold m_mutex because they share its
 * connection and shared memory segment. Window numbers are X ids that can vanish between two
 * requests, so a failed reply leads to an empty result or a skipped window. Pixels come from the
 * root window for screen areas and from a window's top-level ancestor for single windows, and
 * missing extensions lead to plainer requests.
 */
#include "platform/ScreenCaptureX11.h"

#include <QPainter>
#include <QRegion>

#include <cstdlib>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

// xcb allocates replies with malloc, so they must go back through free, not delete.
template<typename T>
struct FreeReply
{
    void operator()(T *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// Takes ownership of a reply and lets the compiler deduce its type. A null reply gives an empty
// pointer, which callers test before reading a field.
template<typename T>
Reply<T> owned(T *reply)
{
    return Reply<T>(reply);
}

// Cursor and icon sides beyond this are not believed.
constexpr uint32_t LargestCursorSide = 1024;

} // namespace

// The connection with what was learned about the server, and the helpers that talk to it. The
// helpers do not lock: once the object is built, callers hold m_mutex. Most of them wait for a
// reply, so each call costs at least one round trip.
struct ScreenCaptureX11::Private
{
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    QSize screen;
    uint8_t rootDepth = 24;
    // These four flags choose between an extension and its fallback. open() sets them, and
    // rootImage() can clear shm later.
    bool composite = false;
    bool shm = false;
    bool xfixes = false;
    bool shape = false;

    xcb_atom_t clientListStacking = 0;
    xcb_atom_t windowType = 0;
    xcb_atom_t typeNormal = 0;
    xcb_atom_t typeDialog = 0;
    xcb_atom_t wmName = 0;
    xcb_atom_t utf8String = 0;
    xcb_atom_t wmPid = 0;
    xcb_atom_t wmIcon = 0;
    xcb_atom_t rootPixmap = 0;

    // Nonzero only while the server has the segment attached, or while reserveShm() is trying to
    // attach it; releaseShm() relies on this to know whether to detach.
    xcb_shm_seg_t segment = 0;
    int shmId = -1;
    uint8_t *shmData = nullptr;
    // The bytes usable by both sides; 0 until the server has accepted the segment.
    size_t shmSize = 0;

    ~Private()
    {
        // The detach request needs the connection, so the segment goes first.
        releaseShm();
        if (c)
            xcb_disconnect(c);
    }

    xcb_atom_t atom(const char *name)
    {
        // The 0 asks the server to create the atom if no client has named it yet, so a property
        // set later by another program is still found under it.
        auto r = owned(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The property's raw bytes and type; empty when absent or on an error.
    QByteArray property(xcb_window_t window,
                        xcb_atom_t name,
                        xcb_atom_t type,
                        uint32_t longs,
                        xcb_atom_t *actualType = nullptr,
                        uint8_t *format = nullptr)
    {
        // The read starts at offset 0 and leaves the property in place. The limit counts units of
        // four bytes, so longs = 1024 returns at most 4096 bytes and cuts off the rest.
        auto r = owned(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, name, type, 0, longs), nullptr));
        // The out parameters stay untouched here, so callers preset them. A property of another
        // type than asked for gets past this test, but the server sends no bytes for it.
        if (!r || r->type == XCB_ATOM_NONE)
            return {};
        if (actualType)
            *actualType = r->type;
        if (format)
            *format = r->format;
        return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    }

    std::vector<uint32_t>
    cardinals(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t longs)
    {
        // Stays 0 when the property is absent, so the test below also covers that case.
        uint8_t format = 0;
        const QByteArray bytes = property(window, name, type, longs, nullptr, &format);
        if (format != 32)
            return {};
        std::vector<uint32_t> values(size_t(bytes.size()) / 4);
        // An empty list (a window manager that has not filled it in yet) has no storage to copy to.
        if (!values.empty())
            std::memcpy(values.data(), bytes.constData(), values.size() * 4);
        return values;
    }

    // Bottom to top: the window manager's stacking list, else the root's children.
    std::vector<xcb_window_t> stacking()
    {
        // The window manager's list names client windows, while the fallback names the root's
        // children, which may be frames. Callers that need one kind map entries through
        // topLevel().
        std::vector<uint32_t> list = cardinals(root, clientListStacking, XCB_ATOM_WINDOW, 1u << 16);
        if (!list.empty())
            return {list.begin(), list.end()};
        auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree)
            return {};
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    // The root's child that holds the window (its frame under a window manager); 0 on an error.
    xcb_window_t topLevel(xcb_window_t window)
    {
        // Climbs one parent per round. For a client inside a frame, the first query yields the
        // frame as parent and the second yields the root, so the frame is returned. The bound of
        // 64 keeps the loop finite if windows are reparented meanwhile.
        for (int depth = 0; depth < 64 && window != 0; ++depth) {
            auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
            if (!tree)
                return 0;
            // The root has no parent and ends here too; it is not a top-level window, hence 0.
            if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
                return window == root ? 0 : window;
            window = tree->parent;
        }
        return 0;
    }

    // The window a window says it belongs to (WM_TRANSIENT_FOR); 0 for none.
    xcb_window_t transientFor(xcb_window_t window)
    {
        const std::vector<uint32_t> owner
            = cardinals(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        return owner.empty() ? 0 : owner[0];
    }

    bool viewable(xcb_window_t window, bool *overrideRedirect = nullptr)
    {
        auto attributes = owned(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        // A window destroyed since it was listed counts as not viewable, and overrideRedirect
        // keeps its old value.
        if (!attributes)
            return false;
        if (overrideRedirect)
            *overrideRedirect = attributes->override_redirect;
        return attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window's rectangle in root coordinates and its depth.
    bool geometry(xcb_window_t window, QRect &bounds, uint8_t *depth = nullptr)
    {
        auto g = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        if (!g)
            return false;
        // The geometry reply gives a position relative to the parent, so the window's origin is
        // translated to the root. A client at (5, 30) in a frame at (100, 100) comes out at (105,
        // 130).
        auto t = owned(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
        if (!t)
            return false;
        bounds = QRect(t->dst_x, t->dst_y, g->width, g->height);
        if (depth)
            *depth = g->depth;
        return true;
    }

    // Decides whether a window belongs in the list offered for sharing. A window may name several
    // types, and one normal or dialog type is enough; a window that names none counts as an
    // ordinary one.
    bool shareableType(xcb_window_t window)
    {
        const std::vector<uint32_t> types = cardinals(window, windowType, XCB_ATOM_ATOM, 32);
        if (types.empty())
            return true;
        for (uint32_t type : types)
            if (type == typeNormal || type == typeDialog)
                return true;
        return false;
    }

    // Decodes by the type asked for. Titles longer than 4096 bytes are cut, since the read stops
    // at 1024 units of four bytes.
    QString text(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        const QByteArray bytes = property(window, name, type, 1024);
        return type == utf8String ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }

    // Copies raw pixels of four bytes each into an image of its own, so the reply or shared
    // segment can be reused afterwards.
    static QImage toImage(const uint8_t *data, size_t length, int width, int height, uint8_t depth)
    {
        const size_t stride = size_t(width) * 4;
        // Guards the copy against a short reply: 100 by 50 pixels need 400 * 50 = 20000 bytes.
        if (width <= 0 || height <= 0 || length < stride * size_t(height))
            return {};
        QImage image(width,
                     height,
                     depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (image.isNull())
            return {};
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
            std::memcpy(line, data + stride * size_t(y), stride);
            // At depth 24 the fourth byte carries no defined value, while RGB32 expects it to be
            // 0xff.
            if (depth != 32)
                for (int x = 0; x < width; ++x)
                    line[x] |= 0xff000000u;
        }
        return image;
    }

    // A rectangle of a drawable of 24 or 32 bits per pixel.
    QImage getImage(xcb_drawable_t drawable, const QRect &rect, uint8_t depth)
    {
        // Other depths may be packed differently, and toImage() reads four bytes per pixel.
        if (rect.isEmpty() || (depth != 24 && depth != 32))
            return {};
        auto r = owned(xcb_get_image_reply(c,
                                           xcb_get_image(c,
                                                         XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                         drawable,
                                                         int16_t(rect.x()),
                                                         int16_t(rect.y()),
                                                         uint16_t(rect.width()),
                                                         uint16_t(rect.height()),
                                                         ~0u),
                                           nullptr));
        // The server refuses a rectangle that reaches outside the drawable, or a drawable that is
        // gone; both end as a null image.
        if (!r)
            return {};
        return toImage(xcb_get_image_data(r.get()),
                       size_t(xcb_get_image_data_length(r.get())),
                       rect.width(),
                       rect.height(),
                       depth);
    }

    // Can be called in any state, including half way through a failed reservation, because each
    // part is tested on its own and reset.
    void releaseShm()
    {
        if (segment)
            xcb_shm_detach(c, segment);
        if (shmData)
            shmdt(shmData);
        segment = 0;
        shmData = nullptr;
        shmSize = 0;
    }

    // Makes the shared segment at least this large. It only grows: after a 1920 by 1080 picture
    // (8294400 bytes), smaller ones reuse it without a new attach.
    bool reserveShm(size_t size)
    {
        if (shmSize >= size)
            return true;
        // Also resets shmSize to 0, so a failure below cannot leave an old size standing for a
        // segment that is gone.
        releaseShm();
        shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shmId < 0)
            return false;
        void *memory = shmat(shmId, nullptr, 0);
        // Marked for removal now: it goes when both sides have let go of it.
        shmctl(shmId, IPC_RMID, nullptr);
        if (memory == reinterpret_cast<void *>(-1))
            return false;
        // Stored before the server attaches, so that releaseShm() can unmap it if that fails.
        shmData = static_cast<uint8_t *>(memory);
        segment = xcb_generate_id(c);
        // The checked form waits for the server's verdict, so a refusal is known before a picture
        // is requested through the segment.
        if (auto *error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, shmId, 0))) {
            std::free(error);
            // The server did not attach this id, so releaseShm() must not send a detach for it.
            segment = 0;
            releaseShm();
            return false;
        }
        shmSize = size;
        return true;
    }

    // A rectangle of the root window that lies on the screen.
    QImage rootImage(const QRect &rect)
    {
        if (rootDepth != 24 && rootDepth != 32)
            return {};
        const size_t size = size_t(rect.width()) * size_t(rect.height()) * 4;
        // Shared memory fails for a server on another machine: then it is not tried again.
        if (shm && !reserveShm(size))
            shm = false;
        if (shm) {
            // The server writes the pixels into the segment at offset 0. toImage() copies them out
            // before the next request can overwrite them.
            auto r = owned(xcb_shm_get_image_reply(c,
                                                   xcb_shm_get_image(c,
                                                                     root,
                                                                     int16_t(rect.x()),
                                                                     int16_t(rect.y()),
                                                                     uint16_t(rect.width()),
                                                                     uint16_t(rect.height()),
                                                                     ~0u,
                                                                     XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                                     segment,
                                                                     0),
                                                   nullptr));
            // A single failed request falls through to the plain one below, and shm stays on for
            // the next picture.
            if (r)
                return toImage(shmData, size, rect.width(), rect.height(), rootDepth);
        }
        return getImage(root, rect, rootDepth);
    }

    // A part of a top-level window from its off-screen copy, else from the window itself.
    QImage windowPart(xcb_window_t topLevel, const QRect &part, uint8_t depth)
    {
        if (composite) {
            // The pixmap is named afresh for each picture, because the server gives a window a new
            // one when it is resized or mapped again; an old name would keep showing the old
            // contents.
            const xcb_pixmap_t pixmap = xcb_generate_id(c);
            // Naming fails for a window that is not viewable or not redirected, and the window
            // itself is read then.
            auto *error = xcb_request_check(
                c, xcb_composite_name_window_pixmap_checked(c, topLevel, pixmap));
            if (!error) {
                QImage image = getImage(pixmap, part, depth);
                xcb_free_pixmap(c, pixmap);
                return image;
            }
            std::free(error);
        }
        // Without an off-screen copy, areas covered by other windows need not hold this window's
        // own pixels.
        return getImage(topLevel, part, depth);
    }

    // The part of a top-level window that shows, in its own coordinates: its bounding shape. A
    // shaped window's off-screen copy still spans its whole rectangle, and what lies there outside
    // the shape is whatever the screen held when the copy was made, never updated since.
    QRegion visibleRegion(xcb_window_t window, const QRect &bounds)
    {
        const QRegion whole(QRect(QPoint(0, 0), bounds.size()));
        // Without the extension, or when the query fails, the window counts as a plain rectangle.
        if (!shape)
            return whole;
        auto r = owned(xcb_shape_get_rectangles_reply(
            c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr));
        if (!r)
            return whole;
        const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(r.get());
        const int count = xcb_shape_get_rectangles_rectangles_length(r.get());
        std::vector<QRect> list;
        list.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            if (rects[i].width > 0 && rects[i].height > 0)
                list.emplace_back(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        QRegion region;
        // setRects() demands sorted rectangles that do not overlap, which this ordering promises.
        // Any other ordering is united one rectangle at a time, which is slower but makes no such
        // demand.
        if (r->ordering == XCB_CLIP_ORDERING_YX_BANDED)
            region.setRects(list.data(), int(list.size()));
        else
            for (const QRect &rect : list)
                region += rect;
        // A shape may reach beyond the window's rectangle, where there is no picture to take.
        return region.intersected(whole);
    }

    // The desktop's background picture in the rectangle; black without one.
    QImage background(const QRect &rect)
    {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        // The root property holds the id of a pixmap, which may already be freed; the geometry
        // query below finds that out.
        const std::vector<uint32_t> pixmap = cardinals(root, rootPixmap, XCB_ATOM_PIXMAP, 1);
        if (pixmap.empty() || pixmap[0] == 0)
            return image;
        auto g = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap[0]), nullptr));
        if (!g)
            return image;
        // A request beyond the pixmap's edge would fail as a whole, so only the overlap is read
        // and the rest stays black. An empty overlap gives a null picture from getImage().
        const QRect part = rect.intersected(QRect(0, 0, g->width, g->height));
        const QImage picture = getImage(pixmap[0], part, g->depth);
        if (!picture.isNull()) {
            QPainter painter(&image);
            painter.drawImage(part.topLeft() - rect.topLeft(), picture);
        }
        return image;
    }
};

// Connects and gathers all that the other methods take for granted. An empty name lets xcb use the
// DISPLAY variable. Returns null when the connection fails or the screen does not exist; Private's
// destructor then closes the connection.
std::shared_ptr<ScreenCaptureX11> ScreenCaptureX11::open(const QByteArray &displayName)
{
    auto d = std::make_unique<Private>();
    int screenNumber = 0;
    d->c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(d->c))
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(d->c));
    // xcb offers the screens only as an iterator, so it is stepped forward to the one the display
    // name selects; rem reaches 0 if there are fewer.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    d->root = screens.data->root;
    d->screen = QSize(screens.data->width_in_pixels, screens.data->height_in_pixels);
    d->rootDepth = screens.data->root_depth;

    d->clientListStacking = d->atom("_NET_CLIENT_LIST_STACKING");
    d->windowType = d->atom("_NET_WM_WINDOW_TYPE");
    d->typeNormal = d->atom("_NET_WM_WINDOW_TYPE_NORMAL");
    d->typeDialog = d->atom("_NET_WM_WINDOW_TYPE_DIALOG");
    d->wmName = d->atom("_NET_WM_NAME");
    d->utf8String = d->atom("UTF8_STRING");
    d->wmPid = d->atom("_NET_WM_PID");
    d->wmIcon = d->atom("_NET_WM_ICON");
    d->rootPixmap = d->atom("_XROOTPMAP_ID");

    // Naming a window's pixmap came with version 0.2 of the extension, so older servers count as
    // having none.
    if (auto r = owned(xcb_composite_query_version_reply(
            d->c, xcb_composite_query_version(d->c, 0, 4), nullptr)))
        d->composite = r->major_version > 0 || r->minor_version >= 2;
    if (auto r = owned(xcb_shm_query_version_reply(d->c, xcb_shm_query_version(d->c), nullptr)))
        d->shm = true;
    if (auto r = owned(
            xcb_xfixes_query_version_reply(d->c, xcb_xfixes_query_version(d->c, 4, 0), nullptr)))
        d->xfixes = r->major_version >= 2;
    if (const xcb_query_extension_reply_t *extension = xcb_get_extension_data(d->c, &xcb_shape_id))
        d->shape = extension->present;

    if (d->composite) {
        // A compositing manager keeps every window's off-screen copy already; without one the
        // server is asked to keep them (automatic redirection shows no difference on screen).
        const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
        auto owner = owned(xcb_get_selection_owner_reply(
            d->c, xcb_get_selection_owner(d->c, d->atom(selection.constData())), nullptr));
        // A refusal is only freed, not reported: windowPart() then falls back for windows whose
        // pixmap cannot be named.
        if (!owner || owner->owner == XCB_WINDOW_NONE) {
            if (auto *error
                = xcb_request_check(d->c,
                                    xcb_composite_redirect_subwindows_checked(
                                        d->c, d->root, XCB_COMPOSITE_REDIRECT_AUTOMATIC)))
                std::free(error);
        }
    }
    return std::shared_ptr<ScreenCaptureX11>(new ScreenCaptureX11(std::move(d)));
}

ScreenCaptureX11::ScreenCaptureX11(std::unique_ptr<Private> d)
    : d(std::move(d))
{}

// Defined here, where Private is complete, since deleting it needs the full type.
ScreenCaptureX11::~ScreenCaptureX11() = default;

QSize ScreenCaptureX11::screenSize()
{
    std::lock_guard lock(m_mutex);
    return d->screen;
}

// Walks the stacking list backwards, so the result runs front to back. Windows that are unmapped,
// bypass the window manager (menus and tooltips do) or vanish during the walk are left out.
std::vector<CapturedWindow> ScreenCaptureX11::windowList()
{
    std::lock_guard lock(m_mutex);
    std::vector<CapturedWindow> list;
    const std::vector<xcb_window_t> stacking = d->stacking();
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const xcb_window_t window = *it;
        bool overrideRedirect = false;
        if (!d->viewable(window, &overrideRedirect) || overrideRedirect
            || !d->shareableType(window))
            continue;
        CapturedWindow entry;
        entry.number = window;
        if (!d->geometry(window, entry.bounds))
            continue;
        // The UTF-8 title is preferred; the older Latin-1 property serves programs that set only
        // that one.
        entry.name = d->text(window, d->wmName, d->utf8String);
        if (entry.name.isEmpty())
            entry.name = d->text(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        // WM_CLASS: the instance name, a zero byte, the class name, a zero byte.
        const QList<QByteArray> wmClass
            = d->property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256).split('\0');
        // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty piece, so index 1 is the
        // class name.
        if (wmClass.size() >= 2)
            entry.ownerName = QString::fromLatin1(wmClass.at(1));
        const std::vector<uint32_t> pid = d->cardinals(window, d->wmPid, XCB_ATOM_CARDINAL, 1);
        if (!pid.empty())
            entry.ownerPid = pid[0];
        list.push_back(entry);
    }
    return list;
}

std::optional<QRect> ScreenCaptureX11::windowBounds(uint32_t window)
{
    std::lock_guard lock(m_mutex);
    // Gives 0 for the root itself and for a window that is gone, so neither gets bounds.
    const xcb_window_t top = d->topLevel(window);
    QRect bounds;
    if (!top || !d->viewable(top) || !d->viewable(window) || !d->geometry(window, bounds))
        return std::nullopt;
    return bounds;
}

// Off-screen copies exist for the root's children, so the picture is cut out of the top-level
// window's copy, leaving out the frame around the client.
QImage ScreenCaptureX11::windowImage(uint32_t window)
{
    std::lock_guard lock(m_mutex);
    const xcb_window_t top = d->topLevel(window);
    QRect bounds;
    QRect topBounds;
    uint8_t depth = 0;
    if (!top || !d->viewable(top) || !d->geometry(window, bounds)
        || !d->geometry(top, topBounds, &depth))
        return {};
    // Moves the window into its top-level window's coordinates: at (105, 130) in a frame at (100,
    // 100), the part starts at (5, 30).
    const QRect part = bounds.translated(-topBounds.topLeft());
    QImage image = d->windowPart(top, part, depth);
    // Outside a shaped window's shape its copy holds whatever the screen showed when the copy was
    // made (other windows' pixels, never updated since): the picture is black there instead.
    const QRegion hidden = QRegion(part) - d->visibleRegion(top, topBounds);
    if (!image.isNull() && !hidden.isEmpty()) {
        // A premultiplied picture from a 32-bit window becomes RGB32 here, but only if something
        // has to be blacked out.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setClipRegion(hidden.translated(-part.topLeft()));
        painter.fillRect(image.rect(), Qt::black);
    }
    return image;
}

QImage ScreenCaptureX11::rectImage(const QRect &rect)
{
    std::lock_guard lock(m_mutex);
    if (rect.isEmpty())
        return {};
    // The server refuses a root rectangle that leaves the screen, so only the overlap is requested
    // and the rest is black. With nothing on screen the image is all black, not null.
    const QRect onScreen = rect.intersected(QRect(QPoint(0, 0), d->screen));
    if (onScreen == rect)
        return d->rootImage(rect);
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    if (!onScreen.isEmpty()) {
        const QImage part = d->rootImage(onScreen);
        if (part.isNull())
            return {};
        QPainter painter(&image);
        painter.drawImage(onScreen.topLeft() - rect.topLeft(), part);
    }
    return image;
}

// Rebuilds what the window hides by painting the background and then the windows stacked under it
// from bottom to top. Returns a null image if the window is not viewable or not in the stacking
// list.
QImage ScreenCaptureX11::imageBelowWindow(uint32_t window, const QRect &rect)
{
    std::lock_guard lock(m_mutex);
    if (rect.isEmpty())
        return {};
    const xcb_window_t top = d->topLevel(window);
    if (!top || !d->viewable(top))
        return {};
    std::vector<xcb_window_t> below;
    bool found = false;
    for (const xcb_window_t entry : d->stacking()) {
        // Entries may be clients inside frames, so both sides are compared by their top-level
        // windows.
        const xcb_window_t entryTop = d->topLevel(entry);
        if (entryTop == top) {
            found = true;
            break;
        }
        // The window's own windows (its borders, its pop-ups) go with it wherever they stack.
        const xcb_window_t owner = d->transientFor(entry);
        if (owner && d->topLevel(owner) == top)
            continue;
        // Several entries can share one top-level window; it is painted once, at its lowest place.
        if (entryTop && std::find(below.begin(), below.end(), entryTop) == below.end())
            below.push_back(entryTop);
    }
    if (!found)
        return {};
    QImage image = d->background(rect);
    QPainter painter(&image);
    for (const xcb_window_t entry : below) {
        QRect bounds;
        uint8_t depth = 0;
        if (!d->viewable(entry) || !d->geometry(entry, bounds, &depth) || !bounds.intersects(rect))
            continue;
        // Only what the window shows covers what lies below it.
        const QRegion shown = d->visibleRegion(entry, bounds).translated(bounds.topLeft());
        // With rect at (100, 100) sized 200 by 200 and a full window at (50, 50) sized 100 by 100,
        // the part is 50 by 50 at (100, 100). It is read from (50, 50) in the window and drawn at
        // (0, 0) in the image.
        const QRect part = shown.boundingRect().intersected(rect);
        if (part.isEmpty())
            continue;
        const QImage picture = d->windowPart(entry, part.translated(-bounds.topLeft()), depth);
        if (picture.isNull())
            continue;
        const QRegion clip = shown.intersected(part);
        // The picture already covers exactly this rectangle, so no clip is needed; switching it
        // off also drops the one left by the window before.
        if (clip.rectCount() == 1 && clip.boundingRect() == part)
            painter.setClipping(false);
        else
            painter.setClipRegion(clip.translated(-rect.topLeft()));
        painter.drawImage(part.topLeft() - rect.topLeft(), picture);
    }
    return image;
}

std::optional<QPoint> ScreenCaptureX11::pointerPosition()
{
    std::lock_guard lock(m_mutex);
    auto r = owned(xcb_query_pointer_reply(d->c, xcb_query_pointer(d->c, d->root), nullptr));
    // The coordinates belong to another root when the pointer is on a different screen of the
    // display.
    if (!r || !r->same_screen)
        return std::nullopt;
    return QPoint(r->root_x, r->root_y);
}

CapturedCursor ScreenCaptureX11::cursor()
{
    std::lock_guard lock(m_mutex);
    if (!d->xfixes)
        return {};
    auto r = owned(
        xcb_xfixes_get_cursor_image_reply(d->c, xcb_xfixes_get_cursor_image(d->c), nullptr));
    if (!r || r->width == 0 || r->height == 0 || r->width > LargestCursorSide
        || r->height > LargestCursorSide)
        return {};
    const size_t pixels = size_t(r->width) * r->height;
    // The copy below trusts the stated size, so the reply must really hold that many pixels.
    if (size_t(xcb_xfixes_get_cursor_image_cursor_image_length(r.get())) < pixels)
        return {};
    QImage image(r->width, r->height, QImage::Format_ARGB32_Premultiplied);
    std::memcpy(image.bits(), xcb_xfixes_get_cursor_image_cursor_image(r.get()), pixels * 4);
    // Keeps the hot spot inside the picture: 30 in a cursor 24 wide becomes 23.
    const QPoint hotSpot(qBound(0, int(r->xhot), r->width - 1),
                         qBound(0, int(r->yhot), r->height - 1));
    return {image, hotSpot};
}

QImage ScreenCaptureX11::applicationIcon(uint32_t window)
{
    std::lock_guard lock(m_mutex);
    // The limit of 4194304 values leaves room for several sizes of one icon; an icon cut off by it
    // is dropped by the length check in iconFromProperty().
    const std::vector<uint32_t> values
        = d->cardinals(window, d->wmIcon, XCB_ATOM_CARDINAL, 1u << 22);
    return iconFromProperty(values.data(), values.size());
}

// The property holds icons one after another, each as width, height and then its pixels. The
// largest by pixel count wins, and the first of equals. It touches no shared state and so needs no
// lock.
QImage ScreenCaptureX11::iconFromProperty(const uint32_t *values, size_t count)
{
    size_t best = 0;
    uint64_t bestPixels = 0;
    for (size_t at = 0; at + 2 <= count;) {
        const uint32_t width = values[at];
        const uint32_t height = values[at + 1];
        // A bad size ends the walk, because the start of the next icon can no longer be worked
        // out; the best one found so far is still used.
        if (width == 0 || height == 0 || width > LargestCursorSide || height > LargestCursorSide)
            break;
        const uint64_t pixels = uint64_t(width) * height;
        // The loop condition keeps this subtraction from wrapping. With a 16 by 16 and a 32 by 32
        // icon, count is 258 + 1026 = 1284; at 258 there are 1284 - 258 - 2 = 1024 values left,
        // just enough for the second.
        if (pixels > count - at - 2)
            break;
        if (pixels > bestPixels) {
            best = at;
            bestPixels = pixels;
        }
        at += 2 + size_t(pixels);
    }
    if (bestPixels == 0)
        return {};
    const int width = int(values[best]);
    const int height = int(values[best + 1]);
    // The property's colours are not multiplied by alpha, so they are read as plain ARGB32 and
    // converted at the end.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        std::memcpy(
            image.scanLine(y), values + best + 2 + size_t(y) * size_t(width), size_t(width) * 4);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
