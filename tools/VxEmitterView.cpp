/*
 * Animates hearts from a list of start times and a clock of its own. sendUpEmitter() adds a heart
 * stamped with the current clock, step() advances the clock on each timer tick and drops expired
 * hearts, and paintEvent() works out place, size and opacity from a heart's age. Painting changes
 * no animation state, so extra repaints do no harm. The clock counts ticks and not real time: late
 * ticks slow the animation down instead of making it jump.
 */
#include "tools/VxEmitterView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int StepMilliseconds = 33;
constexpr double HeartSide = 28;
// sendUpEmitter() draws its colour index with bounded(4), so that number has to change along with
// this list.
const QColor HeartColours[] = {QColor(0xFF, 0x4D, 0x6D),
                               QColor(0xFF, 0x6B, 0x81),
                               QColor(0xF5, 0x3B, 0x57),
                               QColor(0xFF, 0x5E, 0x8A)};

// A point of the rise at progress u (0 to 1), in the view's coordinates with the origin at the
// bottom left: from (30, 0) to (30, 150) with the control points (40, 40) and (controlX, 100).
QPointF risePoint(double u, int controlX)
{
    // The four weights of a cubic Bézier curve, which add up to 1. At u = 0.5 they are 0.125,
    // 0.375, 0.375 and 0.125; with controlX = 60 the point is (45, 71.25).
    const double a = (1 - u) * (1 - u) * (1 - u);
    const double b = 3 * (1 - u) * (1 - u) * u;
    const double c = 3 * (1 - u) * u * u;
    const double d = u * u * u;
    return {a * 30 + b * 40 + c * controlX + d * 30, a * 0 + b * 40 + c * 100 + d * 150};
}

// Two mirrored curves, from the tip up to the notch and back. For side 28, s is 14: the tip lies
// 12.6 below the centre and the notch 7 above it.
void drawHeart(QPainter &painter, const QPointF &centre, double side, const QColor &colour)
{
    const double s = side / 2;
    QPainterPath path;
    path.moveTo(centre + QPointF(0, s * 0.9));
    path.cubicTo(centre + QPointF(-s * 1.6, -s * 0.2),
                 centre + QPointF(-s * 0.7, -s * 1.4),
                 centre + QPointF(0, -s * 0.5));
    path.cubicTo(centre + QPointF(s * 0.7, -s * 1.4),
                 centre + QPointF(s * 1.6, -s * 0.2),
                 centre + QPointF(0, s * 0.9));
    painter.setBrush(colour);
    painter.drawPath(path);
}

void drawFirework(QPainter &painter, const QPointF &centre, double radius)
{
    QPen pen(QColor(0xFF, 0xD2, 0x4D));
    pen.setWidthF(2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * M_PI / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * radius * 0.45, centre + direction * radius);
    }
    // Drops the ray pen again, so that shapes filled afterwards get no outline.
    painter.setPen(Qt::NoPen);
}

// The pictures are drawn once at full size and then scaled: a frame copies pixels, it does not
// fill paths.
const QPixmap &heartPicture(int colour, qreal ratio)
{
    static QPixmap pictures[std::size(HeartColours)];
    QPixmap &picture = pictures[colour];
    // Redrawn when the pixel ratio changes, as when the window moves to a screen with another
    // scale; otherwise the cached picture would look blurred or be needlessly large.
    if (picture.isNull() || !qFuzzyCompare(picture.devicePixelRatio(), ratio)) {
        picture = QPixmap(QSize(int(HeartSide), int(HeartSide)) * ratio);
        // Must come before the painter is opened: at ratio 2 the pixmap has 56 × 56 pixels, yet
        // drawing still uses coordinates from 0 to 28.
        picture.setDevicePixelRatio(ratio);
        // A new pixmap's contents are undefined until it is filled.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        drawHeart(painter, QPointF(HeartSide / 2, HeartSide / 2), HeartSide, HeartColours[colour]);
    }
    return picture;
}

// The largest side the burst reaches, so the picture is scaled down and not up.
constexpr double FireworkSide = 35 * 1.5;

