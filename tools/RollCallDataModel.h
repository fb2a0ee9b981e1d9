#pragma once

#include "bridge/RoomUserInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

// A roll call's data: how long the students have to sign in and, on the teacher's side, the
// class's students when the model was made, sorted into those who signed in (in order of
// arrival) and those who did not (in snapshot order). Teacher-side users are never counted;
// users who join later are not counted, users who leave stay counted.
class RollCallDataModel
{
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;

    RollCallDataModel();

    int32_t duration() const { return m_duration; }
    void setDuration(int32_t seconds) { m_duration = seconds; }

    // Starts the roll call through the class: 0 started, 1 one is running, 2 the last one is less
    // than a minute ago, 3 failed; −1 for any other answer.
    int startRollCall();
    // Signs the local student in; false when the class refuses.
    bool stuRollCallAsk();
    // A sign-in: an unsigned student of the snapshot moves to the signed list; any other id
    // (signed already, not a student, not in the snapshot) changes nothing.
    void receiveRollCallAsk(int64_t userId);
    // The names of the students who have not signed in, in snapshot order. The students behind
    // them are kept as the result's rows: priChatWithIndex() reaches them even after later
    // sign-ins.
    QStringList unAskUserListForTableView();
    // "0%" without students, else the signed share in whole percent, truncated ("%d%%").
    QString askRateString() const;

    // What the room offers for a private chat with a student: the chat panel beside the side bar,
    // on its private tab with the student. Without it a chat row does nothing.
    using PrivateChat = std::function<void(const UserInfo &)>;
    void setPrivateChat(PrivateChat block) { m_privateChat = std::move(block); }
    // Opens the private chat with the student of that row of the result; a row outside the result
    // does nothing.
    void priChatWithIndex(int row) const;

    const UserList &unAskUserList() const { return m_unAskUserList; }
    const UserList &askUserList() const { return m_askUserList; }
    const UserList &currentUserList() const { return m_currentUserList; }

private:
    UserList m_unAskUserList;
    UserList m_askUserList;
    UserList m_currentUserList;
    UserList m_resultUserList;
    PrivateChat m_privateChat;
    int32_t m_duration = 0;
};
