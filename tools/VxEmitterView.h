#pragma once

#include <QList>
#include <QWidget>

class QTimer;

// The rising hearts of praise in the child room view: each like sends one heart up a curve of its
// own for 1.5 s, growing and fading, and it ends in a small firework of 0.3 s. The view shows, and
// its timer runs, only while a heart or a firework is on screen; when the last has gone the view
// hides and the timer stops. At most MaxHearts are on their way at once: a like beyond them, in a
// burst, sends no heart of its own.
class VxEmitterView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RiseMilliseconds = 1500;
    static constexpr int BurstMilliseconds = 300;
    static constexpr int LifeMilliseconds = RiseMilliseconds + BurstMilliseconds;
    static constexpr int MaxHearts = 40;

    explicit VxEmitterView(QWidget *parent = nullptr);

    void sendUpEmitter();
    // Hearts (rising or bursting) on screen.
    int heartCount() const { return int(m_hearts.size()); }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Heart
    {
        qint64 startedMs = 0;
        int controlX = 0; // the curve's second control point, 0 to 69
        int colour = 0;
    };
    void step();

    QList<Heart> m_hearts;
    QTimer *m_timer = nullptr;
    qint64 m_clockMs = 0;
};
