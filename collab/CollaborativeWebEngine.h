#pragma once

#include <QByteArray>
#include <QString>

class WebEngineModule;

// Loads the web engine module on first use. Until then the client holds none of the web engine:
// neither its libraries nor its processes (the launch and memory figures of bench/collab).
namespace CollaborativeWebEngine {

// The module, loaded on the first call; null when it cannot be loaded (logged).
WebEngineModule *module();
// Whether the module has been loaded in this process.
bool isLoaded();
// The engine's command-line flags for a process with these flags in its environment: the engine's
// sandbox refuses to start as root and takes the whole process with it, so as root the flags gain
// --no-sandbox (the usual choice in containers, where the user is root); otherwise unchanged.
QByteArray engineFlags(bool asRoot, const QByteArray &flags);

} // namespace CollaborativeWebEngine
