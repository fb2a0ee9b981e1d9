#include "DeviceDetection/DeviceSettingsWindow.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"

#include <QPushButton>
#include <QVBoxLayout>

DeviceSettingsWindow::DeviceSettingsWindow(const QString &nibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet("DeviceSettingsWindow, QWidget#" + nibName
                  + " { background: #252A33; } QLabel, QPushButton { color: #D8D9DC; }");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    m_devicesLabel = new QLabel(this);
    m_devicesLabel->setObjectName("devicesLabel");
    m_devicesLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_devicesLabel);
    m_micSliderBtn = new QSlider(Qt::Horizontal, this);
    m_micSliderBtn->setObjectName("micSliderBtn");
    m_micSliderBtn->setRange(0, 100);
    layout->addWidget(m_micSliderBtn);
    m_speakSliderBtn = new QSlider(Qt::Horizontal, this);
    m_speakSliderBtn->setObjectName("speakSliderBtn");
    m_speakSliderBtn->setRange(0, 100);
    layout->addWidget(m_speakSliderBtn);
    m_gainBox = addCheckBox("automaticGainBox", QStringLiteral("自动调节麦克风音量"));
    m_flipBox = addCheckBox("enableFlippBox", QStringLiteral("画面翻转"));
    m_mirrorBox = addCheckBox("enableMirrorBox", QStringLiteral("画面镜像"));
}

DeviceSettingsWindow::~DeviceSettingsWindow() = default;

QAbstractButton *DeviceSettingsWindow::addCheckBox(const QString &objectName, const QString &title)
{
    auto *box = new QPushButton(title, this);
    box->setObjectName(objectName);
    box->setFlat(true);
    box->setStyleSheet("QPushButton { border: none; text-align: left; }");
    showCheck(box, false);
    layout()->addWidget(box);
    return box;
}

void DeviceSettingsWindow::showCheck(QAbstractButton *box, bool on)
{
    const QString name = on ? QStringLiteral("选框5") : QStringLiteral("选框1");
    box->setProperty("imageName", name);
    box->setIcon(ImageCatalogue::iconNamed(name));
}

bool DeviceSettingsWindow::checkShown(const QAbstractButton *box)
{
    return box->property("imageName").toString() == QStringLiteral("选框5");
}

void DeviceSettingsWindow::setAudioAndVideoDelegate()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    m_registrations.clear();
    m_registrations.push_back(manager->setDeviceManage(this));
    m_registrations.push_back(manager->setAudioEngineSink(this));
}

void DeviceSettingsWindow::setMicAndSpeakValue()
{
    const auto chosen = [](const QStringList &names, int64_t index) {
        return index >= 0 && index < names.size() ? names.at(index) : QString();
    };
    m_devicesLabel->setText(chosen(m_micArray, m_micIndex) + QLatin1Char('\n')
                            + chosen(m_speakerArray, m_speakerIndex) + QLatin1Char('\n')
                            + chosen(m_cameraArray, m_cameraIndex));
    showCheck(m_gainBox, m_automaticGain);
    showCheck(m_flipBox, m_enableFlipp);
    showCheck(m_mirrorBox, m_enableMirror);
}

void DeviceSettingsWindow::testCameraVideo(uint32_t cameraIndex)
{
    m_previewCamera = cameraIndex;
}
