/*
 * Shows a small square with one button that slides the square out at the room's right edge and
 * then has the room show its tab bar. A click runs hiddenTabbarView, which starts the slide; when
 * the slide ends, animationDidStop fixes the final position and calls the room.
 */
#include "room/MinTabbarView.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "room/RoomViewController.h"

#include <QPainter>
#include <QPropertyAnimation>

MinTabbarView::MinTabbarView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("minTabbar");
    resize(39, 39);
    ensureButton();
}

void MinTabbarView::ensureButton()
{
    // Every paint comes through here, so this keeps to one button and one connection.
    if (m_button)
        return;
    // A QWidget subclass needs this attribute for its style sheet background to be drawn.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#minTabbar { background: #363B45; border-radius: 2px; }");
    m_button = new StateButton(this);
    m_button->setObjectName("expandButton");
    m_button->setGeometry(7, 7, 25, 25);
    m_button->setImage(ImageCatalogue::imageNamed("展开1", QSize(25, 25)));
    m_button->setAlternateImage(ImageCatalogue::imageNamed("展开2", QSize(25, 25)));
    m_button->setImageTmp(m_button->image());
    m_button->setToolTip(Localized::string("展开"));
    connect(m_button, &QAbstractButton::clicked, this, &MinTabbarView::hiddenTabbarView);
}

void MinTabbarView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    ensureButton();
}

void MinTabbarView::hiddenTabbarView()
{
    m_button->setImage(ImageCatalogue::imageNamed("展开1", QSize(25, 25)));
    m_button->setText(QString());
    // Stopping a slide early does not emit finished, so the old slide does not call
    // animationDidStop.
    if (m_slide)
        m_slide->stop();
    RoomViewController *room = RoomViewController::shareRoomUI();
    const int roomWidth = room ? room->width() : parentWidget()->width();
    m_slide = new QPropertyAnimation(this, "pos", this);
    m_slide->setDuration(SlideOutMilliseconds);
    // Starts half a width to the right: at x 100 and width 39 the slide begins at 119.
    m_slide->setStartValue(QPoint(x() + width() / 2, y()));
    m_slide->setEndValue(QPoint(roomWidth, y()));
    connect(m_slide, &QPropertyAnimation::finished, this, [this] { animationDidStop(true); });
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MinTabbarView::animationDidStop(bool /*finished*/)
{
    m_button->setImage(ImageCatalogue::imageNamed("展开1", QSize(25, 25)));
    RoomViewController *room = RoomViewController::shareRoomUI();
    // The width is asked for again, as the room may have been resized during the slide.
    move(room ? room->width() : parentWidget()->width(), y());
    if (room)
        room->showTabarView();
}
