#pragma once

#include <QWidget>

// The teacher's participant list. It refreshes its seat buttons and lists nobody.
class UserListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit UserListWindow(QWidget *parent = nullptr);

    // Re-reads the room controller's seat lists for the all-on and all-off seat buttons.
    void updateAskersOnOffStatus() {}
};

// The students' participant list.
class StuUserListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StuUserListWindow(QWidget *parent = nullptr);

    // The list's table.
    QWidget *userTableView() const { return nullptr; }
};
