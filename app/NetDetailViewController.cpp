/*
 * Builds a small see-through panel with two stacked, disabled buttons that serve as text labels.
 * New rates only rewrite the two texts.
 */
#include "app/NetDetailViewController.h"

#include <QVBoxLayout>

NetDetailViewController::NetDetailViewController(const QString &nibName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nibName);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(140, 56);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    // The list holds pointers to the two members, so one loop both fills and styles them; its
    // order puts sending above receiving.
    for (auto [button, name] :
         {std::pair{&m_upButton, "upButton"}, std::pair{&m_downButton, "downButton"}}) {
        *button = new CustomButton(this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setBorderWidth(0);
        (*button)->setBackgroundColor(Qt::transparent);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->setEnabled(false);
        (*button)->setTextColor(Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(*button);
    }
}

QString NetDetailViewController::rateText(float bytesPerSecond)
{
    // The unit stays the same at any size: 1536 gives "1.50kbps" and 2097152 gives "2048.00kbps".
    return QString::asprintf("%.2f", bytesPerSecond / 1024) + QStringLiteral("kbps");
}

void NetDetailViewController::setnetWorkData(float bpsSend, float bpsRecv)
{
    m_upButton->setTextString(rateText(bpsSend));
    m_downButton->setTextString(rateText(bpsRecv));
}
