#pragma once

// Whether the calling thread is the application's main thread and its event loop runs on GLib's
// default context: only then can a source attached to that context beat or wake the main loop.
bool mainLoopRunsOnGlib();
