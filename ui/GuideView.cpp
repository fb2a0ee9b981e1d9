#include "ui/GuideView.h"

#include "platform/ImageCatalogue.h"

#include <QResizeEvent>
#include <QTimer>

GuideView::GuideView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("GuideView");
    resize(GuideSize);
    setAttribute(Qt::WA_TranslucentBackground);
    m_imageView = new QLabel(this);
    m_imageView->setObjectName("imageView");
    m_imageView->setGeometry(rect());
    m_imageView->setAlignment(Qt::AlignCenter);

    // One step a picture: the pictures are spread evenly over the round, 150 ms each.
    m_stepTimer = new QTimer(this);
    m_stepTimer->setInterval(FrameMilliseconds);
    m_stepTimer->setTimerType(Qt::CoarseTimer);
    connect(m_stepTimer, &QTimer::timeout, this, [this] {
        showFrame((m_currentFrame + 1) % FrameCount);
    });
}

QStringList GuideView::imageNames()
{
    QStringList names;
    for (int i = 0; i < FrameCount; ++i)
        names.append(QString::asprintf("合成 4_000%02d", i));
    return names;
}

const QList<QPixmap> &GuideView::imageArray()
{
    if (m_imageArray.isEmpty()) {
        // The catalogue draws the guide's pictures to any size.
        const QSize size = this->size().isEmpty() ? GuideSize : this->size();
        for (const QString &name : imageNames())
            m_imageArray.append(ImageCatalogue::imageNamed(name, size));
    }
    return m_imageArray;
}

void GuideView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_imageView)
        m_imageView->setGeometry(rect());
    if (event->size() == event->oldSize() || m_imageArray.isEmpty())
        return;
    // Drawn again for the new frame, the picture on show kept.
    m_imageArray.clear();
    if (m_currentFrame >= 0) {
        const int shown = m_currentFrame;
        m_currentFrame = -1;
        showFrame(shown);
    }
}

void GuideView::showFrame(int index)
{
    if (index == m_currentFrame || !m_imageView)
        return;
    const QList<QPixmap> &frames = imageArray();
    if (index < 0 || index >= frames.size())
        return;
    m_currentFrame = index;
    m_imageView->setPixmap(frames[index]);
}

void GuideView::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    removeAllAnimation();
    if (visible)
        addAnimation();
}

void GuideView::addAnimation()
{
    m_stepTimer->stop();
    m_currentFrame = -1;
    showFrame(0);
    m_stepTimer->start();
}

void GuideView::removeAllAnimation()
{
    m_stepTimer->stop();
}

bool GuideView::isPlaying() const
{
    return m_stepTimer->isActive();
}
