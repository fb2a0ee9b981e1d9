#pragma once

#include "tools/CountDownClock.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

class QTimer;

// The teacher's count-down. Its buttons send the count-down command to the class; the window
// itself starts, pauses, resets and closes only when the command comes back (settimerStatus).
class CountDownWindow : public ToolWindow
{
    Q_OBJECT
public:
    explicit CountDownWindow(const QString &nibName = "CountDownWindow", QWidget *parent = nullptr);

    // 0 stops and closes, 1 counts down from the time, 2 pauses at the time (time 0 resets and
    // stops), 3 stops and shows the time again; other statuses change nothing.
    void settimerStatus(int64_t status, int64_t time);
    bool isStart() const { return m_clock.running(); }
    // Back to the default 60 s, digits redrawn.
    void resetTimeCount();
    int64_t timeCount() const { return m_clock.remaining(); }
    QString shownText() const { return m_timeLabel->text(); }

    QPushButton *startButton() const { return m_startButton; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QSpinBox *minutesBox() const { return m_minutesBox; }

private:
    void send(int64_t status, int64_t time);
    void tick();
    void redraw();

    CountDownClock m_clock;
    QTimer *m_timer = nullptr;
    QPointer<QLabel> m_timeLabel;
    QPointer<QSpinBox> m_minutesBox;
    QPointer<QPushButton> m_startButton;
    QPointer<QPushButton> m_pauseButton;
    QPointer<QPushButton> m_closeButton;
};
