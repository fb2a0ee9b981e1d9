#include "tools/ResponderView.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int ReadySeconds = 3;

} // namespace

ResponderView::ResponderView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("responderView");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#responderView { background: #363B45; border-radius: 4px; }");
    resize(300, 200);
    m_reResponderBtn = new QPushButton(this);
    m_reResponderBtn->setObjectName("reResponderBtn");
    m_reResponderBtn->setGeometry(100, 150, 100, 32);
    m_answeredLabel = new QLabel(this);
    m_answeredLabel->setTextFormat(Qt::PlainText);
    m_answeredLabel->setGeometry(20, 20, 260, 20);
    hide();
}

void ResponderView::clickResResponder()
{
    if (m_timer)
        m_timer->stop();
    m_listArray.clear();
    m_timeArray.clear();
    m_nameArray.clear();
    m_readyCount = 0;
    if (m_readyLabel)
        m_readyLabel->hide();
    m_answeredLabel->clear();
    m_reResponderBtn->show();
}

void ResponderView::clickReponderButton()
{
    setProgressView();
    m_answeredLabel->setText(QStringLiteral("0"));
    m_reResponderBtn->hide();
}

void ResponderView::creatCountDownTimer()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, &ResponderView::tick);
    }
    m_readyCount = ReadySeconds;
    m_timer->start();
}

void ResponderView::tick()
{
    if (m_readyCount > 0)
        --m_readyCount;
    if (m_readyLabel)
        m_readyLabel->setText(QString::number(m_readyCount));
    if (m_readyCount == 0)
        m_timer->stop();
}

void ResponderView::publishFistResponder(bool /*unused*/)
{
    m_answeredLabel->setText(QString::number(m_listArray.size()));
}

void ResponderView::closeView()
{
    hide();
    if (m_readyLabel)
        m_readyLabel->hide();
    if (m_timer)
        m_timer->stop();
    m_reResponderBtn->show();
}

void ResponderView::setProgressView()
{
    if (!m_readyLabel) {
        m_readyLabel = new QLabel(this);
        m_readyLabel->setObjectName("readyLabel");
        m_readyLabel->setAlignment(Qt::AlignCenter);
        m_readyLabel->setGeometry(110, 60, 80, 80);
    }
    m_readyCount = ReadySeconds;
    m_readyLabel->setText(QString::number(ReadySeconds));
    m_readyLabel->show();
}
