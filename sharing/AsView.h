#pragma once

#include "bridge/AsDelegate.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cstdint>

// The viewer of a remote screen share over the document area, and the receiver of the
// screen-sharing events. It keeps my id and record and shows or hides itself; it draws no shared
// frames.
class AsView
    : public QWidget
    , public asDelegate
{
    Q_OBJECT
public:
    explicit AsView(QWidget *parent = nullptr);

    int64_t myUserId() const { return m_myUserId; }
    void setMyUserId(int64_t userId) { m_myUserId = userId; }
    const UserInfo *myUser() const { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }

    void resetAsviewFrame() {}
    // A screen share is running.
    bool asBegin() const { return m_asBegin; }
    // The user whose share is shown or sent.
    int64_t asOwnerId() const { return m_asOwnerId; }
    bool imOnAs() const { return m_asBegin && m_asOwnerId != 0 && m_asOwnerId == m_myUserId; }
    // A share of that user began (true) or ended.
    void setAsBegin(bool begin, int64_t ownerId)
    {
        m_asBegin = begin;
        m_asOwnerId = begin ? ownerId : 0;
    }
    QLabel *titleLabel() const { return m_titleLabel; }

    // Shows the viewer over the document area for the collaborative browser shared as a screen.
    void changeBrowerModeBegin();
    // Hides the viewer; the document area shows again.
    void changePresentorAsEnd();
    // Hides the viewer when the joining user owns the share on show.
    void userWhowJoinRoom(const UserInfo *user);
    void networkReconnect();

private:
    int64_t m_myUserId = 0;
    const UserInfo *m_myUser = nullptr;
    bool m_asBegin = false;
    int64_t m_asOwnerId = 0;
    QPointer<QLabel> m_titleLabel;
};
