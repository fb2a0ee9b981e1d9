#pragma once

#include <QString>

namespace AppVersion {

// The running program's version ("1.0.0"), what the program calls its bundle version.
QString bundleVersion();
// Where the program's resources are: the installed share/orvandale folder, or the source tree's
// resources folder when running from a build folder.
QString resourcesFolder();

} // namespace AppVersion
