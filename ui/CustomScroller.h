#pragma once

#include <QScrollBar>

class QVariantAnimation;

// A slim (10-point) scroller with a rounded dark knob and no track. It comes fully into view when
// the mouse enters or moves over it and when its value changes.
class CustomScroller : public QScrollBar
{
    Q_OBJECT
public:
    explicit CustomScroller(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

    // The knob's inset and corner radius.
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // How visible the scroller is, 0 to 1.
    qreal alphaValue() const { return m_alphaValue; }
    void setAlphaValue(qreal alpha);

    // 10 for every size and style.
    static int scrollerWidthForControlSize();
    // True only for this class itself, not for classes derived from it.
    virtual bool isCompatibleWithOverlayScrollers() const;

    // The knob's rectangle as the style places it.
    QRect knobRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void animateAlphaToOne(int milliseconds);

    qreal m_radius = 0;
    qreal m_alphaValue = 1;
    QVariantAnimation *m_alphaAnimation = nullptr;
};
