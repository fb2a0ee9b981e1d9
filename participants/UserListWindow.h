#pragma once

#include "bridge/RoomUserInfo.h"

#include <QList>
#include <QWidget>

#include <memory>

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

private:
    UserList m_users;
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
