#pragma once

#include "ui/VxCircleProgressView.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

// The share inside the ring: "%.1f%%" in "PingFang SC" 10, its last character (the per-cent sign)
// in the system font of size 8. text() is the plain text.
class CardPercentLabel : public QLabel
{
public:
    explicit CardPercentLabel(QWidget *parent = nullptr);
    // The width the text takes, both fonts counted.
    int textWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The ring of an option's share, 60 × 60 points: a white disc inside the ring and the share as
// "%.1f%%", centred on its measured width.
class CardCircleProgressView : public VxCircleProgressView
{
public:
    explicit CardCircleProgressView(const QRect &frame, QWidget *parent = nullptr);
    double percent() const { return m_percent; }
    void setPercent(double percent);
    CardPercentLabel *percentLabel() const { return m_percentLabel; }
    QWidget *bgView() const { return m_bgView; }

private:
    double m_percent = 0;
    QPointer<QWidget> m_bgView;
    QPointer<CardPercentLabel> m_percentLabel;
};

// One option's rate, 60 × 82 points: the ring (y 22 from the bottom) over the label
// "option:count人" (at (5, 0) from the bottom, 50 × 16).
class CardRateView : public QWidget
{
public:
    static constexpr int Width = 60;
    static constexpr int Height = 82;

    explicit CardRateView(const QRect &frame, QWidget *parent = nullptr);
    // A rate dictionary: "ans", "num", "per".
    void updateInfos(const QVariantMap &rate);
    QLabel *progressLabel() const { return m_progressLabel; }
    CardCircleProgressView *progressView() const { return m_progressView; }

private:
    QPointer<QLabel> m_progressLabel;
    QPointer<CardCircleProgressView> m_progressView;
};
