#include "bridge/ReceiverSlot.h"

#include <QCoreApplication>
#include <QThread>

void releaseReceiverOnMainThread(std::shared_ptr<void> receiver)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return; // the last reference goes with the argument, here
    // The call object owns the reference: it goes on the main thread whether the call runs or the
    // application drops it unrun at its end.
    QMetaObject::invokeMethod(
        app, [receiver = std::move(receiver)] {}, Qt::QueuedConnection);
}
