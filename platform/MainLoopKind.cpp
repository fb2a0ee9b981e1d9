/*
 * Checks the dispatcher by class name, with subclasses counted as matches; without an application,
 * or on another thread, the answer is false.
 */
#include "platform/MainLoopKind.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

bool mainLoopRunsOnGlib()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    QAbstractEventDispatcher *dispatcher
        = QAbstractEventDispatcher::instance(application->thread());
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}
