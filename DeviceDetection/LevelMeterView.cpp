/*
 * Turns a level into a count of lit bars in updateLevel() and paints that count in paintEvent(),
 * with m_lit the only state between them.
 */
#include "DeviceDetection/LevelMeterView.h"

#include "DeviceDetection/DeviceCheckRules.h"
#include "ui/DataConver.h"

#include <QPainter>
#include <QPainterPath>

LevelMeterView::LevelMeterView(QWidget *parent)
    : QWidget(parent)
{}

void LevelMeterView::updateLevel(uint16_t level)
{
    const int lit = DeviceCheckRules::litBars(level);
    // Levels that light the same number of bars cause no repaint.
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

void LevelMeterView::paintEvent(QPaintEvent *)
{
    constexpr int bars = DeviceCheckRules::MeterBars;
    constexpr double gap = 4;
    // Twenty-two bars leave 21 gaps, 84 points: a width of 304 gives bars of 10, and 84 or less
    // draws nothing.
    const double barWidth = (width() - gap * (bars - 1)) / bars;
    if (barWidth <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor on = DataConver::getColor("24CB7C");
    const QColor off = DataConver::getColor("25262A");
    for (int i = 0; i < bars; ++i) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(i * (barWidth + gap), 0, barWidth, height()), 2, 2);
        painter.fillPath(bar, i < m_lit ? on : off);
    }
}
