/*
 * Draws a slim scroll bar as a knob alone, at an opacity that the class itself only ever raises.
 * Entering the bar or changing its value starts a short animation, whose ticks go through
 * setAlphaValue(), while a mouse move jumps straight to full. Making the bar fainter is left to
 * callers of setAlphaValue().
 */
#include "ui/CustomScroller.h"

#include "ui/DataConver.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <QVariantAnimation>

#include <typeinfo>

namespace {

const int ScrollerWidth = 10;

} // namespace

CustomScroller::CustomScroller(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    setObjectName("CustomScroller");
    setMouseTracking(true);
    // Painting is see-through and leaves the track bare, so Qt has to paint what lies behind
    // first; the opaque attribute would suppress that.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_alphaAnimation = new QVariantAnimation(this);
    connect(m_alphaAnimation,
            &QVariantAnimation::valueChanged,
            this,
            [this](const QVariant &value) { setAlphaValue(value.toReal()); });
    connect(this, &QAbstractSlider::valueChanged, this, [this] { animateAlphaToOne(100); });
}

void CustomScroller::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void CustomScroller::setAlphaValue(qreal alpha)
{
    m_alphaValue = qBound<qreal>(0, alpha, 1);
    update();
}

int CustomScroller::scrollerWidthForControlSize()
{
    return ScrollerWidth;
}

bool CustomScroller::isCompatibleWithOverlayScrollers() const
{
    // typeid on a polymorphic object gives its run-time class, so a derived scroller gets false
    // without overriding this.
    return typeid(*this) == typeid(CustomScroller);
}

QSize CustomScroller::sizeHint() const
{
    const QSize base = QScrollBar::sizeHint();
    return orientation() == Qt::Vertical ? QSize(ScrollerWidth, base.height())
                                         : QSize(base.width(), ScrollerWidth);
}

QRect CustomScroller::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void CustomScroller::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_alphaValue);
    // The platform's knob first, no track; then the dark knob over it.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.rect = knobRect();
    option.subControls = QStyle::SC_ScrollBarSlider;
    style()->drawControl(QStyle::CE_ScrollBarSlider, &option, &painter, this);

    // The radius serves as inset too: a style knob 10 wide with radius 2 leaves a dark knob 6
    // wide, and radius 5 leaves nothing to draw.
    const QRectF knob = QRectF(knobRect()).adjusted(m_radius, m_radius, -m_radius, -m_radius);
    if (knob.width() <= 0 || knob.height() <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    QPainterPath path;
    path.addRoundedRect(knob, m_radius, m_radius);
    painter.fillPath(path, DataConver::getColor("464D59"));
}

void CustomScroller::animateAlphaToOne(int milliseconds)
{
    // Restarts from the current opacity, so a fade caught at 0.4 goes on from 0.4 instead of
    // jumping back.
    m_alphaAnimation->stop();
    m_alphaAnimation->setStartValue(m_alphaValue);
    m_alphaAnimation->setEndValue(1.0);
    m_alphaAnimation->setDuration(milliseconds);
    m_alphaAnimation->start();
}

void CustomScroller::enterEvent(QEnterEvent *event)
{
    QScrollBar::enterEvent(event);
    animateAlphaToOne(100);
}

void CustomScroller::mouseMoveEvent(QMouseEvent *event)
{
    QScrollBar::mouseMoveEvent(event);
    // A tick still to come would pull the opacity back below 1.
    m_alphaAnimation->stop();
    setAlphaValue(1);
}
