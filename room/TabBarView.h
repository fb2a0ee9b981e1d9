#pragma once

#include "bridge/RoomUserInfo.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "participants/UserListWindow.h"
#include "sharing/StartSharingWindow.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

// The side tab bar of the child room view; it also keeps the room's participant list, which it
// hands to the tools' store after every change. It keeps the list and my record and shows no
// buttons.
class TabBarView : public QWidget
{
    Q_OBJECT
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;

    explicit TabBarView(QWidget *parent = nullptr);

    const UserInfo *myUser() const { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    // Refreshes that user's entry (whoever the user is) from the library's record.
    void updateMyUser(const UserInfo *user);
    void userJoin(const UserInfo *user);
    void userLeave(int64_t userId);
    void changePresentor(int64_t userId) { m_presentorId = userId; }
    int64_t presentorId() const { return m_presentorId; }
    const UserList &userListArray() const { return m_userListArray; }

    // Windows the bar opens; none until first opened.
    UserListWindow *userListWindow() const { return m_userListWindow; }
    StuUserListWindow *stuUserListWindow() const { return m_stuUserListWindow; }
    StartSharingWindow *startSharingWindow() const { return m_startSharingWindow; }
    void setStartSharingWindow(StartSharingWindow *window) { m_startSharingWindow = window; }
    QWidget *docManageWindow() const { return nullptr; }
    void clickStopAs() { m_isStartAS = false; }
    bool isStartAS() const { return m_isStartAS; }
    void setIsStartAS(bool started) { m_isStartAS = started; }

private:
    int indexOfUser(int64_t userId) const;
    void handListToTools();

    const UserInfo *m_myUser = nullptr;
    UserList m_userListArray;
    int64_t m_presentorId = 0;
    bool m_isStartAS = false;
    QPointer<UserListWindow> m_userListWindow;
    QPointer<StuUserListWindow> m_stuUserListWindow;
    QPointer<StartSharingWindow> m_startSharingWindow;
};
