#include "app/DummyApp.h"

#include <QMutexLocker>
#include <QStringList>

DummyApp *DummyApp::sharedDummyApp()
{
    static DummyApp *instance = new DummyApp;
    return instance;
}

void DummyApp::handleURLEvent(const QString &link)
{
    setCode(launchCodeFromLink(link));
}

std::optional<QString> DummyApp::code() const
{
    QMutexLocker lock(&m_mutex);
    return m_code;
}

void DummyApp::setCode(const std::optional<QString> &code)
{
    QMutexLocker lock(&m_mutex);
    m_code = code;
}

QString DummyApp::launchCodeFromLink(const QString &link)
{
    // Split from the left, as the pieces of the link are read: "a///b" gives "a" and "/b".
    return link.split(QStringLiteral("//")).constLast();
}
