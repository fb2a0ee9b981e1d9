#include "DeviceDetection/DeviceTestWindowController.h"

#include "bridge/RoomManager.h"
#include "ui/CustomButton.h"
#include "ui/DataConver.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

DeviceTestWindowController::DeviceTestWindowController(const QString &windowNibName,
                                                       QWidget *parent)
    : WindowController(windowNibName, parent)
{}

void DeviceTestWindowController::loadWindow()
{
    resize(480, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto *microphone = new QLabel(QStringLiteral("麦克风"), this);
    microphone->setStyleSheet("color: white");
    layout->addWidget(microphone);
    m_microVoiceSlider = new QSlider(Qt::Horizontal, this);
    m_microVoiceSlider->setObjectName("microVoiceSlider");
    m_microVoiceSlider->setRange(0, 255);
    layout->addWidget(m_microVoiceSlider);

    auto *speaker = new QLabel(QStringLiteral("扬声器"), this);
    speaker->setStyleSheet("color: white");
    layout->addWidget(speaker);
    m_speakerVoiceSlider = new QSlider(Qt::Horizontal, this);
    m_speakerVoiceSlider->setObjectName("speakerVoiceSlider");
    m_speakerVoiceSlider->setRange(0, 255);
    layout->addWidget(m_speakerVoiceSlider);
    layout->addStretch(1);

    m_skipButton = new CustomButton(this);
    m_skipButton->setObjectName("skipButton");
    m_skipButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_skipButton->setTextString(QStringLiteral("跳过"));
    connect(m_skipButton, &QAbstractButton::clicked, this, [this] { skipButtonClick(); });

    m_completeButton = new CustomButton(this);
    m_completeButton->setObjectName("completeButton");
    m_completeButton->setFixedSize(TipWindowStyle::ButtonSize);
    m_completeButton->setTextString(QStringLiteral("完成"));
    connect(m_completeButton, &QAbstractButton::clicked, this, [this] { completeButtonClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_skipButton);
    buttons->addWidget(m_completeButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void DeviceTestWindowController::windowDidLoad()
{
    // The window runs no device checks, so completing is offered from the start.
    TipWindowStyle::styleConfirmButton(m_completeButton);
    m_completeButton->setBorderWidth(0);
    m_completeButton->loadEnableTextColor(Qt::white, DataConver::getColor("787B80"));
    m_completeButton->loadEnableBgColor(DataConver::getColor("2F9AFF"),
                                        DataConver::getColor("474B59"));
    m_completeButton->setTextEnable(true);
    m_skipButton->setBorderWidth(0);
    m_skipButton->setTextAlignment(Qt::AlignCenter);
    m_skipButton->setBackgroundColor(DataConver::getColor("4F5466"));
    m_skipButton->setTextString(m_skipButton->text());
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("课前检测"));
    // Over the middle of the screen, where the room window is.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void DeviceTestWindowController::completeButtonClick()
{
    endCheck();
}

void DeviceTestWindowController::skipButtonClick()
{
    endCheck();
}

RoomManager *DeviceTestWindowController::facade() const
{
    return m_facade ? m_facade : RoomManager::shareRoomManager();
}

void DeviceTestWindowController::closeEvent(QCloseEvent *event)
{
    WindowController::closeEvent(event);
    if (event->isAccepted() && !m_ended)
        endCheck();
}

void DeviceTestWindowController::endCheck()
{
    if (m_ended)
        return;
    m_ended = true;
    close();
    RoomManager *manager = facade();
    manager->TermVideoPreview();
    manager->StopTestMic();
    manager->StopTestSpeaker();
    emit checkEnded();
}
