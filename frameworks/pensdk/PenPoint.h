#pragma once

#include <QPointF>
#include <QSizeF>

// One sample of the pen on the pad, in pad units, with the pen's touch state. The smoothed
// coordinates start as the measured ones; the manager's smoothing and the receiver may change
// them.
class PenPoint
{
public:
    enum TouchState {
        Hover = 0, // the pen is near the pad without touching it
        Down = 1,
        Move = 2,
        Up = 3,
    };

    PenPoint() = default;
    // padSize is the writing area as the pad lies (PenDevice::size(true)), which the quarter turn
    // of pointForScreen needs.
    PenPoint(float x, float y, int touchState, QSizeF padSize);

    int touchState() const { return m_touchState; }
    // Where the pad measured the pen.
    float x() const { return m_x; }
    float y() const { return m_y; }
    const QSizeF &padSize() const { return m_padSize; }

    float optimizeX() const { return m_optimizeX; }
    float optimizeY() const { return m_optimizeY; }
    void setOptimizeX(float x) { m_optimizeX = x; }
    void setOptimizeY(float y) { m_optimizeY = y; }

    // The smoothed point as the writer sees it: as the pad lies when isHorizontal; otherwise the
    // pad turned a quarter, so that x runs along the pad's height and y across its width.
    QPointF pointForScreen(bool isHorizontal) const;

private:
    float m_x = 0;
    float m_y = 0;
    int m_touchState = Hover;
    QSizeF m_padSize;
    float m_optimizeX = 0;
    float m_optimizeY = 0;
};
