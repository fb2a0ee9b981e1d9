/*
 * Builds a small dialog of one message and one confirm button, and shows it without being asked.
 * The constructor only stores the message; loadWindow() creates the label and button, and
 * windowDidLoad() titles, styles and fills them, so it relies on loadWindow() having run first.
 */
#include "ui/LotteryEmptyWindowController.h"

#include "platform/Localized.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

LotteryEmptyWindowController::LotteryEmptyWindowController(const QString &windowNibName,
                                                           const QString &message,
                                                           QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_message(message)
{}

void LotteryEmptyWindowController::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 40, 24, 20);
    m_messageLabel = TipWindowStyle::makeTextLabel(this);
    m_messageLabel->setObjectName("messageLabel");
    // The stretch factor gives the label the spare height, which keeps the button row at the
    // bottom.
    layout->addWidget(m_messageLabel, 1);
    m_sureButton = new CustomButton(this);
    m_sureButton->setObjectName("sureButton");
    m_sureButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_sureButton->setTextString(Localized::string("确定"));
    connect(m_sureButton, &QAbstractButton::clicked, this, [this] { close(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sureButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void LotteryEmptyWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string("warn.title"));
    TipWindowStyle::styleConfirmButton(m_sureButton);
    m_messageLabel->setText(m_message);
    // Nobody asks this dialog to show: it appears as its window loads.
    show();
    // show() alone need not bring the window above its siblings.
    raise();
}
