#include "bridge/UserInfoBits.h"
#include "documents/DocView.h"
#include "documents/DocViewNames.h"
#include "frameworks/pensdk/PenDeviceManager.h"
#include "platform/ImageCatalogue.h"
#include "roomstate/RoomState.h"
#include "ui/Geometry.h"

#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

using DocViewNames::AnnoLine;
using DocViewNames::AnnoPen;
using DocViewNames::AnnoRectangle;
using DocViewNames::LightPen;

constexpr qreal PenPictureSide = 25;

bool isFreePen(const QString &kind)
{
    return kind == AnnoPen || kind == LightPen;
}

bool isDrawingTool(const QString &kind)
{
    return isFreePen(kind) || kind == AnnoLine || kind == AnnoRectangle;
}

// The drawing view's tool-bar tag for a tool kind and pen type; -1 when they choose no layer.
long layerTag(const QString &kind, int64_t penType)
{
    if (kind == AnnoPen)
        return 2;
    if (kind == LightPen)
        return 3;
    if (kind == AnnoLine) {
        switch (penType) {
        case 1:
            return 4;
        case 2:
            return 8;
        case 4:
            return 11;
        default:
            return -1;
        }
    }
    if (kind == AnnoRectangle) {
        switch (penType) {
        case 6:
            return 10;
        case 5:
            return 5;
        default:
            return -1;
        }
    }
    return -1;
}

