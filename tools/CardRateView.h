#pragma once

#include "ui/VxCircleProgressView.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

// The ring of an option's share: a white disc inside the ring and the share as "%.1f%%".
class CardCircleProgressView : public VxCircleProgressView
{
public:
    explicit CardCircleProgressView(const QRect &frame, QWidget *parent = nullptr);
    double percent() const { return m_percent; }
    void setPercent(double percent);
    QLabel *percentLabel() const { return m_percentLabel; }

private:
    double m_percent = 0;
    QPointer<QWidget> m_bgView;
    QPointer<QLabel> m_percentLabel;
};

// One option's rate: the ring over the label "option:count人", 60 × 82 points.
class CardRateView : public QWidget
{
public:
    explicit CardRateView(const QRect &frame, QWidget *parent = nullptr);
    // A rate dictionary: "ans", "num", "per".
    void updateInfos(const QVariantMap &rate);
    QLabel *progressLabel() const { return m_progressLabel; }
    CardCircleProgressView *progressView() const { return m_progressView; }

private:
    QPointer<QLabel> m_progressLabel;
    QPointer<CardCircleProgressView> m_progressView;
};
