#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QTimer;

// The first-use guide over the child room window: an image view that plays an 18-picture
// sequence over and over (2.7 s a round) while the view is shown. Showing it starts the sequence
// from its first picture; hiding it stops the sequence. The pictures are drawn for the frame the
// view is given (again after a resize), and the view steps once a picture, every 150 ms: it
// repaints only when the picture changes.
class GuideView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameCount = 18;
    static constexpr int RoundMilliseconds = 2700;
    static constexpr int FrameMilliseconds = RoundMilliseconds / FrameCount;
    // The guide's size before the room places it.
    static constexpr QSize GuideSize = QSize(240, 180);

    explicit GuideView(QWidget *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    // The 18 pictures "合成 4_00000" to "合成 4_00017" at the view's size, drawn on first use.
    const QList<QPixmap> &imageArray();
    // The picture names in order.
    static QStringList imageNames();

    void setVisible(bool visible) override;
    void addAnimation();
    void removeAllAnimation();

    bool isPlaying() const;
    // The index of the picture shown, -1 before the sequence first played.
    int currentFrameIndex() const { return m_currentFrame; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFrame(int index);

    QPointer<QLabel> m_imageView;
    QList<QPixmap> m_imageArray;
    QTimer *m_stepTimer = nullptr;
    int m_currentFrame = -1;
};
