#include "tools/MedalView.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// The clock set for tests, if any.
std::function<int64_t()> &replacedClock()
{
    static std::function<int64_t()> nowMs;
    return nowMs;
}

int64_t nowMs()
{
    if (replacedClock())
        return replacedClock()();
    static QElapsedTimer monotonic = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return monotonic.elapsed();
}

} // namespace

void MedalView::setClock(std::function<int64_t()> nowMs)
{
    replacedClock() = std::move(nowMs);
}

MedalView::MedalView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("medalView");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(200, 200);
    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(FrameMilliseconds);
    // The frame follows the time shown, so a late or skipped tick on a busy machine does not
    // slow the medal down.
    connect(m_frameTimer, &QTimer::timeout, this, [this] {
        m_frame
            = int(std::min<int64_t>(FrameCount - 1, (nowMs() - m_shownAtMs) / FrameMilliseconds));
        if (m_frame >= FrameCount - 1)
            m_frameTimer->stop();
        update();
    });
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(ShowMilliseconds);
    connect(m_hideTimer, &QTimer::timeout, this, &MedalView::finish);
    hide();
}

void MedalView::setMedalViewProcess(const QString &name)
{
    m_name = name;
    m_frame = 0;
    m_shownAtMs = nowMs();
    show();
    raise();
    m_frameTimer->start();
    m_hideTimer->start();
}

void MedalView::finish()
{
    m_frameTimer->stop();
    hide();
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::GetCurrentThumsView,
                                                             {});
}

void MedalView::paintEvent(QPaintEvent * /*event*/)
{
    // The medal grows over the first frames and then stays.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = std::min(1.0, (m_frame + 1) / 9.0);
    const double radius = std::min(width(), height()) / 3.0 * scale;
    const QPointF centre(width() / 2.0, height() / 2.0 - 12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE7, 0xB6, 0x11));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, height() - 28, width(), 24), Qt::AlignCenter, m_name);
}
