#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

// A circular progress ring with optional filled discs behind it. With animation the ring fills
// from 0 to its fraction while a small dot runs once around the whole circle; at the end the
// stop block runs, the dot goes and the ring keeps its fraction.
class VxCircleProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit VxCircleProgressView(const QRect &frame, QWidget *parent = nullptr);

    qreal progressLineWidth() const { return m_progressLineWidth; }
    // Also rebuilds the ring.
    void setProgressLineWidth(qreal width);
    qreal backgroundLineWidth() const { return m_backgroundLineWidth; }
    void setBackgroundLineWidth(qreal width) { m_backgroundLineWidth = width; }
    double percentage() const { return m_percentage; }
    void setPercentage(double percentage) { m_percentage = percentage; }
    // Red until set.
    QColor progressStrokeColor() const { return m_progressStrokeColor.value_or(QColor()); }
    void setProgressStrokeColor(const QColor &color);
    // Seconds of the fill and of the dot's run.
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    std::function<void()> animationStop() const { return m_animationStop; }
    void setAnimationStop(std::function<void()> block) { m_animationStop = std::move(block); }

    // Stored for the owner; the view does not read them.
    QColor backgroundStrokeColor() const { return m_backgroundStrokeColor; }
    void setBackgroundStrokeColor(const QColor &color) { m_backgroundStrokeColor = color; }
    QColor digitTintColor() const { return m_digitTintColor; }
    void setDigitTintColor(const QColor &color) { m_digitTintColor = color; }
    double offset() const { return m_offset; }
    void setOffset(double offset) { m_offset = offset; }
    double step() const { return m_step; }
    void setStep(double step) { m_step = step; }

    // Sets the ring's fraction (0 to 1), at once or with the fill animation and the dot's run.
    // A new animated call while one runs takes its place.
    void setProgress(double progress, bool animated);
    // Adds a filled disc behind the ring (each call one more).
    void setBackgroundColor(const QColor &color);
    // End of the fill animation.
    void animationDidStop(bool finished);

    static QImage nsImageToCGImageRef(const QPixmap &picture);

    // The ring: a circle around the centre starting and ending at the top, clockwise, as it was
    // built at creation or at the last change of the line width.
    QPointF ringCenter() const { return m_ringCenter; }
    qreal ringRadius() const { return m_ringRadius; }
    QPainterPath ringPath() const { return m_ringPath; }
    QColor ringStrokeColor() const;
    // The part of the ring drawn now (0 to 1).
    double strokeEnd() const { return m_strokeEnd; }
    bool isAnimating() const;
    bool dotVisible() const { return m_dotVisible; }
    // The dot's frame in the view's coordinates: on the ring where the fill animation has brought
    // it, or at the top edge just right of the centre while no animation runs.
    QRectF dotRect() const;
    QList<QRectF> backgroundDiscs() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildRingPath();
    void advance(double t);

    qreal m_progressLineWidth = 4;
    qreal m_backgroundLineWidth = 0;
    double m_percentage = 0;
    std::optional<QColor> m_progressStrokeColor;
    double m_duration = 0;
    std::function<void()> m_animationStop;
    QColor m_backgroundStrokeColor;
    QColor m_digitTintColor;
    double m_offset = 0;
    double m_step = 0;

    QPainterPath m_ringPath;
    QPointF m_ringCenter;
    qreal m_ringRadius = 0;
    double m_strokeEnd = 0;
    double m_animationTarget = 0;
    bool m_dotVisible = false;
    QPointF m_dotCenter;
    QPixmap m_dotPicture;
    struct Disc
    {
        QRectF rect;
        QColor color;
    };
    QList<Disc> m_discs;
    QVariantAnimation *m_animation = nullptr;
};
