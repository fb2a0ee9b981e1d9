#pragma once

#include <QColor>
#include <QScrollArea>

// A scroll view that strokes a one-point frame in its colour when it draws; without a colour it
// draws no frame.
class CustomScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit CustomScrollView(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    bool event(QEvent *event) override;

private:
    QColor m_color;
};
