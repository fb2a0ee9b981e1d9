#pragma once

#include <QString>

class WebEngineModule;

// Loads the web engine module on first use. Until then the client holds none of the web engine:
// neither its libraries nor its processes (the launch and memory figures of bench/collab).
namespace CollaborativeWebEngine {

// The module, loaded on the first call; null when it cannot be loaded (logged).
WebEngineModule *module();
// Whether the module has been loaded in this process.
bool isLoaded();

} // namespace CollaborativeWebEngine
