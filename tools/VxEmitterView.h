#pragma once

#include <QList>
#include <QWidget>

class QTimer;

// The rising hearts of praise in the child room view: each call adds one heart that rises and
// fades. The view shows, and its timer runs, only while a heart is on its way; when the last one
// has gone the view hides and the timer stops.
class VxEmitterView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RiseMilliseconds = 2000;

    explicit VxEmitterView(QWidget *parent = nullptr);

    void sendUpEmitter();
    int heartCount() const { return int(m_hearts.size()); }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Heart
    {
        qint64 startedMs = 0;
        double drift = 0;
    };
    void step();

    QList<Heart> m_hearts;
    QTimer *m_timer = nullptr;
    qint64 m_clockMs = 0;
};
