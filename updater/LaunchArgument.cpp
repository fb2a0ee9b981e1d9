#include "updater/LaunchArgument.h"

namespace updater {

namespace LaunchArgument {

QStringList relaunchArguments(const QString &launchCode)
{
    QString code = launchCode;
    const qsizetype slashes = code.lastIndexOf(QLatin1String("//"));
    if (slashes >= 0)
        code = code.mid(slashes + 2);
    if (!code.startsWith(QLatin1String("vantixorva")))
        return {};
    return {code};
}

} // namespace LaunchArgument

} // namespace updater
