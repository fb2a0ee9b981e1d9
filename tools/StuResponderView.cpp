#include "tools/StuResponderView.h"

#include "platform/Localized.h"

#include <QLabel>
#include <QTimer>

StuResponderView::StuResponderView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("stuResponderView");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#stuResponderView { background: #363B45; border-radius: 4px; }");
    resize(300, 200);
    m_resultLabel = new QLabel(this);
    m_resultLabel->setObjectName("resultLabel");
    // Names are outside text.
    m_resultLabel->setTextFormat(Qt::PlainText);
    m_resultLabel->setAlignment(Qt::AlignCenter);
    m_resultLabel->setGeometry(20, 80, 260, 40);
    m_resultLabel->hide();
    hide();
}

void StuResponderView::closeView()
{
    hide();
    if (m_readyLabel)
        m_readyLabel->hide();
    m_resultLabel->hide();
    m_successId = -1;
    if (m_timer)
        m_timer->stop();
}

void StuResponderView::showStudentOrPanlistResView()
{
    show();
    raise();
    if (!m_readyLabel) {
        m_readyLabel = new QLabel(this);
        m_readyLabel->setAlignment(Qt::AlignCenter);
        m_readyLabel->setGeometry(110, 60, 80, 80);
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, [this] {
            if (m_readyCount > 0)
                --m_readyCount;
            m_readyLabel->setText(QString::number(m_readyCount));
            if (m_readyCount == 0)
                m_timer->stop();
        });
    }
    m_readyCount = 3;
    m_readyLabel->setText(QString::number(m_readyCount));
    m_readyLabel->show();
    m_resultLabel->hide();
    m_timer->start();
}

void StuResponderView::showFirstResponderUser()
{
    if (m_readyLabel)
        m_readyLabel->hide();
    if (m_successId > 0 && !m_nameArray.isEmpty())
        m_resultLabel->setText(m_nameArray.first());
    else
        m_resultLabel->setText(Localized::string("responder.nobody"));
    m_resultLabel->show();
}
