#include "tools/VxEmitterView.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTimer>

namespace {

constexpr int StepMilliseconds = 33;

} // namespace

VxEmitterView::VxEmitterView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("emitterView");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(80, 300);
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
    m_hearts.append(Heart{m_clockMs, double(QRandomGenerator::global()->bounded(-20, 21))});
    if (!m_timer->isActive())
        m_timer->start();
    show();
    raise();
    update();
}

void VxEmitterView::step()
{
    m_clockMs += StepMilliseconds;
    m_hearts.removeIf(
        [this](const Heart &heart) { return m_clockMs - heart.startedMs >= RiseMilliseconds; });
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Heart &heart : m_hearts) {
        const double t = double(m_clockMs - heart.startedMs) / RiseMilliseconds;
        const QPointF at(width() / 2.0 + heart.drift * t, height() - 20 - (height() - 40) * t);
        QColor colour(0xFF, 0x4D, 0x6D);
        colour.setAlphaF(1.0 - t);
        painter.setBrush(colour);
        QPainterPath path;
        path.moveTo(at + QPointF(0, 6));
        path.cubicTo(at + QPointF(-12, -4), at + QPointF(-4, -12), at + QPointF(0, -5));
        path.cubicTo(at + QPointF(4, -12), at + QPointF(12, -4), at + QPointF(0, 6));
        painter.drawPath(path);
    }
}