// The kind a line record carries for the line pen types: solid, dashed, arrow.
uint8_t lineKind(int64_t penType)
{
    switch (penType) {
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void DocView::penDeviceFound(const PenDevice &device)
{
    if (device.modelCode() != PenDevice::UsbPadModel)
        return;
    // The manager reports the outcome as a device state, on the main thread.
    QThreadPool::globalInstance()->start(
        [device] { PenDeviceManager::sharedManager()->connectDevice(device); });
}

void DocView::penDeviceState(int state)
{
    PenDeviceManager *manager = PenDeviceManager::sharedManager();
    switch (state) {
    case PenDeviceConnected: {
        qInfo().noquote() << QStringLiteral("设备连接成功");
        const std::optional<PenDevice> device = manager->connectedDevice();
        // A report that outruns a disconnection names no pad: nothing is connected then.
        if (!device) {
            m_isConnectPen = false;
            return;
        }
        m_previousPoint = QPointF(0, 0);
        m_currentPoint = QPointF(0, 0);
        m_isConnectPen = true;
        const QSizeF size = device->size(true);
        m_penPadWidth = static_cast<float>(size.width());
        m_penPadHeight = static_cast<float>(size.height());
        if (m_isHorizontal)
            manager->setSceneSize(m_penPadWidth, m_penPadHeight, true);
        else
            manager->setSceneSize(m_penPadHeight, m_penPadWidth, false);
        manager->setStrokeWidth(1.2f);
        break;
    }
    case PenDeviceConnectFailed:
        qInfo().noquote() << QStringLiteral("设备连接失败");
        m_isConnectPen = false;
        break;
    case PenDeviceDisconnected:
        qInfo().noquote() << QStringLiteral("设备断开");
        m_isConnectPen = false;
        break;
    case PenDeviceInfoReceived:
        qInfo().noquote() << QStringLiteral("获取信息成功");
        break;
    case PenDeviceNotFound:
        qInfo().noquote() << QStringLiteral("未找到设备");
        break;
    default:
        break;
    }
}

void DocView::penOptimizedPoint(PenPoint &point)
{
    if (!m_drawingView)
        return;
    const double W = m_drawingView->width();
    const double H = m_drawingView->height();
    const double w = m_penPadWidth;
    const double h = m_penPadHeight;
    QPointF p = point.pointForScreen(m_isHorizontal);
    // A sample that is not a number, or a pad without a size (none connected yet), places
    // nothing. A sample beyond the pad's edge counts as the edge: a stroke that overshoots still
    // ends where the pen lifts.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !(w > 0) || !(h > 0))
        return;
    const QSizeF screenPad = m_isHorizontal ? QSizeF(w, h) : QSizeF(h, w);
    p = QPointF(std::clamp(p.x(), 0.0, screenPad.width()),
                std::clamp(p.y(), 0.0, screenPad.height()));
    double x = 0;
    double y = 0;
    if (m_isHorizontal) {
        // The pad fills the width and is centred vertically.
        const double s = W / w;
        x = p.x() * s;
        y = (H - h * s) / 2 + p.y() * s;
    } else {
        // The pad's long side fills the height and is centred horizontally.
        const double s = H / w;
        x = (W - h * s) / 2 + p.x() * s;
        y = p.y() * s;
    }
    point.setOptimizeX(static_cast<float>(x));
    point.setOptimizeY(static_cast<float>(y));
    getOptimizesPoint(point);
}

bool DocView::mayWriteWithPen() const
{
    if (!m_myUser)
        return false;
    if (isTeacherSide()) {
        const RoomState *room = RoomState::shareRoomState();
        return room && room->userWhoOnRostrum(m_myUser);
    }
    return (m_myUser->m_status & UserInfoBits::AnnotationRight) != 0 || iAmPresenter();
}

QColor DocView::GetrgbColor(uint32_t color)
{
    return QColor::fromRgbF(float(color & 0xFF) / 255,
                            float((color >> 8) & 0xFF) / 255,
                            float((color >> 16) & 0xFF) / 255,
                            1.0f);
}

void DocView::showPenPicture()
{
    QString name = QStringLiteral("lineCursor");
    if (m_toolbarKind == AnnoPen)
        name = QStringLiteral("anno_pen_solid");
    else if (m_toolbarKind == LightPen)
        name = QStringLiteral("lightCurSor");
    m_drawingView->penImageView()->setPixmap(ImageCatalogue::imageNamed(name));
    m_drawingView->penImageView()->setScaledContents(true);
}

void DocView::getDrawType()
{
    if (!m_drawingView)
        return;
    showPenPicture();
    if (const long tag = layerTag(m_toolbarKind, m_penType); tag >= 0)
        m_drawingView->addLayerModelWithStatus(tag);
    if (!isFreePen(m_toolbarKind))
        m_drawingView->setLineWidth(lineWithArray().value(int(m_lineWidthIndex)).toInt());
}

void DocView::getOptimizesPoint(const PenPoint &point)
{
    if (!m_myUser || !m_drawingView)
        return;
    DocDrawingView *view = m_drawingView;
    const int touchState = point.touchState();
    view->setPointTouchState(touchState);
    view->resetCursor();
    if (!mayWriteWithPen() || !isDrawingTool(m_toolbarKind))
        return;

    const QPointF at(point.optimizeX(), point.optimizeY());
    QLabel *picture = view->penImageView();
    const auto placePicture = [&](QPointF corner) {
        picture->setGeometry(Geometry::fromBottomLeftRect(
            QRectF(corner, QSizeF(PenPictureSide, PenPictureSide)), view->height()));
    };
    const bool freePen = isFreePen(m_toolbarKind);
    const uint8_t width
        = uint8_t(std::clamp(lineWithArray().value(int(m_lineWidthIndex)).toInt(), 0, 255));
    const uint32_t color = view->colorData();

    switch (touchState) {
    case PenPoint::Hover:
        // Hovering only shows where the pen is; the stroke's layer starts when it touches.
        showPenPicture();
        placePicture(at);
        picture->show();
        break;
    case PenPoint::Down:
        if (picture->isHidden())
            picture->show();
        getDrawType();
        m_previousPoint = at;
        m_penStroke = layerTag(m_toolbarKind, m_penType) >= 0;
        if (m_penStroke && !freePen) {
            // The new layer starts where the pen touched, as a mouse stroke's starts where the
            // button went down: the shape's record runs from this point to the up point.
            const auto &models = view->drawLayerModels();
            if (const int64_t index = view->currentIndex();
                index >= 0 && index < int64_t(models.size()))
                models[size_t(index)]->startPoint = at;
        }
        if (freePen) {
            m_tempPointsCount = 0;
            m_drawStatus = QStringLiteral("begin");
            view->postPenAnnoF(m_drawStatus, at);
            auto record = std::make_shared<RtAnnoFreepenF>();
            record->m_width = width;
            record->m_color = color;
            view->setFreePenF(std::move(record));
            m_firstPoint = at;
            m_tempPointsCount = 1;
        } else if (m_toolbarKind == AnnoLine) {
            auto record = std::make_shared<RtAnnoLineF>();
            record->m_width = width;
            record->m_color = color;
            record->m_lineType = lineKind(m_penType);
            view->setLineF(std::move(record));
        } else if (m_penType == 6) {
            auto record = std::make_shared<RtAnnoCircle>();
            record->m_width = width;
            record->m_color = color;
            view->setCircle(std::move(record));
        } else if (m_penType == 5) {
            auto record = std::make_shared<RtAnnoRectF>();
            record->m_width = width;
            record->m_color = color;
            view->setRectF(std::move(record));
        }
        break;
    case PenPoint::Move:
    case PenPoint::Up: {
        placePicture(at - QPointF(2, 5));
        const bool up = touchState == PenPoint::Up;
        m_drawStatus = up ? QStringLiteral("end") : QStringLiteral("add");
        m_currentPoint = at;
        // Without a stroke begun by a pen down there is nothing to continue: drawing on would
        // extend (and send again) the last stroke of the view.
        if (!m_penStroke)
            break;
        if (freePen) {
            ++m_tempPointsCount;
            if (!up) {
                view->postPenAnnoF(m_drawStatus, m_currentPoint);
                m_previousPoint = at;
                break;
            }
            QPointF end = m_currentPoint;
            if (m_tempPointsCount == 2) {
                // A tap: the end lies a little off the start so the dot shows.
                end += QPointF(2, -2);
                m_firstPoint = QPointF(0, 0);
            }
            view->postPenAnnoF(m_drawStatus, end);
            m_tempPointsCount = 0;
        } else if (up) {
            view->postLineRectAnnosWithPoint(m_previousPoint, m_currentPoint);
        } else {
            view->drawLineRectEllipseFromPoint(m_previousPoint, m_currentPoint);
        }
        if (up)
            m_penStroke = false;
        break;
    }
    default:
        break;
    }
}
