#include "platform/ListenerThread.h"

#include <QObject>

ListenerThread::ListenerThread()
{
    m_thread.setObjectName(QStringLiteral("listeners"));
    m_thread.start();
}

ListenerThread::~ListenerThread()
{
    m_thread.quit();
    m_thread.wait();
}

void ListenerThread::adopt(QObject *object)
{
    // Deletions asked for as the thread finishes still run on it, after its loop has ended.
    QObject::connect(&m_thread, &QThread::finished, object, &QObject::deleteLater);
    object->moveToThread(&m_thread);
}
