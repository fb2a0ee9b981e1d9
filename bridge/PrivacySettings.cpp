/*
 * Picks the settings program that fits the device and the desktop, then starts it. command() only
 * decides, from the desktop string and the lookup it is given; open() supplies the real
 * environment and starts the result as a detached process.
 */
#include "bridge/PrivacySettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Compares whole entries, ignoring case: "ubuntu:GNOME" matches "GNOME", but "GNOME-Classic" alone
// does not. An empty string gives false.
bool onDesktop(const QString &desktop, const QString &name)
{
    const QStringList names = desktop.split(':', Qt::SkipEmptyParts);
    for (const QString &entry : names) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<PrivacySettings::Command>
PrivacySettings::command(PermissionDevice device,
                         const QString &desktop,
                         const std::function<QString(const QString &)> &findExecutable)
{
    const bool camera = device == PermissionDevice::Camera;
    if (onDesktop(desktop, "GNOME")) {
        const QString program = findExecutable("gnome-control-center");
        if (!program.isEmpty())
            return Command{program, {camera ? "camera" : "microphone"}};
    }
    // The choices below concern sound only, so a camera ends here; a microphone goes on, even on
    // GNOME when its program is absent.
    if (camera)
        return std::nullopt;
    if (onDesktop(desktop, "KDE")) {
        const QString program = findExecutable("systemsettings");
        if (!program.isEmpty())
            return Command{program, {"kcm_pulseaudio"}};
    }
    const QString program = findExecutable("pavucontrol");
    if (!program.isEmpty())
        return Command{program, {"--tab=4"}};
    return std::nullopt;
}

bool PrivacySettings::open(PermissionDevice device)
{
    const auto found
        = command(device, qEnvironmentVariable("XDG_CURRENT_DESKTOP"), [](const QString &name) {
              return QStandardPaths::findExecutable(name);
          });
    return found && QProcess::startDetached(found->program, found->arguments);
}
