#pragma once

#include <QThread>

class QObject;

// A thread of its own for objects that wait for connections (the class-link hand-off's socket, the
// local site's server). Their descriptors are then polled by this thread's loop, which sleeps
// until a connection comes, instead of by the main thread's loop, which passes a hundred times a
// second while a class beats and pays for every descriptor it polls at every pass. What they
// answer they answer on this thread; their signals reach receivers on the main thread queued, as
// from any other thread.
class ListenerThread
{
public:
    // Starts the thread.
    ListenerThread();
    // Ends the thread; what it was given is deleted on it as it ends.
    ~ListenerThread();
    ListenerThread(const ListenerThread &) = delete;
    ListenerThread &operator=(const ListenerThread &) = delete;

    // Moves `object` (made on the calling thread, without a parent) and its children to the
    // thread, which owns it from now on. Its sockets keep listening where they listened.
    void adopt(QObject *object);

private:
    QThread m_thread;
};
