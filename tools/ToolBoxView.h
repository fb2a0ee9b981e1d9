#pragma once

#include <QWidget>

// The teacher's tool box panel in the child room view. The side tab bar shows it and moves it
// while the pointer is on its button; the panel tells whether the pointer is inside it, so that
// moving from the button into the panel keeps it open, and hides itself when the pointer leaves.
class ToolBoxView : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBoxView(QWidget *parent = nullptr);

    bool pointerInside() const { return m_pointerInside; }

signals:
    void pointerInsideChanged(bool inside);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_pointerInside = false;
};
