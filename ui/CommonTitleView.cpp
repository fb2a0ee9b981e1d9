/*
 * Lays out a title label on a strip and lets the user drag the window by that strip. Both title
 * setters measure the new text in titleFont() and fit the label around it, using the strip's width
 * at that moment. A left press first offers the move to the window system; only when that is
 * refused do the move and release handlers carry the drag through m_dragging and m_dragOffset.
 */
#include "ui/CommonTitleView.h"

#include "ui/Geometry.h"
#include "ui/SystemFont.h"
#include "ui/TitleBarColors.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>

CommonTitleView::CommonTitleView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CommonTitleView");
    setGeometry(frame);

    auto *label = new QLabel(this);
    label->setObjectName("titleLabel");
    // Titles may carry outside text (class names): never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(titleFont());
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, TitleBarColors::windowBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // Drags that start on the title move the window like the rest of the strip.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const qreal w = frame.width();
    label->setGeometry(Geometry::fromBottomLeftRect(QRectF(w * 0.25, 7, w * 0.5, 16), height()));
    setTitleLabel(label);
}

// Only the pointer changes: the previous label stays a child of the strip, and the new one gets no
// font, colour or position here.
void CommonTitleView::setTitleLabel(QLabel *label)
{
    m_titleLabel = label;
}

QFont CommonTitleView::titleFont()
{
    return SystemFont::fontNamed("PingFang SC", 12);
}

qreal CommonTitleView::getTextWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text) + 5;
}

void CommonTitleView::setTitleLabelString(const QString &title)
{
    if (!m_titleLabel)
        return;
    // An attributed title leaves the label in rich text mode, so the format is set back before the
    // text.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setText(title);
    const qreal w = std::ceil(getTextWidth(title, titleFont()));
    const qreal labelHeight = m_titleLabel->height();
    // For a strip 30 high and a label 16 high, y is 7 + 2 = 9 before the conversion by Geometry.
    const QRectF frame((width() - w) / 2, (height() - labelHeight) / 2 + 2, w, labelHeight);
    m_titleLabel->setGeometry(Geometry::fromBottomLeftRect(frame, height()));
}

void CommonTitleView::setTitleLabelAttributeString(const AttributedString &title)
{
    if (!m_titleLabel)
        return;
    m_titleLabel->setTextFormat(Qt::RichText);
    m_titleLabel->setText(title.toHtml(titleFont()));
    const qreal w = std::ceil(title.width(titleFont()));
    QRect frame = m_titleLabel->geometry();
    // setX() moves the left edge and leaves the right one in place, which changes the width, so
    // setWidth() must follow. A title 101 wide in a strip of 400 starts at 149.5, rounded to 150.
    frame.setX(qRound((width() - w) / 2));
    frame.setWidth(int(w));
    m_titleLabel->setGeometry(frame);
}

void CommonTitleView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    QWidget *top = window();
    // The window system moves the window where it can; elsewhere the strip follows the mouse.
    if (top->windowHandle() && top->windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The offset is taken from the frame's corner because move() places a top-level window by its
    // frame. A press at (500, 300) on a window at (450, 290) keeps (50, 10), so a pointer at (520,
    // 310) puts the window at (470, 300).
    m_dragOffset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void CommonTitleView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    window()->move(event->globalPosition().toPoint() - m_dragOffset);
}

void CommonTitleView::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
