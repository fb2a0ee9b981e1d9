#pragma once

#include <QString>

namespace updater {

// The relaunched client takes its launch code on standard input (the option below), never on its
// command line, which every local user can read. The code has the client's form: it begins with
// "vantixorva". The client's hand-over stores the code as a class link ("vantixt://" and the
// code), so a link is cut after its last "//", as the client does with links. Anything that does
// not then have the client's form is not passed on: the client starts without a class.
namespace LaunchArgument {

inline constexpr char CodeStdinOption[] = "--code-stdin";

// The code to hand the relaunched client; empty when there is none to hand.
QString relaunchCode(const QString &launchCode);

} // namespace LaunchArgument

} // namespace updater
