/*
 * Shows one option's result as a ring with the percentage inside it and the option with its count
 * below. updateInfos takes a map with the keys getRateDictByItem fills and hands the share on to
 * setPercent, which sets the text, fits the label to it and moves the ring. The percentage label
 * paints itself so that its sign can be smaller than its digits.
 */
#include "tools/CardRateView.h"

#include "ui/Geometry.h"
#include "ui/SystemFont.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

QFont percentSignFont()
{
    return SystemFont::systemFontOfSize(8);
}

} // namespace

CardPercentLabel::CardPercentLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(SystemFont::fontNamed(QStringLiteral("PingFang SC"), 10));
    setStyleSheet(QStringLiteral("background: transparent;"));
}

// The last character is taken to be the sign: "62.5%" is measured as "62.5" in the label's font
// plus "%" in the smaller one.
int CardPercentLabel::textWidth() const
{
    const QString shown = text();
    if (shown.isEmpty())
        return 0;
    return QFontMetrics(font()).horizontalAdvance(shown.chopped(1))
           + QFontMetrics(percentSignFont()).horizontalAdvance(shown.right(1));
}

void CardPercentLabel::paintEvent(QPaintEvent *)
{
    const QString shown = text();
    if (shown.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QColor(79, 84, 102));
    const QString number = shown.chopped(1);
    const QFontMetrics numberMetrics(font());
    const int left = (width() - textWidth()) / 2;
    // Both parts are drawn on this one baseline, taken from the larger font, so the small sign
    // stands level with the foot of the digits.
    const int baseline = (height() + numberMetrics.ascent() - numberMetrics.descent()) / 2;
    painter.setFont(font());
    painter.drawText(left, baseline, number);
    painter.setFont(percentSignFont());
    painter.drawText(left + numberMetrics.horizontalAdvance(number), baseline, shown.right(1));
}

CardCircleProgressView::CardCircleProgressView(const QRect &frame, QWidget *parent)
    : VxCircleProgressView(frame, parent)
{
    m_bgView = new QWidget(this);
    m_bgView->setGeometry(12, 12, 36, 36);
    // A radius of half the side turns the 36-point square into a disc; with margins of 12 it is
    // centred in a ring of 60.
    m_bgView->setStyleSheet(QStringLiteral("background: white; border-radius: 18px;"));
    const int inset = int(progressLineWidth()) - 2;
    m_percentLabel = new CardPercentLabel(this);
    m_percentLabel->setGeometry(inset, (height() - 16) / 2, width() - 2 * inset, 16);
    setProgress(1.0, false);
    setAnimationStop([] {});
}

// Takes a fraction, not a percentage: 0.625 shows "62.5%". The text has to be set before the label
// is placed, since textWidth measures the current text.
void CardCircleProgressView::setPercent(double percent)
{
    m_percent = percent;
    m_percentLabel->setText(QString::asprintf("%.1f%%", percent * 100));
    // Centred on the text's own width, a little to the left as the ring's label is.
    const int w = std::min(m_percentLabel->textWidth(), 100);
    QRect frame = m_percentLabel->geometry();
    // In a ring 60 wide, a text of 30 gives left 13 and width 34. setLeft keeps the right edge and
    // so alters the width, which is why setWidth comes after it.
    frame.setLeft((width() - w) / 2 - 2);
    frame.setWidth(w + 4);
    m_percentLabel->setGeometry(frame);
    setProgress(percent, false);
}

CardRateView::CardRateView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    m_progressLabel = new QLabel(this);
    m_progressLabel->setGeometry(Geometry::fromBottomLeftRect(QRectF(5, 0, 50, 16), Height));
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setFont(SystemFont::systemFontOfSize(12));
    m_progressLabel->setStyleSheet(QStringLiteral("color: white; background: rgb(56, 59, 66);"));
    // The ring 6 points above the label.
    m_progressView = new CardCircleProgressView(
        Geometry::fromBottomLeftRect(QRectF(0, 16 + 6, 60, 60), Height), this);
    m_progressView->setProgressStrokeColor(QColor(36, 203, 124));
    // The ring's constructor leaves the progress at 1.0, so it is brought to 0 here until the
    // first rates arrive.
    m_progressView->setPercent(0);
}

void CardRateView::updateInfos(const QVariantMap &rate)
{
    m_progressLabel->setText(QStringLiteral("%1:%2人")
                                 .arg(rate.value("ans").toString())
                                 .arg(rate.value("num").toLongLong()));
    m_progressView->setPercent(float(rate.value("per").toDouble()));
}
