#pragma once

#include "bridge/RoomUserInfo.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <string>

// The teacher's participant list. It keeps the participants it is given, one entry per user id,
// and refreshes its seat buttons.
class UserListWindow : public QWidget
{
    Q_OBJECT
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;

    explicit UserListWindow(QWidget *parent = nullptr);

    // Rebuilds the list from the whole participant list.
    void getUserListArray(const UserList &users);
    // Replaces the entry with the same user id, or appends it.
    void updateUserListArray(const std::shared_ptr<RoomUserInfo> &user);
    // Removes the entries with its user id.
    void removeUserFromArray(const std::shared_ptr<RoomUserInfo> &user);
    const UserList &userList() const { return m_users; }

    // Re-reads the room controller's seat lists for the all-on and all-off seat buttons.
    void updateAskersOnOffStatus() {}
    // The behaviour requester's reply to the list's statistics request for one user:
    // {"code", "data": {"duration", "podium"}}; kept per user id text.
    void OnRequestResultString(const std::string &strUserId, const std::string &strJson);
    QVariantMap statisticsOf(const QString &userId) const
    {
        return m_statistics.value(userId).toMap();
    }

private:
    UserList m_users;
    QVariantMap m_statistics;
};

// The students' participant list.
class StuUserListWindow : public QWidget
{
    Q_OBJECT
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;

    explicit StuUserListWindow(QWidget *parent = nullptr);

    void getUserListArray(const UserList &users) { m_users = users; }
    const UserList &userList() const { return m_users; }

    // The list's table.
    QWidget *userTableView() const { return nullptr; }

private:
    UserList m_users;
};
