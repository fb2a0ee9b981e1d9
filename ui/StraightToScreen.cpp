#include "ui/StraightToScreen.h"

#include <QBackingStore>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace StraightToScreen {

namespace {

struct Flushed
{
    const QBackingStore *store = nullptr;
    QRect area;
};

// The last flushes, the n-th at n % Kept: more than nine tiles, a share and a clock flush between
// two steps of the guide.
constexpr uint64_t Kept = 64;
// Set on widgets that paint no pixel.
const char *const DrawsNothingProperty = "_orv_draws_nothing";
Flushed g_flushed[Kept];
uint64_t g_flushCount = 0;

// An area this small goes to the X server inside the request itself. The backing store's own flush
// builds a clip list and a shared-memory request around it and keeps books on both, which for a
// clock's digits costs several times the copy of their pixels.
constexpr std::size_t SmallAreaBytes = 16 * 1024;

// The pixels of a small area of a window sent in one put-image request; false where the server
// would not read them as the backing store holds them (another byte order or pixel size).
bool sendInRequest(const Target &target)
{
    const std::size_t rowBytes = std::size_t(target.area.width()) * 4;
    if (rowBytes * std::size_t(target.area.height()) > SmallAreaBytes)
        return false;
    xcb_connection_t *connection = xcbConnection();
    if (!connection || xcb_connection_has_error(connection))
        return false;
    // The backing store holds 32 bits a pixel whatever the window's depth.
    const uint8_t depth = serverDepth(connection, target);
    if (depth == 0)
        return false;
    const auto window = uint32_t(target.window->winId());
    // A graphics context of its own, gone after the request: no state to keep across
    // connections. No exposure events: the window's pixels come from the backing store already.
    const uint32_t context = xcb_generate_id(connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(connection, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The request takes the rows back to back.
    uint8_t rows[SmallAreaBytes];
    const uchar *from = target.bits();
    const qsizetype stride = target.stride();
    for (int y = 0; y < target.area.height(); ++y)
        std::memcpy(rows + std::size_t(y) * rowBytes, from + y * stride, rowBytes);
    xcb_put_image(connection,
                  XCB_IMAGE_FORMAT_Z_PIXMAP,
                  window,
                  context,
                  uint16_t(target.area.width()),
                  uint16_t(target.area.height()),
                  int16_t(target.area.x()),
                  int16_t(target.area.y()),
                  0,
                  depth,
                  uint32_t(rowBytes * std::size_t(target.area.height())),
                  rows);
    xcb_free_gc(connection, context);
    xcb_flush(connection);
    return true;
}

} // namespace

xcb_connection_t *xcbConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

uint8_t serverDepth(xcb_connection_t *connection, const Target &target)
{
    if (!target.window)
        return 0;
    // Kept on the window with the native window's id it was asked for.
    static const char *const DepthProperty = "_orv_xcb_depth";
    const auto id = uint32_t(target.window->winId());
    const quint64 kept = target.window->property(DepthProperty).toULongLong();
    uint8_t depth = 0;
    if (kept != 0 && kept >> 8 == id) {
        depth = uint8_t(kept & 0xff);
    } else {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &free);
        if (!geometry)
            return 0;
        depth = geometry->depth;
        target.window->setProperty(DepthProperty, quint64(id) << 8 | depth);
    }
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return 0;
    const xcb_format_t *format = xcb_setup_pixmap_formats(setup);
    const int count = xcb_setup_pixmap_formats_length(setup);
    for (int i = 0; i < count; ++i) {
        if (format[i].depth == depth)
            return format[i].bits_per_pixel == 32 && format[i].scanline_pad == 32 ? depth : 0;
    }
    return 0;
}

[[gnu::hot]] uint64_t flushCount()
{
    return g_flushCount;
}

[[gnu::hot]] bool flushedInto(const QBackingStore *store, const QRect &area, uint64_t since)
{
    if (g_flushCount - since > Kept)
        return true;
    for (uint64_t n = since; n < g_flushCount; ++n) {
        const Flushed &flushed = g_flushed[n % Kept];
        if (flushed.store == store && flushed.area.intersects(area))
            return true;
    }
    return false;
}

uchar *Target::bits() const
{
    return image->bits() + qsizetype(area.y()) * image->bytesPerLine() + qsizetype(area.x()) * 4;
}

int Target::stride() const
{
    return int(image->bytesPerLine());
}

void Target::flush() const
{
    g_flushed[g_flushCount % Kept] = {store, area};
    ++g_flushCount;
    if (!sendInRequest(*this))
        store->flush(QRegion(area), window);
}

std::optional<Target> targetFor(QWidget *widget)
{
    static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!xcb || !widget->isVisible() || !widget->updatesEnabled())
        return std::nullopt;
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    QBackingStore *store = top->backingStore();
    // A window with OpenGL-drawn parts is composed as a whole on each flush: not this one. (A
    // widget's pixel ratio is its window's.)
    if (!handle || !handle->isExposed() || handle->devicePixelRatio() != 1.0
        || handle->surfaceType() != QSurface::RasterSurface || !store
        || store->size() != top->size() || top->testAttribute(Qt::WA_TranslucentBackground))
        return std::nullopt;
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached() || image->devicePixelRatio() != 1.0)
        return std::nullopt;
    // What shows of the widget: its rectangle within every ancestor's.
    const QRect whole(widget->mapTo(top, QPoint(0, 0)), widget->size());
    QRect area = whole & top->rect();
    for (const QWidget *node = widget->parentWidget(); node && node != top;
         node = node->parentWidget())
        area &= QRect(node->mapTo(top, QPoint(0, 0)), node->size());
    if (area.isEmpty() || !image->rect().contains(area))
        return std::nullopt;
    for (const QWidget *node = widget; node; node = node->parentWidget()) {
        if (node->graphicsEffect())
            return std::nullopt;
        // A mask that leaves the whole rectangle in clips nothing of it.
        if (!node->mask().isEmpty()
            && !(QRegion(area) - node->mask().translated(node->mapTo(top, QPoint(0, 0)))).isEmpty())
            return std::nullopt;
        if (node == top)
            break;
        // A native child window of its own would hide what is sent to the window's.
        if (node->internalWinId())
            return std::nullopt;
    }
    return Target{image, area, area.topLeft() - whole.topLeft(), store, handle, handle->winId()};
}

