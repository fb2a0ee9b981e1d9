#pragma once

#include "DeviceDetection/DeviceSettingsWindow.h"

// The student's settings window: the devices and the camera picture options.
class StuVideoSettingWindow : public DeviceSettingsWindow
{
    Q_OBJECT
public:
    explicit StuVideoSettingWindow(const QString &nibName = "StuVideoSettingWindow",
                                   QWidget *parent = nullptr);
};
