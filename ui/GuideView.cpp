#include "ui/GuideView.h"

#include "platform/ImageCatalogue.h"
#include "ui/LoopAlignedTicker.h"
#include "ui/StraightToScreen.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include <cstring>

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
    m_imageView->installEventFilter(this);

    // One step a picture: the pictures are spread evenly over the round, 150 ms each. A step
    // runs on a wake-up of the loop that comes anyway (the room's heart beat), at most
    // StepSlackMilliseconds late.
    m_stepTicker = new LoopAlignedTicker(FrameMilliseconds, StepSlackMilliseconds, this);
    connect(m_stepTicker, &LoopAlignedTicker::tick, this, [this] {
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
    groundChanged();
    if (m_imageView)
        m_imageView->setGeometry(rect());
    if (event->size() == event->oldSize() || m_imageArray.isEmpty())
        return;
    // Drawn again for the new frame, the picture on show kept.
    m_imageArray.clear();
    m_labelFrame = -1;
    if (m_currentFrame >= 0) {
        const int shown = m_currentFrame;
        m_currentFrame = -1;
        showFrame(shown);
    }
}

[[gnu::hot]] void GuideView::showFrame(int index)
{
    if (index == m_currentFrame || !m_imageView)
        return;
    if (index >= 0 && index < m_imageArray.size() && stepAsBefore(index)) {
        m_currentFrame = index;
        return;
    }
    const QList<QPixmap> &frames = imageArray();
    if (index < 0 || index >= frames.size())
        return;
    m_currentFrame = index;
    // A straight step leaves the label as it is: it takes the picture when it next repaints.
    if (stepStraight(index, frames[index]))
        return;
    m_imageView->setPixmap(frames[index]);
    m_labelFrame = index;
}

void GuideView::catchUpLabel()
{
    if (m_labelFrame == m_currentFrame || m_currentFrame < 0
        || m_currentFrame >= m_imageArray.size())
        return;
    // Taken in the label's own repaint: no second repaint asked for.
    m_imageView->setAttribute(Qt::WA_UpdatesDisabled, true);
    m_imageView->setPixmap(m_imageArray[m_currentFrame]);
    m_imageView->setAttribute(Qt::WA_UpdatesDisabled, false);
    m_labelFrame = m_currentFrame;
}

[[gnu::hot]] bool GuideView::stepAsBefore(int index)
{
    // A step after the first, the guide's place as it was at the last one: the X server shows its
    // own copy of the picture, and nothing else is looked at. The place holds while the guide and
    // its picture's label had no repaint, move, resize or change of visibility (each drops the
    // target), the window repainted nothing, and no other writer flushed into it.
    if (!m_stepsStraight || m_straightBlocked || !m_target || m_written < 0 || m_groundStale
        || m_windowRepainted || !m_serverPictures.has(index, *m_target)
        || StraightToScreen::flushedInto(m_target->store, m_target->area, m_flushesSeen)
        || !m_serverPictures.show(index, *m_target))
        return false;
    m_flushesSeen = StraightToScreen::flushCount();
    ++m_straightSteps;
    return true;
}

bool GuideView::stepStraight(int index, const QPixmap &frame)
{
    if (!m_stepsStraight || m_straightBlocked || !m_imageView || m_imageView->geometry() != rect()
        || !m_imageView->isVisible())
        return false;
    // Where the steps go, and that nothing lies above the guide, is found again after any change
    // that repaints the guide's rectangle (a move, a resize, a widget shown or hidden over it that
    // lets it show through). A widget shown above that paints all of its own pixels repaints
    // nothing of the guide: the check of the written pixels below sees it.
    if (!m_target || !StraightToScreen::stillHolds(*m_target)) {
        m_target = StraightToScreen::targetFor(this);
        if (!m_target)
            return false;
        watchWindowRepaints();
        const QRect shown(m_target->offset, m_target->area.size());
        for (const StraightToScreen::Above &above : StraightToScreen::widgetsAbove(this, false)) {
            if (above.area.intersects(shown)) {
                m_target.reset();
                return false;
            }
        }
    }
    const StraightToScreen::Target *target = &*m_target;
    const QSize size = target->area.size();
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    uchar *const shown = target->bits();
    const int stride = target->stride();
    if (!m_groundStale && m_written >= 0) {
        // No repaint of the guide since the picture was last written, yet pixels under it may
        // have changed: another writer's flushed straight over it (something beneath writes
        // straight too), or the window repainted widgets over it without it (one shown above
        // that paints all of its own pixels). Only the repaint round keeps those in order.
        bool changed = StraightToScreen::flushedInto(target->store, target->area, m_flushesSeen);
        if (!changed && m_windowRepainted) {
            const QImage &written = m_composed[std::size_t(m_written)];
            for (int y = 0; y < size.height() && !changed; ++y)
                changed = std::memcmp(shown + qsizetype(y) * stride,
                                      written.constScanLine(y),
                                      std::size_t(rowBytes))
                          != 0;
        }
        if (changed) {
            m_straightBlocked = true;
            return false;
        }
    }
    m_flushesSeen = StraightToScreen::flushCount();
    m_windowRepainted = false;
    if (m_groundStale || m_ground.size() != size) {
        m_ground = QImage(size, target->image->format());
        m_ground.fill(Qt::black);
        QPainter painter(&m_ground);
        m_takingGround = true;
        window()->render(&painter,
                         QPoint(0, 0),
                         QRegion(target->area),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_takingGround = false;
        m_groundStale = false;
        m_composed.assign(FrameCount, QImage());
        m_serverPictures.clear();
    }
    // Each picture over the ground is made once for as long as the ground holds.
    QImage &composed = m_composed[std::size_t(index)];
    if (composed.isNull()) {
        composed = m_ground.copy();
        QPainter painter(&composed);
        const QRect place = QStyle::alignedRect(layoutDirection(),
                                                m_imageView->alignment(),
                                                frame.deviceIndependentSize().toSize(),
                                                m_imageView->contentsRect());
        painter.drawPixmap(place.topLeft() - target->offset, frame);
    }
    // Once one picture is in the backing store, the others go to the screen from the X
    // server's own copies; the backing store keeps the one, which a repaint replaces.
    if (m_written >= 0
        && (m_serverPictures.has(index, *target) || m_serverPictures.keep(index, composed, *target))
        && m_serverPictures.show(index, *target)) {
        ++m_straightSteps;
        return true;
    }
    m_written = index;
    // No round trip to the X server first: it read the last step's pixels a step ago.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(
            shown + qsizetype(y) * stride, composed.constScanLine(y), std::size_t(rowBytes));
    target->flush();
    m_flushesSeen = StraightToScreen::flushCount();
    ++m_straightSteps;
    return true;
}

void GuideView::groundChanged()
{
    m_groundStale = true;
    m_written = -1;
    m_target.reset();
    m_serverPictures.clear();
}

bool GuideView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // A repaint of the guide's rectangle: what lies beneath may have changed.
        if (!m_takingGround)
            groundChanged();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void GuideView::watchWindowRepaints()
{
    QWidget *top = window();
    if (m_watchedWindow == top)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool GuideView::eventFilter(QObject *watched, QEvent *event)
{
    // The window repaints what changed in it on this request (a paint of the guide itself tells
    // the guide more).
    if (watched == m_watchedWindow && event->type() == QEvent::UpdateRequest)
        m_windowRepainted = true;
    if (watched == m_imageView) {
        switch (event->type()) {
        case QEvent::Paint:
            // Taking what lies under the guide leaves its picture out.
            if (m_takingGround)
                return true;
            groundChanged();
            catchUpLabel();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // The label's place decides whether steps go straight at all.
            groundChanged();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GuideView::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    m_straightBlocked = false;
    groundChanged();
    removeAllAnimation();
    if (visible)
        addAnimation();
}

void GuideView::addAnimation()
{
    m_stepTicker->stop();
    m_currentFrame = -1;
    showFrame(0);
    m_stepTicker->start();
}

void GuideView::removeAllAnimation()
{
    m_stepTicker->stop();
}

bool GuideView::isPlaying() const
{
    return m_stepTicker->isActive();
}
