#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>

// The window that tells why the class could not be entered. Its button, like closing it from its
// title bar, closes it and tells the room controller, which ends the program.
class JoinErrorTipsWindow : public WindowController
{
    Q_OBJECT
public:
    explicit JoinErrorTipsWindow(const QString &windowNibName = "JoinErrorTipsWindow",
                                 QWidget *parent = nullptr);

    // Loaded with the window; the texts are plain text.
    QLabel *tipsLabel();
    CustomButton *tipBtn();

    void clickCloseBtn();

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QLabel> m_tipsLabel;
    QPointer<CustomButton> m_tipBtn;
};
