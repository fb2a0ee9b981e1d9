/*
 * Shows a result card, with a picture for success or failure and two lines of text, centred in a
 * view that covers the given frame. The constructor does all the building, while the event
 * handlers accept mouse, wheel and context menu input so that Qt does not pass it on to the parent
 * widget.
 */
#include "votes/VoteCompleteView.h"

#include "platform/ImageCatalogue.h"
#include "ui/Geometry.h"
#include "ui/SystemFont.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Makes one centred line of the card. Plain text format keeps markup in a message from being
// interpreted. The font must be set before the text, because the cut is measured with the label's
// font against 300, the card's width. colour.name() carries no alpha, so a translucent colour
// would come out opaque.
QLabel *completeLabel(QWidget *parent, const char *name, const QString &text, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(SystemFont::systemFontOfSize(16));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    // One line, cut at the tail.
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, 300));
    return label;
}

} // namespace

VoteCompleteView::VoteCompleteView(const QRect &frame,
                                   const QString &message,
                                   const QString &remindMsg,
                                   bool succeed,
                                   QWidget *parent)
    : QWidget(parent)
    , m_imageName(succeed ? QStringLiteral("vote_succeed") : QStringLiteral("vote_failed"))
{
    setObjectName("VoteCompleteView");
    setGeometry(frame);
    // Without tracking, moves made with no button held would not reach mouseMoveEvent.
    setMouseTracking(true);
    m_centerBgView = new QWidget(this);
    m_centerBgView->setObjectName("centerBgView");
    m_centerBgView->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card by its object name, so the dark fill does not spread to the
    // labels inside it.
    m_centerBgView->setStyleSheet(
        QStringLiteral("#centerBgView { background: rgba(0, 0, 0, 230); }"));
    // Centres the 300 by 200 card: a frame of 800 by 600 gives x = 250 and y = 200. The second
    // argument is the container's height, so the card uses the frame's and its children use 200. A
    // frame smaller than the card gives negative offsets, and the card overhangs.
    m_centerBgView->setGeometry(Geometry::fromBottomLeftRect(
        QRectF((frame.width() - 300) / 2.0, (frame.height() - 200) / 2.0, 300, 200),
        frame.height()));
    m_imageView = new QLabel(m_centerBgView);
    m_imageView->setObjectName("imageView");
    m_imageView->setGeometry(Geometry::fromBottomLeftRect(QRectF(130, 106, 40, 40), 200));
    m_imageView->setPixmap(ImageCatalogue::imageNamed(m_imageName, QSize(40, 40)));
    m_textLabel = completeLabel(m_centerBgView, "textLabel", message, Qt::white);
    m_textLabel->setGeometry(Geometry::fromBottomLeftRect(QRectF(0, 66, 300, 20), 200));
    m_remindLabel = completeLabel(m_centerBgView,
                                  "remindLabel",
                                  remindMsg,
                                  QColor::fromRgbF(0.66015625f, 0.67578125f, 0.69921875f));
    m_remindLabel->setGeometry(Geometry::fromBottomLeftRect(QRectF(0, 16, 300, 20), 200));
}

// Accepting the press also makes this view receive the moves and the release that follow it.
void VoteCompleteView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void VoteCompleteView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void VoteCompleteView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void VoteCompleteView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

// An ignored wheel event would go on to the parent and could scroll content behind the card.
void VoteCompleteView::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

// Accepting the request keeps a parent's context menu from opening over the card.
void VoteCompleteView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}
