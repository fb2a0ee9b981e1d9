/*
 * Shows the pen picture, stretched to the view's frame, and moves it to a given point.
 */
#include "whiteboard/FreePenView.h"

#include "platform/ImageCatalogue.h"
#include "ui/Geometry.h"

#include <QLabel>

FreePenView::FreePenView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    // Mouse events go to the widget beneath, so the picture does not block input at the pen's
    // position.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView = new QLabel(this);
    m_imageView->setGeometry(0, 0, frame.width(), frame.height());
    m_imageView->setScaledContents(true);
    m_imageView->setPixmap(ImageCatalogue::imageNamed(QStringLiteral("pen"), frame.size()));
}

void FreePenView::endPoint(QPointF p, qreal parentHeight)
{
    const QPointF origin = originForPoint(p);
    move(Geometry::fromBottomLeftRect(QRectF(origin, QSizeF(size())), parentHeight).topLeft());
}
