#pragma once

#include "bridge/PermissionDevice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Opens the desktop's own settings page for a guarded device, where the desktop has one. Linux
// desktops differ: GNOME has privacy pages for the camera and the microphone, Plasma an audio
// device page, and elsewhere the volume control's input tab is the nearest thing.
class PrivacySettings
{
public:
    struct Command
    {
        QString program;
        QStringList arguments;
    };

    // The settings program for the device on that desktop (the colon-separated names of
    // XDG_CURRENT_DESKTOP), looking programs up with findExecutable (empty when absent); nothing
    // when the desktop has no such page.
    static std::optional<Command>
    command(PermissionDevice device,
            const QString &desktop,
            const std::function<QString(const QString &)> &findExecutable);

    // Starts the page for the device on this desktop; false when there is none or it did not
    // start.
    static bool open(PermissionDevice device);
};
