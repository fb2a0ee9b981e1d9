#pragma once

#include <QColor>
#include <QScrollArea>

// A scroll view with a one-point border. The border colour property only stores the colour; the
// border takes it at the next layer update (when the view is shown, or updateLayer()).
class DetectionScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit DetectionScrollView(QWidget *parent = nullptr);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }

    bool wantsUpdateLayer() const { return true; }
    void updateLayer();
    // The colour updateLayer() last took from borderColor(); the border is drawn in it.
    QColor layerBorderColor() const { return m_layerBorderColor; }
    qreal layerBorderWidth() const { return m_layerBorderWidth; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QColor m_borderColor = Qt::white;
    QColor m_layerBorderColor = Qt::transparent;
    qreal m_layerBorderWidth = 0;
};
