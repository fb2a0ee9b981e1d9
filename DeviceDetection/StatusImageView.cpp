/*
 * Draws a named picture in a fixed 20 by 20 label, turned about its centre by m_angle. A looping
 * animation feeds m_angle and asks for a repaint, setImageName() changes the picture without
 * touching the turn, and showResult() ends the turn before it switches pictures.
 */
#include "DeviceDetection/StatusImageView.h"

#include "platform/ImageCatalogue.h"

#include <QPainter>
#include <QVariantAnimation>

StatusImageView::StatusImageView(QWidget *parent)
    : QLabel(parent)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(20, 20);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(-180.0);
    m_turn->setDuration(500);
    m_turn->setLoopCount(-1);
    // Cumulative: each half turn goes on from where the last ended.
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble() - 180.0 * m_turn->currentLoop();
        update();
    });
    setImageName(Loading);
}

void StatusImageView::setImageName(const QString &name)
{
    m_imageName = name;
    update();
}

void StatusImageView::startTurning()
{
    if (m_turn->state() != QAbstractAnimation::Running)
        m_turn->start();
}

void StatusImageView::stopTurning()
{
    m_turn->stop();
    // Stopping the animation leaves the last angle in place, so without this the picture would
    // rest tilted.
    m_angle = 0;
    update();
}

bool StatusImageView::isTurning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void StatusImageView::showResult(bool passed)
{
    stopTurning();
    setImageName(passed ? Passed : Failed);
}

void StatusImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter rotates about its origin, so the origin moves to the centre, (10, 10) here, and
    // back again.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.drawPixmap(rect(), ImageCatalogue::imageNamed(m_imageName, size()));
}
