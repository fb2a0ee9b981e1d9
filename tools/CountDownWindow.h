#pragma once

#include "ui/ToolWindow.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <functional>

class QTimer;

// The teacher's count-down: four digits MM:SS set with a raise and a lower button each (at most
// 59:59), and start, pause/resume, stop and close. The buttons only send the "CountDown" command;
// the window changes its look only when the command comes back (settimerStatus). A set time of
// 00:00 is not sent.
class CountDownWindow : public ToolWindow
{
    Q_OBJECT
public:
    explicit CountDownWindow(const QString &nibName = "CountDownWindow", QWidget *parent = nullptr);

    // A received command: 0 close, 1 run from the time, 2 pause at the time (time 0 stops),
    // 3 show the time without counting; other statuses change nothing.
    void settimerStatus(int64_t status, int64_t time);
    bool isStart() const { return m_isStart; }
    // The editing look at 01:00 (the room opens a hidden window so).
    void resetTimeCount();
    int64_t timeCount() const { return m_countTime; }
    int64_t setCountTime() const { return m_setCountTime; }
    // What the four digits show, "MM:SS".
    QString shownText() const;
    // One second of the tick timer.
    void refreshCountTime();
    bool ticking() const;

    void startCountDownAction();
    void pauseCountAction();
    void stopCountDownAction();
    void closeViewReset();
    // A digit button's tag: 101-104 raise, 201-204 lower the digit at tag − 101 or tag − 201.
    void operationTimeWithIndex(int tag, bool add);

    QPushButton *startButton() const { return m_startButton; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *digitButton(int tag) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

signals:
    // The count ran out on this client: it no longer counts.
    void ranOut();

private:
    void creatXML(int64_t status, int64_t time);
    void showTime(int64_t seconds);
    void setCountTimeView(int64_t seconds);
    void startCountDown(int64_t seconds);
    void editingLook();
    void resetCountDownView();
    void setDigitButtonsVisible(bool visible);
    int64_t digitsTime() const;

    int64_t m_countTime = 0;
    int64_t m_setCountTime = 60;
    bool m_isStart = false;
    std::array<int, 4> m_digits{0, 1, 0, 0};
    QTimer *m_timer = nullptr;
    std::array<QPointer<QLabel>, 4> m_digitViews;
    QList<QPushButton *> m_digitButtons;
    QPointer<QPushButton> m_startButton;
    QPointer<QPushButton> m_pauseButton;
    QPointer<QPushButton> m_stopButton;
    QPointer<QPushButton> m_closeButton;
};
