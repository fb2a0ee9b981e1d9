#include "updater/LaunchArgument.h"

namespace updater {

namespace LaunchArgument {

QString relaunchCode(const QString &launchCode)
{
    QString code = launchCode;
    const qsizetype slashes = code.lastIndexOf(QLatin1String("//"));
    if (slashes >= 0)
        code = code.mid(slashes + 2);
    // One line only: the client reads the first line of its input.
    if (!code.startsWith(QLatin1String("vantixorva")) || code.contains(QLatin1Char('\n'))
        || code.contains(QLatin1Char('\r')))
        return {};
    return code;
}

} // namespace LaunchArgument

} // namespace updater
