#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QWidget>

// A view filled with a diagonal gradient from green ("20BD72") in its lower-left corner to the
// end colour in its upper-right corner. Without an end colour it draws nothing.
class GradientView : public QWidget
{
    Q_OBJECT
public:
    explicit GradientView(QWidget *parent = nullptr);

    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &color);

    // The gradient over a rectangle at 45 degrees, as drawn.
    static QLinearGradient gradientForRect(const QRectF &rect, const QColor &endColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_endColor;
};
