#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QString>

// The one-message warning dialog: a title, the message and one confirm button that closes it.
// It shows itself as soon as its window is loaded.
class LotteryEmptyWindowController : public WindowController
{
    Q_OBJECT
public:
    LotteryEmptyWindowController(const QString &windowNibName,
                                 const QString &message,
                                 QWidget *parent = nullptr);

    QString message() const { return m_message; }
    QLabel *messageLabel() const { return m_messageLabel; }
    CustomButton *sureButton() const { return m_sureButton; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QString m_message;
    QPointer<QLabel> m_messageLabel;
    QPointer<CustomButton> m_sureButton;
};
