#include "app/UpdateWindowController.h"

#include "ui/CustomButton.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

UpdateWindowController::UpdateWindowController(const QString &windowNibName,
                                               const QVariantMap &versionInfo,
                                               QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_versionInfo(versionInfo)
{}

void UpdateWindowController::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    m_textLabel = TipWindowStyle::makeTextLabel(this);
    layout->addWidget(m_textLabel, 1);
    m_skipButton = new CustomButton(this);
    m_skipButton->setObjectName("skipButton");
    m_skipButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_skipButton->setTextString(QStringLiteral("跳过"));
    connect(m_skipButton, &QAbstractButton::clicked, this, [this] { skipButtonClick(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_skipButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void UpdateWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("版本更新"));
    TipWindowStyle::styleConfirmButton(m_skipButton);
    // The version text comes from the download server: shown as plain text.
    m_textLabel->setText(m_versionInfo.value("version").toString());
    m_skipButton->setVisible(!isForce());
}

void UpdateWindowController::skipButtonClick()
{
    if (isForce() || !m_skipCallBack || m_answered)
        return;
    m_answered = true;
    m_skipCallBack();
}

void UpdateWindowController::closeEvent(QCloseEvent *event)
{
    WindowController::closeEvent(event);
    // The skip block closes the window itself.
    if (m_answered)
        return;
    if (!isForce()) {
        skipButtonClick();
        return;
    }
    m_answered = true;
    if (m_quitCallBack)
        m_quitCallBack();
}
