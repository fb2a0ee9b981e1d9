#pragma once

#include <memory>

typedef struct _GMainContext GMainContext;

// Libraries built on GLib that we do not drive ourselves (the media framework's device watch and
// bus, the hot-plug watch under it, the network monitor) attach their sources to the thread's
// default GLib context, which on the main thread is the one Qt's event loop runs. That loop then
// prepares, checks and polls each of them on every pass, a hundred passes a second while a class
// beats, although they fire only when a device or a network comes or goes.
//
// While one of these exists, the main thread's default GLib context for such libraries is one of
// its own instead. A watcher thread sleeps on what that context waits for (its descriptors and its
// next timeout); when something is ready it asks the main thread, through the main loop, to
// dispatch the context. Their callbacks still run on the main thread, as before, and the main
// loop's own passes no longer touch them.
//
// Invariant: the context is only ever dispatched on the main thread, which owns it for the life of
// this object; the watcher only polls copies of its descriptors.
class SideGlibContext
{
public:
    // Main thread. Sources attached to the thread's default context from now on go to this one.
    SideGlibContext();
    // Main thread. Stops the watcher and gives the thread its earlier default context back.
    ~SideGlibContext();
    SideGlibContext(const SideGlibContext &) = delete;
    SideGlibContext &operator=(const SideGlibContext &) = delete;

    GMainContext *context() const;
    // How many times the main thread has dispatched the context.
    int dispatches() const;

    // One for the life of the program, made once the application object exists and stopped as it
    // goes away. Returns it; a second call returns the first.
    static SideGlibContext *installForProcess();

private:
    struct State;
    std::unique_ptr<State> m;
};
