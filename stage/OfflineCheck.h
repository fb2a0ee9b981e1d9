#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

// A tile's check on a user it shows without a record: 3.0 s later, when the library still knows
// no such user, the tile shows its offline label. A user whose record arrives meanwhile stays
// shown as present. One check per tile; showing a user again starts it over. Main thread only.
class OfflineCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int DelayMilliseconds = 3000;

    // Whether the library knows the user now.
    using InRoom = std::function<bool(int64_t userId)>;
    explicit OfflineCheck(InRoom inRoom, QObject *parent = nullptr);

    // Starts the check for the user (again).
    void start(int64_t userId);
    // The one-shot timer of the check, for tests to drive.
    QTimer *timer() { return &m_timer; }
    // The check itself, run when the timer fires.
    void check();

signals:
    void userOffline(int64_t userId);

private:
    InRoom m_inRoom;
    int64_t m_userId = 0;
    QTimer m_timer;
};
