#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The first-use guide over the child room window: an image view that plays an 18-picture
// sequence over and over (2.7 s a round) while the view is shown. Showing it starts the sequence
// from its first picture; hiding it stops the sequence.
class GuideView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameCount = 18;
    static constexpr int RoundMilliseconds = 2700;
    // The guide's size.
    static constexpr QSize GuideSize = QSize(240, 180);

    explicit GuideView(QWidget *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    // The 18 pictures "合成 4_00000" to "合成 4_00017", loaded on first use.
    const QList<QPixmap> &imageArray();
    // The picture names in order.
    static QStringList imageNames();

    void setVisible(bool visible) override;
    void addAnimation();
    void removeAllAnimation();

    bool isPlaying() const;
    // The index of the picture shown, -1 before the sequence first played.
    int currentFrameIndex() const { return m_currentFrame; }

private:
    void showFrame(int index);

    QPointer<QLabel> m_imageView;
    QList<QPixmap> m_imageArray;
    QVariantAnimation *m_animation = nullptr;
    int m_currentFrame = -1;
};