bool stillHolds(const Target &target)
{
    // The window going takes its backing store with it.
    return target.window && target.window->isExposed()
           && target.store->paintDevice() == target.image && target.image->isDetached()
           && target.image->rect().contains(target.area);
}

void setDrawsNothing(QWidget *widget)
{
    widget->setProperty(DrawsNothingProperty, true);
}

std::vector<Above> widgetsAbove(QWidget *widget, bool withChildren)
{
    QWidget *top = widget->window();
    const QPoint origin = widget->mapTo(top, QPoint(0, 0));
    const QRect area(origin, widget->size());
    std::vector<Above> above;
    // `place` is the widget's rectangle in the coordinates of the other's parent: most others are
    // left by their geometry alone.
    const auto consider = [&](QObject *object, const QRect &place) {
        auto *other = qobject_cast<QWidget *>(object);
        if (!other || other->isWindow() || !other->isVisible()
            || other->property(DrawsNothingProperty).toBool())
            return;
        const QGraphicsEffect *effect = other->graphicsEffect();
        if (!effect && !other->geometry().intersects(place))
            return;
        // A masked widget draws only within its mask; a shade or other effect draws around the
        // widget too.
        QRegion covered = other->mask().isEmpty() ? QRegion(other->rect()) : other->mask();
        if (effect)
            covered = effect->boundingRectFor(QRectF(other->rect())).toAlignedRect();
        covered.translate(other->mapTo(top, QPoint(0, 0)));
        covered &= area;
        if (!covered.isEmpty())
            above.push_back({other, covered.translated(-origin)});
    };
    if (withChildren) {
        for (QObject *child : widget->children())
            consider(child, widget->rect());
    }
    QRect place = QRect(QPoint(0, 0), widget->size());
    for (QWidget *node = widget; node && node != top; node = node->parentWidget()) {
        place.translate(node->pos());
        const QObjectList &siblings = node->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(node) + 1; i < siblings.size(); ++i)
            consider(siblings.at(i), place);
    }
    return above;
}

} // namespace StraightToScreen
