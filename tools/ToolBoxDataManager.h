/*
 * Holds plain values behind getters and setters on one shared object. No change is announced, so a
 * reader sees a new value when it asks again.
 */
#pragma once

#include "bridge/RoomUserInfo.h"

#include <QList>
#include <QString>

#include <memory>

// The classroom tools' shared store: the participant list the side tab bar hands over after each
// join and leave, and the tools' run flags.
class ToolBoxDataManager
{
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;

    static ToolBoxDataManager *sharedInstance();

    // The reference points into the store, so the next setUserList() changes what it shows; copy
    // the list to keep a snapshot.
    const UserList &userList() const { return m_userList; }
    // Copies the list but not the people in it: the shared pointers still lead to the caller's
    // RoomUserInfo objects, so a change to one of them shows on both sides.
    void setUserList(const UserList &users) { m_userList = users; }

    bool cardStarted() const { return m_cardStarted; }
    void setCardStarted(bool started) { m_cardStarted = started; }
    bool rollCallStart() const { return m_rollCallStart; }
    void setRollCallStart(bool started) { m_rollCallStart = started; }
    bool stuRollCalling() const { return m_stuRollCalling; }
    void setStuRollCalling(bool calling) { m_stuRollCalling = calling; }
    bool lotteryStarted() const { return m_lotteryStarted; }
    void setLotteryStarted(bool started) { m_lotteryStarted = started; }
    bool selectSrarted() const { return m_selectSrarted; }
    void setSelectSrarted(bool started) { m_selectSrarted = started; }
    QString answeredVoteId() const { return m_answeredVoteId; }
    void setAnsweredVoteId(const QString &id) { m_answeredVoteId = id; }

private:
    ToolBoxDataManager() = default;

    UserList m_userList;
    bool m_cardStarted = false;
    bool m_rollCallStart = false;
    bool m_stuRollCalling = false;
    bool m_lotteryStarted = false;
    bool m_selectSrarted = false;
    QString m_answeredVoteId;
};
