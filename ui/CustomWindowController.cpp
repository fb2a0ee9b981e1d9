/*
 * Builds a small message window in two steps: loadWindow() creates the label and the button, and
 * windowDidLoad() then titles, styles and fills them, so it must run second. The button's click
 * leads to close().
 */
#include "ui/CustomWindowController.h"

#include "platform/Localized.h"
#include "ui/CustomButton.h"
#include "ui/SystemFont.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CustomWindowController::CustomWindowController(const QString &windowNibName,
                                               const QString &remindString,
                                               QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_remindStr(remindString)
{}

void CustomWindowController::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    m_textLabel = TipWindowStyle::makeTextLabel(this);
    // The stretch gives spare height to the text, keeping the button row at the bottom.
    layout->addWidget(m_textLabel, 1);

    m_sureButton = new CustomButton(this);
    m_sureButton->setObjectName("sureButton");
    m_sureButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_sureButton->setTextString(Localized::string("确定"));
    connect(
        m_sureButton, &QAbstractButton::clicked, this, &CustomWindowController::sureButtonClick);
    auto *buttons = new QHBoxLayout;
    // Equal stretches on either side keep the fixed-size button centred.
    buttons->addStretch();
    buttons->addWidget(m_sureButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void CustomWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("提示"));
    TipWindowStyle::styleConfirmButton(m_sureButton);
    // The text is copied here once; a later setRemindStr() does not change the label.
    m_textLabel->setText(m_remindStr);
}

void CustomWindowController::sureButtonClick()
{
    close();
}
