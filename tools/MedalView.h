#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;

// The medal animation in the child room view: 27 frames in 2.7 s for the receiver, the receiver's
// name (shortened to a width of 4) and the message from the 10th to the 21st step of 0.1 s,
// hidden again after 2.8 s, then "GetCurrentThumsView" is posted. Its timers run only during a
// run.
class MedalView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameCount = 27;
    static constexpr int FrameMilliseconds = 100;
    static constexpr int ShowMilliseconds = 2800;
    // The height of the line of the name and the message.
    static constexpr int LineHeight = 24;

    explicit MedalView(QWidget *parent = nullptr);

    void setMedalViewProcess(const QString &name);
    // The text cut to a display width: characters below 128 and blanks count half a unit, all
    // others one; whole characters only (a pair of surrogates is one character). Unchanged when
    // it fits.
    static QString VxSubstringToIndex(double limit, const QString &text);
    // The step of the run now (0.1 s each).
    int64_t count() const { return m_count; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *textField() const { return m_textField; }
    QString receiverName() const { return m_name; }
    int frame() const { return m_frame; }
    // The medal frames of the current run, in order; empty between runs.
    const QList<QPixmap> &imageArray() const { return m_imageArray; }
    // The clock the frames follow, in milliseconds from any fixed start; it can be replaced for
    // tests (null restores the monotonic clock).
    static void setClock(std::function<int64_t()> nowMs);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void finish();
    void loadFrames();

    void showStep();

    QString m_name;
    QList<QPixmap> m_imageArray;
    int m_frame = 0;
    int64_t m_count = 0;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_textField = nullptr;
    QTimer *m_frameTimer = nullptr;
    QTimer *m_hideTimer = nullptr;
    int64_t m_shownAtMs = 0;
};
