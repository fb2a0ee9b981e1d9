#pragma once

#include <QString>

// Every test executable runs with its own throw-away home: the XDG folders point into one
// temporary folder made by the shared test main, so no test reads or writes the user's files.
namespace TestEnvironment {

// The temporary folder that holds this executable's XDG folders.
QString root();

} // namespace TestEnvironment
