#pragma once

#include "ui/CustomButton.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The content of the title bar's network popover: the current sending and receiving rates.
class NetDetailViewController : public QWidget
{
    Q_OBJECT
public:
    explicit NetDetailViewController(const QString &nibName = "NetDetailViewController",
                                     QWidget *parent = nullptr);

    // The rates in bytes a second; shown in kbps with two decimals.
    void setnetWorkData(float bpsSend, float bpsRecv);
    CustomButton *upButton() const { return m_upButton; }
    CustomButton *downButton() const { return m_downButton; }

    // "2.00kbps" for 2048.
    static QString rateText(float bytesPerSecond);

private:
    QPointer<CustomButton> m_upButton;
    QPointer<CustomButton> m_downButton;
};
