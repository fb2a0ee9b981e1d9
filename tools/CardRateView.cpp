#include "tools/CardRateView.h"

#include <QColor>

CardCircleProgressView::CardCircleProgressView(const QRect &frame, QWidget *parent)
    : VxCircleProgressView(frame, parent)
{
    m_bgView = new QWidget(this);
    m_bgView->setGeometry(12, 12, 36, 36);
    m_bgView->setStyleSheet(QStringLiteral("background: white; border-radius: 18px;"));
    const int inset = int(progressLineWidth()) - 2;
    m_percentLabel = new QLabel(this);
    m_percentLabel->setGeometry(inset, (height() - 16) / 2, width() - 2 * inset, 16);
    m_percentLabel->setAlignment(Qt::AlignCenter);
    m_percentLabel->setStyleSheet(
        QStringLiteral("color: rgb(79, 84, 102); background: transparent; font-size: 10px;"));
    setProgress(1.0, false);
    setAnimationStop([] {});
}

void CardCircleProgressView::setPercent(double percent)
{
    m_percent = percent;
    m_percentLabel->setText(QString::asprintf("%.1f%%", percent * 100));
    setProgress(percent, false);
}

CardRateView::CardRateView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    m_progressLabel = new QLabel(this);
    m_progressLabel->setGeometry(5, 82 - 16, 50, 16);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel->setStyleSheet(
        QStringLiteral("color: white; background: rgb(56, 59, 66); font-size: 12px;"));
    // The ring above the label (y 22 from the bottom).
    m_progressView = new CardCircleProgressView(QRect(0, 0, 60, 60), this);
    m_progressView->setProgressStrokeColor(QColor(36, 203, 124));
    m_progressView->setPercent(0);
}

void CardRateView::updateInfos(const QVariantMap &rate)
{
    m_progressLabel->setText(QStringLiteral("%1:%2人")
                                 .arg(rate.value("ans").toString())
                                 .arg(rate.value("num").toLongLong()));
    m_progressView->setPercent(float(rate.value("per").toDouble()));
}
