/*
 * Builds pen samples whose smoothed place starts at the measured one, and places them in an
 * upright or turned view.
 */
#include "frameworks/pensdk/PenPoint.h"

PenPoint::PenPoint(float x, float y, int touchState, QSizeF padSize)
    : m_x(x)
    , m_y(y)
    , m_touchState(touchState)
    , m_padSize(padSize)
    , m_optimizeX(x)
    , m_optimizeY(y)
{}

QPointF PenPoint::pointForScreen(bool isHorizontal) const
{
    if (isHorizontal)
        return QPointF(m_optimizeX, m_optimizeY);
    // On a pad 148 wide, (3, 4) becomes (4, 145).
    return QPointF(m_optimizeY, m_padSize.width() - m_optimizeX);
}
