#include "ui/VxCircleProgressView.h"

#include "platform/ImageCatalogue.h"
#include "ui/BezierPathConversions.h"
#include "ui/Geometry.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

const qreal DotSide = 9;
// An animation given no length runs for the platform's default, a quarter of a second.
const int DefaultAnimationMilliseconds = 250;

} // namespace

VxCircleProgressView::VxCircleProgressView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName("VxCircleProgressView");
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);

    m_dotPicture = ImageCatalogue::imageNamed("小蓝点", QSize(int(DotSide), int(DotSide)));

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        advance(value.toDouble());
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { animationDidStop(true); });

    setProgressLineWidth(4);
    m_percentage = 0;
}

QImage VxCircleProgressView::nsImageToCGImageRef(const QPixmap &picture)
{
    return picture.toImage();
}

void VxCircleProgressView::rebuildRingPath()
{
    // The ring is measured when it is built: a later size or background line width shows at the
    // next change of the line width.
    m_ringCenter = QPointF(width() / 2.0, height() / 2.0);
    m_ringRadius = (width() - m_backgroundLineWidth) / 2 - 10;
    const qreal r = m_ringRadius;
    const QPointF c = m_ringCenter;
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath arc;
    // From the top, a full turn clockwise.
    arc.arcMoveTo(circle, 90);
    arc.arcTo(circle, 90, -360);
    m_ringPath = BezierPathQuartzUtilities::quartzPath(arc).value_or(QPainterPath());
    update();
}

void VxCircleProgressView::setProgressLineWidth(qreal width)
{
    m_progressLineWidth = width;
    rebuildRingPath();
}

void VxCircleProgressView::setProgressStrokeColor(const QColor &color)
{
    m_progressStrokeColor = color;
    update();
}

QColor VxCircleProgressView::ringStrokeColor() const
{
    return m_progressStrokeColor.value_or(QColor(Qt::red));
}

bool VxCircleProgressView::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void VxCircleProgressView::setProgress(double progress, bool animated)
{
    m_percentage = progress;
    if (!animated) {
        m_strokeEnd = progress;
        update();
        return;
    }
    m_animationTarget = float(progress);
    // The running animation is replaced: only the end of an animation runs the stop block.
    m_animation->blockSignals(true);
    m_animation->stop();
    m_animation->blockSignals(false);
    m_animation->setDuration(m_duration > 0 ? int(std::lround(m_duration * 1000))
                                            : DefaultAnimationMilliseconds);
    m_dotVisible = true;
    advance(0);
    m_animation->start();
}

void VxCircleProgressView::advance(double t)
{
    m_strokeEnd = m_animationTarget * t;
    // The dot runs once around the full circle, at an even pace, from the top clockwise.
    const double angle = std::numbers::pi / 2 - t * 2 * std::numbers::pi;
    const QPointF c = ringCenter();
    const qreal r = ringRadius();
    m_dotCenter = QPointF(c.x() + r * std::cos(angle), c.y() - r * std::sin(angle));
    update();
}

void VxCircleProgressView::animationDidStop(bool)
{
    if (m_animationStop)
        m_animationStop();
    m_animation->blockSignals(true);
    m_animation->stop();
    m_animation->blockSignals(false);
    // The ring keeps the fraction it was given; the dot goes.
    m_strokeEnd = m_percentage;
    m_dotVisible = false;
    update();
}

QRectF VxCircleProgressView::dotRect() const
{
    if (!m_dotVisible)
        return Geometry::fromBottomLeft(QRectF(width() / 2.0, height() - DotSide, DotSide, DotSide),
                                        height());
    return QRectF(m_dotCenter.x() - DotSide / 2, m_dotCenter.y() - DotSide / 2, DotSide, DotSide);
}

void VxCircleProgressView::setBackgroundColor(const QColor &color)
{
    const qreal inset = m_progressLineWidth + 2;
    m_discs.append({QRectF(inset, inset, width() - 2 * inset, height() - 2 * inset), color});
    update();
}

QList<QRectF> VxCircleProgressView::backgroundDiscs() const
{
    QList<QRectF> rects;
    for (const Disc &disc : m_discs)
        rects.append(disc.rect);
    return rects;
}

void VxCircleProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Disc &disc : m_discs) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc.color);
        painter.drawEllipse(disc.rect);
    }

    const double fraction = qBound(0.0, m_strokeEnd, 1.0);
    if (fraction > 0 && m_progressLineWidth > 0) {
        QPen pen(ringStrokeColor(), m_progressLineWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal r = ringRadius();
        const QPointF c = ringCenter();
        const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // Qt measures arcs in sixteenths of a degree; negative spans turn clockwise.
        painter.drawArc(circle, 90 * 16, -int(std::lround(fraction * 360 * 16)));
    }

    if (m_dotVisible) {
        const QRectF dot = dotRect();
        painter.drawPixmap(dot, m_dotPicture, QRectF(m_dotPicture.rect()));
    }
}
