#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

// The program's notification centre: observers register by name with a QObject context and are
// dropped when the context is destroyed. Posting calls every matching observer synchronously on
// the posting thread, in registration order.
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *context, const QString &name, Handler handler);
    // Removes the context's observers of name, or all of the context's observers for an empty name.
    void removeObserver(QObject *context, const QString &name = {});
    void postNotificationName(const QString &name, const QVariantMap &userInfo = {});
    int observerCount(const QString &name) const;

private:
    struct Observer
    {
        QPointer<QObject> context;
        QString name;
        Handler handler;
        quint64 id;
    };
    void prune();

    std::vector<Observer> m_observers;
    quint64 m_nextId = 1;
};
