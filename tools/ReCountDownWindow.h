#pragma once

#include "tools/CountDownClock.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QPointer>

#include <array>

class QTimer;

// The students' count-down display (MM:SS), also used for a paper's answer time. At zero it rings
// and posts "VoteEndNoti".
class ReCountDownWindow : public ToolWindow
{
    Q_OBJECT
public:
    explicit ReCountDownWindow(const QString &nibName = "ReCountDownWindow",
                               QWidget *parent = nullptr);

    // 0 stops and hides, 1 shows the time and starts, 2 pauses, 3 stops showing the time.
    void settimerStatus(int64_t status, int64_t time);
    // A time above 0 s becomes the remaining time and the 1 s tick starts again.
    void setCountTimeView(int64_t seconds);

    int64_t remaining() const { return m_clock.remaining(); }
    bool running() const { return m_clock.running(); }
    // What the four digits show, "MM:SS"; empty while they show nothing.
    QString shownText() const { return m_shown; }
    // One second of the tick timer.
    void tick();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void redraw();

    CountDownClock m_clock;
    QTimer *m_timer = nullptr;
    void showDigits(const QString &shown);

    QString m_shown;
    std::array<QPointer<QLabel>, 4> m_digitViews;
};
