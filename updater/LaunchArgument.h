#pragma once

#include <QStringList>

namespace updater {

// The relaunched client takes its launch code from a last argument that begins with
// "vantixorva". The client's hand-over stores the code as a class link ("vantixt://" and the
// code), so a link is cut after its last "//", as the client does with links. Anything that does
// not then have the client's form is not passed on: the client starts without a class rather
// than with an argument it would read as an option.
namespace LaunchArgument {

QStringList relaunchArguments(const QString &launchCode);

} // namespace LaunchArgument

} // namespace updater
