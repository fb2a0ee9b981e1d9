#pragma once

#include "bridge/PermissionDevice.h"

#include <functional>

class QMessageBox;
class QWidget;

// The alert shown when the camera or the microphone may not be used: it explains why and offers
// the desktop's settings page for the device. Built afresh for every denial.
class PermissionAlert
{
public:
    using SettingsOpener = std::function<void(PermissionDevice)>;

    // The alert, not yet shown: the explanation, then the settings button (which calls
    // openSettings with the device) and the button that only closes. It deletes itself when
    // closed.
    static QMessageBox *
    makeAlert(PermissionDevice device, QWidget *parent, SettingsOpener openSettings);

    // Shows the alert as a sheet on the main window, or on the active window when there is no
    // main window, or on its own when the program has no window. The settings button opens the
    // desktop's page for the device.
    static void present(PermissionDevice device);

    // The window the alerts belong to; the application shell sets it once its window exists.
    static void setMainWindow(QWidget *window);
};
