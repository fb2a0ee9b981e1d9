#include "sharing/AsAnnoWindow.h"

#include "sharing/AsAnnoDrawView.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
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
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowTransparentForInput, transparent);
    if (wasVisible)
        show();
    updateShape();
}

void AsAnnoWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    xcb_connection_t *connection = x11Connection();
    m_shapedToDrawing = connection && !compositingActive(connection);
    updateShape();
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
    if (!m_liveShape.subtracted(live).isEmpty()) {
        // Something left the live area: only a whole shape takes it away again.
        updateShape();
        return;
    }
    // A growing stroke: the server adds the few rectangles of the live area to what it holds,
    // instead of receiving the committed drawing's many rectangles on every mouse move.
    const QRegion added = live.subtracted(m_liveShape);
    m_liveShape = live;
    if (added.isEmpty())
        return;
    setShape(connection,
             xcb_window_t(winId()),
             XCB_SHAPE_SK_BOUNDING,
             added.translated(m_drawView->pos()),
             XCB_SHAPE_SO_UNION);
    xcb_flush(connection);
}

void AsAnnoWindow::updateShape()
{
    xcb_connection_t *connection = x11Connection();
    if (!m_shapedToDrawing || !connection || !isVisible())
        return;
    const auto window = xcb_window_t(winId());
    m_liveShape = m_drawView->liveArea();
    setShape(connection, window, XCB_SHAPE_SK_BOUNDING, visibleShape());
    // Input follows the tool code, not the drawing: the whole window while a tool is on.
    const QRegion input = m_drawView->selectTag() == AsAnnoCode::Off ? QRegion() : QRegion(rect());
    setShape(connection, window, XCB_SHAPE_SK_INPUT, input);
    xcb_flush(connection);
}
