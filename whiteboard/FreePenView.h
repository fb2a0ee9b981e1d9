#pragma once

#include <QWidget>

class QLabel;

// The pen picture shown at the pen's position over the image-cache drawing view.
class FreePenView : public QWidget
{
    Q_OBJECT
public:
    explicit FreePenView(const QRect &frame, QWidget *parent = nullptr);
    // Moves the view so that its origin (bottom left in the parent's coordinates, y upwards) is
    // (p.x − 4, p.y − 42); parentHeight flips it into Qt's coordinates.
    void endPoint(QPointF p, qreal parentHeight);
    // The origin endPoint gives, in bottom-left coordinates.
    static QPointF originForPoint(QPointF p) { return {p.x() - 4, p.y() - 42}; }

private:
    QLabel *m_imageView = nullptr;
};
