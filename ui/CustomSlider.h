#pragma once

#include "ui/CustomSliderCell.h"

#include <QWidget>

// The flat slider control; its look is its cell's. A press shows the knob and makes the
// slider's window the active one; dragging sets the value.
class CustomSlider : public QWidget
{
    Q_OBJECT
public:
    // A slider with the cell of a dialog slider (CustomSliderCell::layoutDefaults()).
    explicit CustomSlider(QWidget *parent = nullptr);
    CustomSlider(const CustomSliderCell &cell, QWidget *parent);

    CustomSliderCell &cell() { return m_cell; }
    const CustomSliderCell &cell() const { return m_cell; }

    double minValue() const { return m_cell.minValue(); }
    double maxValue() const { return m_cell.maxValue(); }
    double doubleValue() const { return m_cell.doubleValue(); }
    void setMinValue(double value);
    void setMaxValue(double value);
    void setDoubleValue(double value);

    // Whether the user is dragging the knob.
    bool isHighlighted() const { return m_highlighted; }
    // The bar rectangle handed to the cell.
    QRectF barRect() const;

    QSize sizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setValueFromPosition(qreal x);

    CustomSliderCell m_cell;
    bool m_highlighted = false;
};
