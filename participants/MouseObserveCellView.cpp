/*
 * Shows one plain-text label whose background follows the pointer. The colour is kept only in the
 * label's palette: the enter and leave handlers write its Window role, and textFieldBackground
 * reads the same role back.
 */
#include "participants/MouseObserveCellView.h"

#include <QHBoxLayout>
#include <QPalette>

MouseObserveCellView::MouseObserveCellView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    m_textField = new QLabel(this);
    m_textField->setObjectName("textField");
    m_textField->setTextFormat(Qt::PlainText);
    // Without this the label would not paint its Window colour and the highlight would stay
    // unseen.
    m_textField->setAutoFillBackground(true);
    line->addWidget(m_textField);
    setTextFieldBackground(Qt::transparent);
}

QColor MouseObserveCellView::textFieldBackground() const
{
    return m_textField->palette().color(QPalette::Window);
}

void MouseObserveCellView::setTextFieldBackground(const QColor &color)
{
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Window, color);
    m_textField->setPalette(palette);
}

void MouseObserveCellView::enterEvent(QEnterEvent *event)
{
    // The divisor 256.0 keeps the fractions; 67 / 256 in integers would be 0.
    setTextFieldBackground(QColor::fromRgbF(67 / 256.0, 71 / 256.0, 87 / 256.0));
    QWidget::enterEvent(event);
}

void MouseObserveCellView::leaveEvent(QEvent *event)
{
    setTextFieldBackground(Qt::transparent);
    QWidget::leaveEvent(event);
}
