/*
 * Asks a yes-or-no question in a small window and reports only a yes. loadWindow() creates the
 * label and both buttons and wires each to its click method; windowDidLoad() then styles them, so
 * it must come second. The answer reaches the caller solely through the stored callback, as
 * closing by the other button calls nothing.
 */
#include "ui/PhotoRemindWindowController.h"

#include "platform/Localized.h"
#include "ui/CustomButton.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PhotoRemindWindowController::PhotoRemindWindowController(const QString &windowNibName,
                                                         QWidget *parent)
    : WindowController(windowNibName, parent)
{}

void PhotoRemindWindowController::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    m_textLabel = TipWindowStyle::makeTextLabel(this);
    m_textLabel->setText(Localized::string("图片较大，是否压缩后上传？"));
    // The label takes the spare height, leaving the buttons at the bottom.
    layout->addWidget(m_textLabel, 1);

    m_notButton = new CustomButton(this);
    m_notButton->setObjectName("notButton");
    m_notButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_notButton->setTextString(Localized::string("取消"));
    connect(
        m_notButton, &QAbstractButton::clicked, this, &PhotoRemindWindowController::notButtonClick);

    m_sureButton = new CustomButton(this);
    m_sureButton->setObjectName("sureButton");
    m_sureButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_sureButton->setTextString(Localized::string("确定"));
    connect(m_sureButton,
            &QAbstractButton::clicked,
            this,
            &PhotoRemindWindowController::sureButtonClick);

    auto *buttons = new QHBoxLayout;
    // Equal stretches on both sides keep the pair centred at any window width.
    buttons->addStretch();
    buttons->addWidget(m_notButton);
    buttons->addSpacing(16);
    buttons->addWidget(m_sureButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void PhotoRemindWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string("提示"));
    TipWindowStyle::styleConfirmButton(m_sureButton);
    // Only the confirm button gets the shared confirm styling; this one is set by hand.
    m_notButton->setBorderWidth(0);
    m_notButton->setTextAlignment(Qt::AlignHCenter);
}

void PhotoRemindWindowController::sureButtonClick()
{
    // The callback is optional, and calling an empty std::function would throw. It runs to its end
    // before the window closes, so a slow one keeps the window open.
    if (m_compressCallBack)
        m_compressCallBack();
    close();
}

void PhotoRemindWindowController::notButtonClick()
{
    close();
}
