#pragma once

#include "ui/StateButton.h"

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

// The collapsed tab bar: a small square at the right edge with one button that brings the side
// tab bar back. Its own exit slides it out to the right edge; the room controller then slides the
// side tab bar in.
class MinTabbarView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlideOutMilliseconds = 200;

    explicit MinTabbarView(QWidget *parent = nullptr);

    StateButton *button() const { return m_button; }
    // The expand button's action.
    void hiddenTabbarView();
    // The end of the exit slide: out of sight at the right edge, then the side bar comes back.
    void animationDidStop(bool finished);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Styles the bar and makes its one button, once.
    void ensureButton();

    QPointer<StateButton> m_button;
    QPointer<QPropertyAnimation> m_slide;
};
