/*
 * Gives the hand-raise panes their colours and their two special buttons. The check button paints
 * itself from a picture and a title: showState picks the picture, sizeHint reserves room for both,
 * and paintEvent centres them as one group. The all-on-stage button is an ordinary CustomButton
 * with preset colours and text.
 */
#include "participants/HandRaisePaneLook.h"

#include "platform/ImageCatalogue.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace {

// Between the check picture and the title.
constexpr int PictureGap = 6;

} // namespace

namespace HandRaisePaneLook {

QColor paneColour()
{
    return QColor::fromRgbF(60 / 256.0f, 66 / 256.0f, 77 / 256.0f);
}

QColor switchTitleColour()
{
    return QColor::fromRgbF(169 / 256.0f, 173 / 256.0f, 179 / 256.0f);
}

QColor seatAllColour()
{
    // The divisor is 256, so even 255 stays just short of full blue.
    return QColor::fromRgbF(47 / 256.0f, 154 / 256.0f, 255 / 256.0f);
}

void setUpPane(QWidget *pane)
{
    // Without this a plain child widget does not paint its Window colour. Only that role changes
    // in the copied palette; the others stay as they were.
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, paneColour());
    pane->setPalette(palette);
}

} // namespace HandRaisePaneLook

HandupCheckButton::HandupCheckButton(QWidget *parent)
    : CustomButton(parent)
{
    setObjectName("autoButton");
    setCheckable(true);
    setBorderWidth(0);
    setTextColor(HandRaisePaneLook::switchTitleColour(), Qt::AlignCenter);
    setTextString(QStringLiteral("举手自动上台"));
    // Loads the first picture, so sizeHint and paintEvent have one from the start.
    showState(false);
}

// The picture changes only here, so toggling the button does not swap it until this is called with
// the new setting.
void HandupCheckButton::showState(bool on)
{
    setChecked(on);
    m_picture
        = ImageCatalogue::imageNamed(on ? QStringLiteral("选框5-1") : QStringLiteral("选框1-1"));
    update();
}

QSize HandupCheckButton::sizeHint() const
{
    const QSize title = CustomButton::sizeHint();
    // Sizes are in layout units, not pixels: a picture 32 pixels wide with a device pixel ratio of
    // 2 counts as 16.
    const QSize picture = m_picture.deviceIndependentSize().toSize();
    return QSize(title.width() + picture.width() + PictureGap,
                 std::max(title.height(), picture.height()));
}

void HandupCheckButton::paintEvent(QPaintEvent *)
{
    // No fill and no border: the pane's colour shows around the picture and the title, which
    // stand centred together.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF picture = m_picture.deviceIndependentSize();
    const QFontMetrics metrics(font());
    const int titleWidth = metrics.horizontalAdvance(text());
    const qreal groupWidth = picture.width() + PictureGap + titleWidth;
    // For a button 160 wide, a picture of 16 and a title of 90, the group is 112 wide and starts
    // at 24, which puts the title at 46.
    const qreal left = (width() - groupWidth) / 2;
    const QRectF pictureArea(
        left, (height() - picture.height()) / 2, picture.width(), picture.height());
    // The source rectangle is in the pixmap's own pixels and the target in layout units, so a
    // high-density picture is scaled to fit.
    painter.drawPixmap(pictureArea, m_picture, QRectF(m_picture.rect()));
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The extra unit of width leaves room for rounding, so the last character is not cut.
    const QRectF titleArea(pictureArea.right() + PictureGap, 0, titleWidth + 1, height());
    painter.drawText(titleArea, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text());
}

CustomButton *makeKeySeatsButton(QWidget *parent)
{
    auto *button = new CustomButton(parent);
    button->setObjectName("keySeatsButton");
    button->setBorderWidth(0);
    button->setBackgroundColor(HandRaisePaneLook::seatAllColour());
    button->setTextColor(Qt::white, Qt::AlignCenter);
    button->setTextString(QStringLiteral("一键上台"));
    return button;
}
