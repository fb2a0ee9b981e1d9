/*
 * Builds the notice's label and a single-shot timer whose timeout is passed on as timedOut,
 * leaving the closing itself to whoever listens.
 */
#include "room/AutoRecordViewController.h"

#include <QTimer>
#include <QVBoxLayout>

AutoRecordViewController::AutoRecordViewController(const QString &nibName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nibName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    m_textLabel = new QLabel(QStringLiteral("已开始自动录制"), this);
    m_textLabel->setObjectName("textLabel");
    m_textLabel->setStyleSheet("color: #D8D9DC");
    layout->addWidget(m_textLabel);
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(ShowMilliseconds);
    connect(m_closeTimer, &QTimer::timeout, this, &AutoRecordViewController::timedOut);
}

void AutoRecordViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A repeated show keeps the first deadline: shown again after 3 seconds, the notice still
    // times out at 5, not 8.
    if (!m_closeTimer->isActive())
        m_closeTimer->start();
}
