#include "ui/GuideView.h"

#include "platform/ImageCatalogue.h"

#include <QVariantAnimation>

GuideView::GuideView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("GuideView");
    resize(GuideSize);
    setAttribute(Qt::WA_TranslucentBackground);
    m_imageView = new QLabel(this);
    m_imageView->setObjectName("imageView");
    m_imageView->setGeometry(QRect(QPoint(0, 0), GuideSize));
    m_imageView->setAlignment(Qt::AlignCenter);

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0);
    m_animation->setEndValue(FrameCount);
    m_animation->setDuration(RoundMilliseconds);
    m_animation->setLoopCount(-1);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The pictures are spread evenly over the round: 150 ms each.
        showFrame(qBound(0, value.toInt(), FrameCount - 1));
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
        // The catalogue draws the guide's pictures.
        for (const QString &name : imageNames())
            m_imageArray.append(ImageCatalogue::imageNamed(name, GuideSize));
    }
    return m_imageArray;
}

void GuideView::showFrame(int index)
{
    const QList<QPixmap> &frames = imageArray();
    if (index < 0 || index >= frames.size() || !m_imageView)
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
    m_animation->stop();
    showFrame(0);
    m_animation->start();
}

void GuideView::removeAllAnimation()
{
    m_animation->stop();
}

bool GuideView::isPlaying() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}
