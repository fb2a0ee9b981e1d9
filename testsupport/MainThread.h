#pragma once

#include <QCoreApplication>
#include <QThread>

// Whether the caller runs on the application's main thread, where widgets and receivers live.
inline bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}
