/*
 * Posts work as queued calls to the application object, so even a caller on the main thread
 * returns first.
 */
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace MainQueue {

void async(std::function<void()> work)
{
    QObject *app = QCoreApplication::instance();
    if (!app || !work)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void asyncAfter(int milliseconds, std::function<void()> work)
{
    // A single-shot timer needs the event loop of the thread that starts it, so it is started on
    // the main thread.
    async([milliseconds, work = std::move(work)]() mutable {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(work));
    });
}

bool isMainThread()
{
    QObject *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace MainQueue
