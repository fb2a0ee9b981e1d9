#include "DeviceDetection/StuVideoSettingWindow.h"

StuVideoSettingWindow::StuVideoSettingWindow(const QString &nibName, QWidget *parent)
    : DeviceSettingsWindow(nibName, parent)
{
    setWindowTitle(QStringLiteral("音视频设置"));
}
