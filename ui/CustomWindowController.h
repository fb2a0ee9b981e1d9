#pragma once

#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>

class CustomButton;

// The one-button tip window: the title "提示", a text and a confirm button that closes it.
class CustomWindowController : public WindowController
{
    Q_OBJECT
public:
    CustomWindowController(const QString &windowNibName,
                           const QString &remindString,
                           QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_textLabel; }
    CustomButton *sureButton() const { return m_sureButton; }
    QString remindStr() const { return m_remindStr; }
    void setRemindStr(const QString &text) { m_remindStr = text; }

    void sureButtonClick();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QPointer<QLabel> m_textLabel;
    QPointer<CustomButton> m_sureButton;
    QString m_remindStr;
};
