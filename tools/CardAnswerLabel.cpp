/*
 * Draws a caption and an answer on one line in two colours. The setter stores both parts and asks
 * for a repaint, paintEvent draws them from those fields, and textWidth measures with the same
 * font and gap as the painting.
 */
#include "tools/CardAnswerLabel.h"

#include "ui/SystemFont.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const QColor CaptionColour(Qt::white);
// Between the caption and a non-empty answer.
constexpr int AnswerGap = 4;

} // namespace

CardAnswerLabel::CardAnswerLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(SystemFont::systemFontOfSize(12));
    setStyleSheet(QStringLiteral("background: transparent;"));
}

void CardAnswerLabel::setCaptionAndAnswer(const QString &caption,
                                          const QString &answer,
                                          const QColor &colour)
{
    m_caption = caption;
    m_answer = answer;
    m_answerColour = colour;
    // paintEvent does not read this text; it serves text() and the base class's size hint.
    setText(caption + answer);
    update();
}

int CardAnswerLabel::textWidth() const
{
    const QFontMetrics metrics(font());
    return metrics.horizontalAdvance(m_caption)
           + (m_answer.isEmpty() ? 0 : AnswerGap + metrics.horizontalAdvance(m_answer));
}

void CardAnswerLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    // Centres the line: height 20, ascent 12 and descent 4 give baseline 14, with 2 left above and
    // below.
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(CaptionColour);
    painter.drawText(0, baseline, m_caption);
    painter.setPen(m_answerColour.isValid() ? m_answerColour : CaptionColour);
    painter.drawText(metrics.horizontalAdvance(m_caption) + AnswerGap, baseline, m_answer);
}
