#include "sharing/AsAnnoWindow.h"

#include "sharing/AsAnnoDrawView.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether a compositing manager owns the screen's selection; true when it cannot be told.
bool compositingActive(xcb_connection_t *connection)
{
    const QByteArray name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    if (!atom)
        return true;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    std::free(atom);
    const bool active = !owner || owner->owner != XCB_NONE;
    std::free(owner);
    return active;
}

void setShape(xcb_connection_t *connection,
              xcb_window_t window,
              xcb_shape_kind_t kind,
              const QRegion &region,
              xcb_shape_op_t operation = XCB_SHAPE_SO_SET)
{
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect &r : region)
        rectangles.push_back(
            {int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    xcb_shape_rectangles(connection,
                         operation,
                         kind,
                         XCB_CLIP_ORDERING_UNSORTED,
                         window,
                         0,
                         0,
                         uint32_t(rectangles.size()),
                         rectangles.data());
}

} // namespace

AsAnnoWindow::AsAnnoWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName("AsAnnoWindow");
    setWindowTitle(QStringLiteral("共享标注"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_drawView = new AsAnnoDrawView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_drawView);
    connect(m_drawView,
            &AsAnnoDrawView::cacheImageChanged,
            this,
            &AsAnnoWindow::annotationCacheChanged);
    connect(m_drawView, &AsAnnoDrawView::cacheImageChanged, this, &AsAnnoWindow::cacheChanged);
    connect(m_drawView, &AsAnnoDrawView::liveAreaChanged, this, &AsAnnoWindow::liveAreaChanged);
    m_grabRetry = new QTimer(this);
    m_grabRetry->setSingleShot(true);
    m_grabRetry->setInterval(50);
    connect(m_grabRetry, &QTimer::timeout, this, &AsAnnoWindow::updatePointerGrab);
}

void AsAnnoWindow::showOverScreen(QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    show();
    raise();
}

void AsAnnoWindow::changeCursorStatus(int64_t code)
{
    m_drawView->changeCursorStatus(code);
    applyInputTransparency();
}

void AsAnnoWindow::changeAnnoColor(const QColor &color)
{
    m_drawView->setLineColor(color);
}

void AsAnnoWindow::changeAnnoColor(const QColor &color, double lineWidth)
{
    m_drawView->setLineColor(color);
    m_drawView->setLineWidth(lineWidth);
    m_drawView->initialCacheImage();
}

void AsAnnoWindow::changeFontSize(double size)
{
    m_drawView->setFontSize(size);
}

void AsAnnoWindow::removeAllAnno()
{
    m_drawView->removeAll();
}

void AsAnnoWindow::resetAnnoColorAndType(int64_t code, const QColor &color)
{
    changeCursorStatus(code);
    changeAnnoColor(color);
    m_drawView->initialCacheImage();
}

int64_t AsAnnoWindow::cursorStatus() const
{
    return m_drawView->selectTag();
}

int AsAnnoWindow::annoCount() const
{
    return int(m_drawView->asAnnos().size());
}

QImage AsAnnoWindow::annotationCache() const
{
    return m_drawView->tempCacheImage();
}

void AsAnnoWindow::applyInputTransparency()
{
    const bool transparent = m_drawView->selectTag() == AsAnnoCode::Off;
    if (testAttribute(Qt::WA_TransparentForMouseEvents) == transparent)
        return;
    setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    // The window must keep its place in the stack, below the sharer's tool window: a desktop share
    // takes only what lies below that one. A change of the widget's flags would make a new native
    // window, mapped above every other; new flags on the native window would restate its type and
    // layer, which a window manager answers by raising it. On X11 the input shape (updateShape)
    // lets the input through instead; elsewhere the native window takes the flag.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, transparent);
    overrideWindowFlags(flags);
    QWindow *handle = windowHandle();
    if (handle && (!x11Connection() || handle->flags().testFlag(Qt::WindowTransparentForInput)))
        handle->setFlags(flags);
    updateShape();
    m_grabTries = 0;
    updatePointerGrab();
}

void AsAnnoWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    xcb_connection_t *connection = x11Connection();
    m_shapedToDrawing = connection && !compositingActive(connection);
    updateShape();
    // The window is mapped after this event: the first try comes from the event loop.
    m_grabTries = 0;
    m_grabRetry->start(0);
}

void AsAnnoWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    releasePointerGrab();
}

void AsAnnoWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The input region covers the whole window while a tool is on.
    updateShape();
}

void AsAnnoWindow::updatePointerGrab()
{
    xcb_connection_t *connection = x11Connection();
    const bool wanted = m_shapedToDrawing && connection && isVisible()
                        && m_drawView->selectTag() != AsAnnoCode::Off;
    if (!wanted) {
        releasePointerGrab();
        return;
    }
    if (m_pointerGrabbed)
        return;
    const uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                            | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW
                            | XCB_EVENT_MASK_LEAVE_WINDOW;
    // Owner events: this program's windows get their own events as usual. No cursor of the grab's
    // own: the tool's cursor shows wherever the pointer is.
    xcb_grab_pointer_reply_t *reply = xcb_grab_pointer_reply(connection,
                                                             xcb_grab_pointer(connection,
                                                                              1,
                                                                              xcb_window_t(winId()),
                                                                              events,
                                                                              XCB_GRAB_MODE_ASYNC,
                                                                              XCB_GRAB_MODE_ASYNC,
                                                                              XCB_WINDOW_NONE,
                                                                              XCB_CURSOR_NONE,
                                                                              XCB_CURRENT_TIME),
                                                             nullptr);
    m_pointerGrabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (m_pointerGrabbed)
        return;
    // Not viewable yet, or another program holds the pointer for a moment: for up to 5 s.
    if (++m_grabTries < 100)
        m_grabRetry->start(50);
}

void AsAnnoWindow::releasePointerGrab()
{
    m_grabRetry->stop();
    if (!m_pointerGrabbed)
        return;
    m_pointerGrabbed = false;
    if (xcb_connection_t *connection = x11Connection()) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
}

QRegion AsAnnoWindow::visibleShape() const
{
    return m_cacheShape.united(m_drawView->liveArea()).translated(m_drawView->pos());
}

void AsAnnoWindow::cacheChanged(const QImage &cache)
{
    m_cacheShape
        = cache.isNull() ? QRegion() : QRegion(QBitmap::fromImage(cache.createAlphaMask()));
    updateShape();
}

void AsAnnoWindow::liveAreaChanged()
{
    xcb_connection_t *connection = x11Connection();
    if (!m_shapedToDrawing || !connection || !isVisible())
        return;
    const QRegion live = m_drawView->liveArea();
    // The server holds the committed drawing and the last live area. Only the difference goes to
    // it, a few rectangles, instead of the committed drawing's many on every mouse move: what
    // left the live area is taken away, and the committed drawing under it put back.
    const QRegion removed = m_liveShape.subtracted(live);
    const QRegion added = live.subtracted(m_liveShape).united(m_cacheShape.intersected(removed));
    m_liveShape = live;
    const auto window = xcb_window_t(winId());
    const QPoint offset = m_drawView->pos();
    if (!removed.isEmpty())
        setShape(connection,
                 window,
                 XCB_SHAPE_SK_BOUNDING,
                 removed.translated(offset),
                 XCB_SHAPE_SO_SUBTRACT);
    if (!added.isEmpty())
        setShape(connection,
                 window,
                 XCB_SHAPE_SK_BOUNDING,
                 added.translated(offset),
                 XCB_SHAPE_SO_UNION);
    if (!removed.isEmpty() || !added.isEmpty())
        xcb_flush(connection);
}

void AsAnnoWindow::updateShape()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !isVisible())
        return;
    const auto window = xcb_window_t(winId());
    if (m_shapedToDrawing) {
        m_liveShape = m_drawView->liveArea();
        setShape(connection, window, XCB_SHAPE_SK_BOUNDING, visibleShape());
    }
    // Input follows the tool code, not the drawing: the whole window while a tool is on.
    const QRegion input = m_drawView->selectTag() == AsAnnoCode::Off ? QRegion() : QRegion(rect());
    setShape(connection, window, XCB_SHAPE_SK_INPUT, input);
    xcb_flush(connection);
}
