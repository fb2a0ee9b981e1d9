#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;

// The medal animation in the child room view: 27 frames in 2.7 s for the receiver, hidden again
// after 2.8 s, then "GetCurrentThumsView" is posted.
class MedalView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameCount = 27;
    static constexpr int FrameMilliseconds = 100;
    static constexpr int ShowMilliseconds = 2800;

    explicit MedalView(QWidget *parent = nullptr);

    void setMedalViewProcess(const QString &name);
    QString receiverName() const { return m_name; }
    int frame() const { return m_frame; }
    // The clock the frames follow, in milliseconds from any fixed start; it can be replaced for
    // tests (null restores the monotonic clock).
    static void setClock(std::function<int64_t()> nowMs);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void finish();

    QString m_name;
    int m_frame = 0;
    QTimer *m_frameTimer = nullptr;
    QTimer *m_hideTimer = nullptr;
    int64_t m_shownAtMs = 0;
};