const QPixmap &fireworkPicture(qreal ratio)
{
    static QPixmap picture;
    if (picture.isNull() || !qFuzzyCompare(picture.devicePixelRatio(), ratio)) {
        picture = QPixmap(QSize(int(FireworkSide), int(FireworkSide)) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        drawFirework(painter, QPointF(FireworkSide / 2, FireworkSide / 2), FireworkSide / 2);
    }
    return picture;
}

void drawPicture(QPainter &painter, const QPixmap &picture, const QPointF &centre, double side)
{
    // The source rectangle counts the pixmap's own pixels, not logical points, so size() covers
    // the whole picture at any ratio.
    painter.drawPixmap(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                       picture,
                       QRectF(QPointF(0, 0), QSizeF(picture.size())));
}

} // namespace

VxEmitterView::VxEmitterView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("emitterView");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Tall enough for the burst: its centre is at 152.5 and its half side at most 26.25, which
    // makes 178.75.
    resize(100, 200);
    hide();
    m_timer = new QTimer(this);
    m_timer->setInterval(StepMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &VxEmitterView::step);
}

bool VxEmitterView::isAnimating() const
{
    return m_timer->isActive();
}

void VxEmitterView::sendUpEmitter()
{
    if (m_hearts.size() >= MaxHearts)
        return;
    QRandomGenerator *random = QRandomGenerator::global();
    // The clock stands still while the timer is stopped, so a heart sent after a pause still
    // starts at age 0.
    m_hearts.append(Heart{m_clockMs, int(random->bounded(70)), int(random->bounded(4))});
    // Starting a running timer would begin its interval anew, and quick likes could then hold back
    // the ticks.
    if (!m_timer->isActive())
        m_timer->start();
    show();
    raise();
    update();
}

void VxEmitterView::step()
{
    m_clockMs += StepMilliseconds;
    // Life ends on the first tick at or past 1800 ms, which is the 55th, at 1815 ms.
    m_hearts.removeIf(
        [this](const Heart &heart) { return m_clockMs - heart.startedMs >= LifeMilliseconds; });
    if (m_hearts.isEmpty()) {
        m_timer->stop();
        hide();
        return;
    }
    update();
}

void VxEmitterView::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal ratio = devicePixelRatioF();
    const double bottom = height();
    for (const Heart &heart : m_hearts) {
        const double age = double(m_clockMs - heart.startedMs);
        const QPixmap &picture = heartPicture(heart.colour, ratio);
        if (age < RiseMilliseconds) {
            // Size and opacity follow t directly, the path its square. At age 750, t is 0.5: a
            // quarter along the curve parameter, opacity 0.65, side 28 × 0.65 = 18.2.
            const double t = age / RiseMilliseconds;
            const double eased = t * t; // slow at first, faster towards the top
            const QPointF at = risePoint(eased, heart.controlX);
            painter.setOpacity(1.0 - 0.7 * t);
            // The curve counts y upwards and Qt downwards, hence bottom - y.
            drawPicture(
                painter, picture, QPointF(at.x(), bottom - at.y()), HeartSide * (0.3 + 0.7 * t));
            continue;
        }
        // The burst: the heart fades out at the top while the firework opens.
        const double t = std::min(1.0, (age - RiseMilliseconds) / BurstMilliseconds);
        const QPointF top = risePoint(1, heart.controlX);
        // Starts at 0.3, where the rise left the opacity, so the heart doesn't flicker at the
        // change.
        painter.setOpacity(0.3 * (1 - t));
        drawPicture(painter, picture, QPointF(top.x(), bottom - top.y()), HeartSide);
        painter.setOpacity(1 - t);
        // A box of side 35 with its lower left corner at (12, 135), growing about its centre.
        // Halfway through, at age 1650, the side is 43.75 and the opacity 0.5.
        drawPicture(painter,
                    fireworkPicture(ratio),
                    QPointF(12 + 17.5, bottom - (135 + 17.5)),
                    35 * (1 + 0.5 * t));
    }
}
